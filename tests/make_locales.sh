#!/usr/bin/env bash
# Makes glibc locales into a folder of their own (LOCPATH), for the tests
# that run under other encodings: Wine takes the ANSI code page from LC_ALL.
#
#   make_locales.sh FOLDER LOCALE...   (LOCALE: ru_RU.UTF-8, es_ES.ISO-8859-1, ...)
set -euo pipefail
folder=$1
shift
mkdir -p "$folder"
for locale in "$@"; do
    [ -f "$folder/$locale/LC_CTYPE" ] || localedef -i "${locale%%.*}" -f "${locale#*.}" "$folder/$locale"
done
