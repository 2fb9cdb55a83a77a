# Shared by the scripts: where things are built and how Wine is run.
# Sourced, not run.

TALVADOR_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD_DIR=${BUILD_DIR:-$TALVADOR_ROOT/build}

# Whether the kernel runs 32-bit x86 programs (some virtual machines' do
# not), asked before anything 32-bit is installed: a 96-byte ELF32 program
# that only exits with 42.
kernel_runs_32bit() {
    local probe
    mkdir -p "$BUILD_DIR"
    probe=$(mktemp "$BUILD_DIR/.elf32-probe.XXXXXX")
    printf '\x7f\x45\x4c\x46\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00\x01\x00\x00\x00'\
'\x54\x80\x04\x08\x34\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x34\x00\x20\x00\x01\x00\x00\x00'\
'\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x80\x04\x08\x00\x80\x04\x08\x60\x00\x00\x00'\
'\x60\x00\x00\x00\x05\x00\x00\x00\x00\x10\x00\x00\xb8\x01\x00\x00\x00\xbb\x2a\x00\x00\x00\xcd\x80' >"$probe"
    chmod +x "$probe"
    local status=0
    "$probe" 2>/dev/null || status=$?
    rm -f "$probe"
    [ "$status" -eq 42 ]
}

# The product is the 32-bit program. Wine runs it where the kernel can run
# 32-bit programs; elsewhere the same sources are also built for 64-bit
# Windows and that build runs under 64-bit Wine. TALVADOR_WINE_ARCH=x86_64
# takes the second way on any machine, to try what such machines do.
if [ "${TALVADOR_WINE_ARCH:-}" != x86_64 ] && kernel_runs_32bit; then
    WINE_ARCH=i686
    WINE_LOADER=/usr/lib/wine/wine
else
    WINE_ARCH=x86_64
    WINE_LOADER=/usr/lib/wine/wine64
fi
WINE_BUILD_DIR=$BUILD_DIR/win-$WINE_ARCH
PRODUCT_BUILD_DIR=$BUILD_DIR/win-i686

export WINEPREFIX=$BUILD_DIR/wineprefix-$WINE_ARCH
# A copy of the test prefix as wineboot made it, untouched since: tests
# that need a prefix of their own copy it (the installer's), which takes a
# few seconds where wineboot takes half a minute.
export TALVADOR_FRESH_PREFIX=$BUILD_DIR/wineprefix-fresh-$WINE_ARCH
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml="
WINESERVER=/usr/lib/wine/wineserver

# configure DIR [cmake options...]
configure() {
    local dir=$1
    shift
    cmake -S "$TALVADOR_ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
}

# build DIR [cmake --build options...]
build() {
    local dir=$1
    shift
    # Make's "Entering directory" lines say nothing here; other generators
    # ignore MAKEFLAGS.
    MAKEFLAGS=--no-print-directory cmake --build "$dir" -j"$(nproc)" "$@"
}

# configure_and_build DIR [cmake options...]
configure_and_build() {
    configure "$@"
    build "$1"
}

# The Windows tree for an architecture (i686 or x86_64), warnings as errors.
configure_windows() {
    local arch=$1
    shift
    configure "$BUILD_DIR/win-$arch" -DCMAKE_TOOLCHAIN_FILE="$TALVADOR_ROOT/cmake/mingw-$arch.cmake" \
        -DTALVADOR_WINE="$WINE_LOADER" -DTALVADOR_WERROR=ON "$@"
}

# The native tree: the engine and the console program with the sanitizers,
# and their tests.
build_native() {
    configure_and_build "$BUILD_DIR/native" -DCMAKE_BUILD_TYPE=Debug -DTALVADOR_WERROR=ON
}

# The native tree, the product and, where the kernel cannot run it, the same
# sources for 64-bit Wine. Test programs are built only where something can
# run them.
build_all() {
    build_native
    if [ "$WINE_BUILD_DIR" = "$PRODUCT_BUILD_DIR" ]; then
        configure_windows i686 -DTALVADOR_BUILD_TESTS=ON -DTALVADOR_BUILD_BENCH=ON
        build "$PRODUCT_BUILD_DIR"
    else
        configure_windows i686 -DTALVADOR_BUILD_TESTS=OFF -DTALVADOR_BUILD_BENCH=OFF
        build "$PRODUCT_BUILD_DIR"
        configure_windows "$WINE_ARCH" -DTALVADOR_BUILD_TESTS=ON -DTALVADOR_BUILD_BENCH=ON
        build "$WINE_BUILD_DIR"
    fi
}

# A virtual display on a free number. Sets DISPLAY and XVFB_PID. Arguments,
# if any, are a command that Xvfb runs under (taskset, to pin it).
# TALVADOR_SCREEN gives its size and depth (1024x768x24 unless set).
start_virtual_display() {
    local n=90
    for _ in $(seq 20); do
        while [ -e /tmp/.X$n-lock ] || [ -e /tmp/.X11-unix/X$n ]; do n=$((n + 1)); done
        "$@" Xvfb ":$n" -screen 0 "${TALVADOR_SCREEN:-1024x768x24}" -nolisten tcp >/dev/null 2>&1 &
        XVFB_PID=$!
        # Two runs started together can pick the same number, and the one
        # whose server lost would drive its windows on the other's display:
        # the display is this run's once its lock names the server started here.
        for _ in $(seq 50); do
            if [ -e /tmp/.X11-unix/X$n ] && [ "$(tr -d ' \n' <"/tmp/.X$n-lock" 2>/dev/null)" = "$XVFB_PID" ]; then
                export DISPLAY=":$n"
                return 0
            fi
            kill -0 "$XVFB_PID" 2>/dev/null || break
            sleep 0.1
        done
        if kill -0 "$XVFB_PID" 2>/dev/null; then
            echo "Xvfb did not start on :$n" >&2
            return 1
        fi
        n=$((n + 1))
    done
    echo "Xvfb did not start" >&2
    return 1
}

# The test prefix, made once, and a Wine server kept alive between the test
# programs so that each starts in a fraction of a second. Sets WINE_OWNED
# when this call started the server (one already running serves as well,
# and is not ours to stop). Arguments, if any, are a command that the
# server runs under.
start_wine() {
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        echo "Creating the Wine prefix $WINEPREFIX (once)"
        # No menu entries of the host's desktop for the prefix's programs.
        WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winemenubuilder.exe=d" "$WINE_LOADER" wineboot -i >/dev/null 2>&1 || true
        "$WINESERVER" -w
        rm -rf "$TALVADOR_FRESH_PREFIX" "$TALVADOR_FRESH_PREFIX.part"
        cp -a "$WINEPREFIX" "$TALVADOR_FRESH_PREFIX.part" && mv "$TALVADOR_FRESH_PREFIX.part" "$TALVADOR_FRESH_PREFIX"
        # Without a window manager, closing a window otherwise waits 2 s.
        "$WINE_LOADER" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 || true
        "$WINESERVER" -w
    fi
    # Wine finds these only in the prefix's own font folder: Tahoma, the
    # dialogs' font, and Marlett, which draws the caption buttons' symbols.
    # The window's own "MS Sans Serif" is left out, as a stock prefix has
    # it: the window fits its captions in another face (the window's tests
    # with it run in a prefix of their own, tests/ui/scaled_prefix_test.sh).
    local font
    for font in tahoma.ttf tahomabd.ttf marlett.ttf; do
        if [ ! -f "$WINEPREFIX/drive_c/windows/Fonts/$font" ] && [ -f "/usr/share/wine/fonts/$font" ]; then
            cp "/usr/share/wine/fonts/$font" "$WINEPREFIX/drive_c/windows/Fonts/"
        fi
    done
    # Windows completes Tahoma with the East Asian fonts it links to it; the
    # prefix gets WenQuanYi Micro Hei under those fonts' names, as a Windows
    # with East Asian support has them.
    if [ ! -f "$WINEPREFIX/.east-asian-fonts" ]; then
        local face
        for face in "MS UI Gothic" "SimSun" "PMingLiU" "Gulim"; do
            "$WINE_LOADER" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /d "WenQuanYi Micro Hei" /f \
                >/dev/null 2>&1
        done
        "$WINESERVER" -w
        touch "$WINEPREFIX/.east-asian-fonts"
    fi
    WINE_OWNED=
    # Exits 2 when a server already runs for the prefix.
    if "$@" "$WINESERVER" -p; then WINE_OWNED=1; fi
}

# A Wine prefix of its own for a script that needs a server of its own
# (pinned, or tracing): WINEPREFIX becomes build/wineprefix-NAME-ARCH.
use_own_prefix() {
    export WINEPREFIX=$BUILD_DIR/wineprefix-$1-$WINE_ARCH
}

# start_wine for such a prefix: fails, touching nothing, when a server
# already runs for it (another run of the same script).
start_own_wine() {
    start_wine "$@"
    if [ -z "$WINE_OWNED" ]; then
        echo "A Wine server already runs for $WINEPREFIX: is the script running already?" >&2
        return 1
    fi
}

# Unmounts whatever is still mounted under DIR: the small disks of the fault
# tests when a run was interrupted, so that nothing stops "rm -rf build".
unmount_leftovers() {
    local dir
    dir=$(realpath -m "$1")
    awk '{print $2}' /proc/self/mounts | sed 's/\\040/ /g' | while read -r mounted; do
        case $mounted in
        "$dir"/*) umount -l "$mounted" 2>/dev/null || true ;;
        esac
    done
}

# Stops the Wine server if start_wine started it.
stop_wine() {
    if [ -n "${WINE_OWNED:-}" ]; then "$WINESERVER" -k 2>/dev/null || true; fi
    WINE_OWNED=
}
