#!/usr/bin/env bash
# Fails when a C++ file of the project differs from what .clang-format makes
# of it, naming the lines; `scripts/check-format.sh --fix` reformats them.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(find engine ui cli tests bench resources -name '*.cpp' -o -name '*.h' 2>/dev/null | sort)
if [ "${1:-}" = --fix ]; then
    clang-format -i "${files[@]}"
else
    clang-format --dry-run --Werror "${files[@]}"
fi
