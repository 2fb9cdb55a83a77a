#!/usr/bin/env bash
# Builds the program and starts Talvador under Wine, in the user's display
# or, where there is none, in a virtual one. Builds only what it starts;
# scripts/test.sh builds and runs everything else.
set -euo pipefail
"$(dirname "$0")/install-deps.sh"
source "$(dirname "$0")/lib.sh"

configure_windows "$WINE_ARCH"
build "$WINE_BUILD_DIR" --target talvador
program=$WINE_BUILD_DIR/ui/talvador.exe
echo "Built: $program"
if [ "$WINE_BUILD_DIR" != "$PRODUCT_BUILD_DIR" ]; then
    echo "This kernel cannot run 32-bit programs: starting the 64-bit build of the same sources."
    echo "(The 32-bit program, $PRODUCT_BUILD_DIR/ui/talvador.exe, is built by scripts/test.sh.)"
fi

if [ -z "${DISPLAY:-}" ]; then
    start_virtual_display
    echo "No display: Talvador runs in the virtual display $DISPLAY."
    echo "See it with: import -display $DISPLAY -window root /tmp/talvador.png"
    trap 'kill $XVFB_PID 2>/dev/null || true' EXIT
fi
start_wine
"$WINE_LOADER" "$program" "$@"
