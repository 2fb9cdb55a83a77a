#!/usr/bin/env bash
# Builds everything and runs every test of both builds (native with the
# sanitizers, Windows under Wine in a virtual display); ends with CTest's
# summary. With --quick, for every edit: the native build alone and its
# tests labelled "quick" (the engine's and the console's; no Windows build,
# no Wine, no package). Other arguments go to CTest.
#   scripts/test.sh [--quick] [CTEST-ARGUMENTS...]
set -euo pipefail
quick=
if [ "${1:-}" = --quick ]; then
    quick=1
    shift
fi
"$(dirname "$0")/install-deps.sh"
source "$(dirname "$0")/lib.sh"

if [ -n "$quick" ]; then
    build_native
else
    build_all
    # The release files, which their tests install as users do.
    "$TALVADOR_ROOT/scripts/package.sh"
fi

# The tests' own files go under the build tree, the small disks that the
# fault tests mount included; whatever an interrupted run left mounted there
# is unmounted before and after.
unmount_leftovers "$BUILD_DIR"
export TMPDIR=$BUILD_DIR/tmp
rm -rf "$TMPDIR"
mkdir -p "$TMPDIR"

if [ -n "$quick" ]; then
    trap 'unmount_leftovers "$BUILD_DIR"' EXIT
    cd "$BUILD_DIR/native"
    ctest --output-on-failure --timeout 300 -j"$(nproc)" -L quick "$@"
    exit
fi

start_virtual_display
trap 'stop_wine; kill $XVFB_PID 2>/dev/null || true; unmount_leftovers "$BUILD_DIR"' EXIT
start_wine

# One CTest run over both builds, so that one summary counts them all.
cat >"$BUILD_DIR/CTestTestfile.cmake" <<CTEST
subdirs("native")
subdirs("$(basename "$WINE_BUILD_DIR")")
CTEST
cd "$BUILD_DIR"
# Tests that share the display or write much to the disk hold a lock; the
# rest run beside them.
ctest --output-on-failure --timeout 300 -j"$(nproc)" "$@"
