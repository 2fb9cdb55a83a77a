#!/usr/bin/env bash
# Builds everything and starts Talvador under Wine, in the user's display or,
# where there is none, in a virtual one.
set -euo pipefail
"$(dirname "$0")/install-deps.sh"
source "$(dirname "$0")/lib.sh"

build_all
echo "Built:"
echo "  $PRODUCT_BUILD_DIR/ui/talvador.exe  (the program, 32-bit Windows)"
[ "$WINE_BUILD_DIR" != "$PRODUCT_BUILD_DIR" ] && echo "  $WINE_BUILD_DIR/ui/talvador.exe  (the same program for 64-bit Wine)"
echo "  $BUILD_DIR/native, $WINE_BUILD_DIR/tests  (the test programs)"

program=$WINE_BUILD_DIR/ui/talvador.exe
if [ ! -f "$program" ]; then
    echo "No window yet: the piece engine and its tests are built."
    exit 0
fi
if [ "$WINE_BUILD_DIR" != "$PRODUCT_BUILD_DIR" ]; then
    echo "This kernel cannot run 32-bit programs; starting the 64-bit build of the same sources."
fi

if [ -z "${DISPLAY:-}" ]; then
    start_virtual_display
    echo "No display: Talvador runs in the virtual display $DISPLAY."
    echo "See it with: import -display $DISPLAY -window root /tmp/talvador.png"
    trap 'kill $XVFB_PID 2>/dev/null || true' EXIT
fi
start_wine
"$WINE_LOADER" "$program"
