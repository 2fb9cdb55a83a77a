#!/usr/bin/env bash
# Counts the Wine server requests of the thread that does the work, from
# Wine's own trace (WINEDEBUG=+server), for a cut clicked as a user clicks
# it: the real program (prepared through its dialogs, bench/user_bench) and
# its floor (the bare loop and pump in a plain window, bench/floor_window),
# both with the pointer moved off the window after the click. Counted from
# the button's release to the first piece (the start) and from there to the
# last piece's closing (the cut), where the pump's one message query per
# block is shown apart. A count, unlike a time, does not move with the
# machine's speed; the trace slows the run, so time-driven work (the bar's
# frames) is counted per frame too.
#
#   bench/requests.sh [SIZE_IN_BYTES] [BLOCK]   (100 MiB and 10000 by default)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
size=${1:-104857600}
block=${2:-10000}
"$root/scripts/install-deps.sh" bench
source "$root/scripts/lib.sh"
# The server of a prefix of its own writes the trace; a server of the tests'
# prefix is left alone.
use_own_prefix requests

echo "Building..." >&2
configure_and_build "$WINE_BUILD_DIR" -DCMAKE_TOOLCHAIN_FILE="$TALVADOR_ROOT/cmake/mingw-$WINE_ARCH.cmake" \
    -DTALVADOR_WINE="$WINE_LOADER" >/dev/null

work=$BUILD_DIR/requests-work
rm -rf "$work"
mkdir -p "$work/out"
head -c "$size" /dev/urandom >"$work/video.bin"
zwork="Z:${work//\//\\}"
program="Z:${WINE_BUILD_DIR//\//\\}\\ui\\talvador.exe"

# The server writes the trace of every client that asks for one.
start_virtual_display
trace=$work/trace.txt
trap 'stop_wine; kill $XVFB_PID 2>/dev/null || true' EXIT
start_own_wine >/dev/null 2>"$trace"

# count TITLE FIRST_FILE LAST_FILE: the requests between the marks in the trace so far.
count() {
    python3 - "$trace" "$@" <<'PY'
import collections, re, sys
path, title, first, last = sys.argv[1:5]
lines = open(path, errors="replace").read().splitlines()
created = [i for i, l in enumerate(lines) if "create_file(" in l and f'\\{first}"' in l]
if not created:
    sys.exit(f"requests.sh: {first} was not created")
a = created[-1]
tid = lines[a].split(":")[0]
mine = lambda l: l.startswith(tid + ": ")
release = f"{tid}: get_message() = 0 "
b = max(i for i in range(a) if lines[i].startswith(release) and "msg=00000202" in lines[i])
c = next(i for i in range(a, len(lines)) if "create_file(" in lines[i] and f'\\{last}"' in lines[i] and mine(lines[i]))
handle = re.search(r"handle=(\w+)", next(l for l in lines[c + 1:] if l.startswith(f"{tid}: create_file() ="))).group(1)
e = next(i for i in range(c, len(lines)) if lines[i].startswith(f"{tid}: close_handle( handle={handle}"))
def requests(lo, hi):
    kinds = collections.Counter()
    for l in lines[lo:hi]:
        m = re.match(re.escape(tid) + r": (\w+)\( ", l)
        if m:
            kinds[m.group(1)] += 1
    return kinds
start, cut = requests(b, a), requests(a, e + 1)
pumps = cut.pop("get_message", 0)
frames = cut.get("kill_win_timer", 0)
others = sum(cut.values())
print(f"{title}: start {sum(start.values())} requests; cut {pumps} message queries (one a block) and {others} others"
      + (f", {frames} bar frames ({others / frames:.1f} others a frame)" if frames else ""))
for name, n in (start + cut).most_common(6):
    print(f"    {n:6d} {name}")
PY
}

export WINEDEBUG=+server
"$root/bench/clicked.sh" away "$work/ready" "$work/out/3video.bin.cut" "$WINE_LOADER" "$WINE_BUILD_DIR/bench/user_bench.exe" \
    cut "$program" "$zwork\\video.bin" "$zwork\\out" "$block" "$zwork\\ready" >/dev/null
count "window cut $block" 1video.bin.cut 3video.bin.cut
rm -f "$work"/out/*
"$root/bench/clicked.sh" away "$work/ready" "$work/out/p3" "$WINE_LOADER" "$WINE_BUILD_DIR/bench/floor_window.exe" "$block" \
    "$zwork\\ready" "$zwork\\video.bin" -- "$zwork\\out\\p1" "$zwork\\out\\p2" "$zwork\\out\\p3" >/dev/null
count "floor cut $block" p1 p3
