#!/usr/bin/env bash
# Makes the glibc locales whose code pages the window tests run under into a
# folder of their own (LOCPATH): Wine takes the ANSI code page from LC_ALL.
#
#   make_locales.sh FOLDER NAME...   (NAME: es_ES, ru_RU, ja_JP, ...)
set -euo pipefail
folder=$1
shift
mkdir -p "$folder"
for name in "$@"; do
    [ -f "$folder/$name.UTF-8/LC_CTYPE" ] || localedef -i "$name" -f UTF-8 "$folder/$name.UTF-8"
done
