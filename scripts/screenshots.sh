#!/usr/bin/env bash
# Builds the Windows program, runs it in a virtual display and takes a
# screenshot of each page, docs/cut-page.png and docs/restore-page.png, and
# of the cut page with a file of a name in Japanese and Cyrillic chosen,
# docs/cut-page-names.png, and of a cut by size, the mail's size picked
# from the list with a real click and the Down key, docs/cut-by-size.png;
# then of the cut page at 150 % (the screen at 144 dots per inch, in a copy
# of the prefix of its own), docs/cut-page-150.png.
set -euo pipefail
"$(dirname "$0")/install-deps.sh" screenshots
source "$(dirname "$0")/lib.sh"

configure_windows "$WINE_ARCH"
build "$WINE_BUILD_DIR" --target talvador next_page

program_pid=
XVFB_PID=
scaled_prefix=
cleanup() {
    if [ -n "$program_pid" ]; then kill "$program_pid" 2>/dev/null || true; fi
    if [ -n "$scaled_prefix" ]; then
        WINEPREFIX=$scaled_prefix "$WINESERVER" -k 2>/dev/null || true
        rm -rf "$scaled_prefix"
    fi
    stop_wine  # only a server that start_wine started
    if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null || true; fi
}
trap cleanup EXIT
start_virtual_display
start_wine

caption="Super talvador de archivos de Vexmo   V2.1"
shots=$(mktemp -d)

# Starts the program, with its arguments, and waits for its window: its
# place on the screen, as X sees it, in geometry.
geometry=
start_program() {
    "$WINE_LOADER" "$WINE_BUILD_DIR/ui/talvador.exe" "$@" >"$shots/program.log" 2>&1 &
    program_pid=$!
    geometry=
    for _ in $(seq 100); do
        if info=$(xwininfo -name "$caption" 2>/dev/null); then
            x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
            y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
            w=$(awk '/Width:/ {print $2}' <<<"$info")
            h=$(awk '/Height:/ {print $2}' <<<"$info")
            geometry="${w}x${h}+${x}+${y}"
            break
        fi
        sleep 0.2
    done
    [ -n "$geometry" ] || { echo "the window did not appear" >&2; exit 1; }
}

stop_program() {
    kill "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
    program_pid=
    while xwininfo -name "$caption" >/dev/null 2>&1; do sleep 0.2; done
}

mkdir -p "$TALVADOR_ROOT/docs"
shoot() {
    sleep 1
    import -window root "$shots/screen.png"
    convert "$shots/screen.png" -crop "$geometry" +repage "$TALVADOR_ROOT/docs/$1"
    echo "docs/$1"
}

start_program
shoot cut-page.png
"$WINE_LOADER" "$WINE_BUILD_DIR/tests/ui/next_page.exe" >"$shots/next_page.log" 2>&1
shoot restore-page.png
stop_program

named="$shots/表ソ予 Видео отпуск.avi"
head -c 3000000 /dev/zero >"$named"
start_program "$("$WINE_LOADER" winepath -w "$named" 2>/dev/null)"
shoot cut-page-names.png
stop_program
# docs/cut-page-names.png, and of a cut by size, the mail's size picked
# from the list with a real click and the Down key, docs/cut-by-size.png;
# then of the cut page at 150 % (the screen at 144 dots per inch, in a copy
# of the prefix of its own), docs/cut-page-150.png.
