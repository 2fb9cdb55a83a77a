#!/usr/bin/env bash
# Runs a window test program in a Wine prefix of its own whose screen has
# the scale DPI (LogPixels, as Windows' display settings set it): a copy of
# the fresh prefix that the test command keeps (or one made here with
# wineboot), with the fonts that the test prefix is given (FONTS "fonts"),
# those and the window's own "MS Sans Serif" (FONTS "layout"), or none of
# them, as a stock prefix is (FONTS "stock"). The prefix and its Wine server go at the end, so that no other
# test sees the setting.
# It runs on a virtual display of its own, as large as a screen at 200 %
# is (the window at 192 dots per inch is 1060 pixels wide).
#   scaled_prefix_test.sh DPI FONTS WINE PROGRAM [ARGUMENTS...]
set -uo pipefail
dpi=$1 fonts=$2 wine=$3
shift 3
fail() { echo "FAILED: $*" >&2; exit 1; }

source "$(dirname "$0")/../../scripts/lib.sh"
source "$(dirname "$0")/../fresh_prefix.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/scaled-prefix.XXXXXX")
export WINEPREFIX=$work/prefix WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"
wineserver=$(dirname "$wine")/wineserver
XVFB_PID=
trap '"$wineserver" -k 2>/dev/null; [ -z "$XVFB_PID" ] || kill "$XVFB_PID"; rm -rf "$work"' EXIT
TALVADOR_SCREEN=2560x1600x24 start_virtual_display || fail "no virtual display"

make_fresh_prefix
[ ! -e "$WINEPREFIX/drive_c/windows/Fonts/sserife.fon" ] || fail "the fresh prefix holds MS Sans Serif"
# "fonts": the test prefix's; "layout": those and the window's own "MS Sans
# Serif" in the code pages of Western, Central European, Cyrillic, Greek
# and Turkish Windows, as Windows has it.
fonts_to_copy=
case $fonts in
fonts) fonts_to_copy="tahoma.ttf tahomabd.ttf marlett.ttf" ;;
layout) fonts_to_copy="tahoma.ttf tahomabd.ttf marlett.ttf sserife.fon sserifee.fon sserifer.fon sserifeg.fon sserifet.fon" ;;
esac
for font in $fonts_to_copy; do
    cp "/usr/share/wine/fonts/$font" "$WINEPREFIX/drive_c/windows/Fonts/" || fail "no /usr/share/wine/fonts/$font"
done
# The user's folders are links to the Unix home: folders of the prefix.
find "$WINEPREFIX/drive_c/users" -type l | while read -r link; do
    rm "$link" && mkdir "$link"
done
"$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
"$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1 ||
    fail "cannot set LogPixels"
"$wineserver" -w
"$wineserver" -p
out=$work/out
"$wine" "$@" >"$out" 2>&1
status=$?
cat "$out"
exit $status
