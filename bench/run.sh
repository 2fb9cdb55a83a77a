#!/usr/bin/env bash
# Benchmarks the cut and the restore side by side with split and cat, the
# bare block-copy loop under Wine (the floor), the engine under Wine and
# natively, the real window under Xvfb and talvador-cli (natively and
# under Wine, whole processes). Prints one table.
#
#   bench/run.sh [SIZE_IN_BYTES] [RUNS] [CASES] [BASELINE]   (defaults: 1 GiB, 9 runs, every case)
#
# CASES is an extended regular expression of the case names to run ("" for
# all); split and cat always run, as the reference:
#   bench/run.sh 1073741824 5 talvador-cli
# BASELINE, a commit (for instance HEAD~3), adds the engine under Wine and the
# program clicked from outside as that commit built them, timed in the same
# runs: before and after side by side.
#
# Every timed run starts with a warm page cache and with its outputs deleted;
# Wine, its server and Xvfb are pinned to CPU 0 (round trips between CPUs are
# several times slower and would swamp the figures). Cases are interleaved
# run by run, forwards and backwards in turn; the table shows medians, and
# every ratio is the median of the runs' own ratios. The machine's settings
# are never changed (see the page reporting below).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
size=${1:-1073741824}
runs=${2:-9}
only=${3:-}
baseline=${4:-}
"$root/scripts/install-deps.sh" bench
source "$root/scripts/lib.sh"
# A prefix of its own, whose server this script starts pinned and stops;
# a server of the tests' prefix is left alone.
use_own_prefix bench

echo "Building..." >&2
configure_and_build "$BUILD_DIR/bench-native" -DTALVADOR_SANITIZE=OFF -DTALVADOR_BUILD_TESTS=OFF >/dev/null
configure_and_build "$WINE_BUILD_DIR" -DCMAKE_TOOLCHAIN_FILE="$TALVADOR_ROOT/cmake/mingw-$WINE_ARCH.cmake" \
    -DTALVADOR_WINE="$WINE_LOADER" >/dev/null

# The baseline's engine and program, built from that commit's sources alone.
if [ -n "$baseline" ]; then
    base_name=$(git -C "$root" rev-parse --short "$baseline")
    echo "Building the engine of $base_name..." >&2
    base_dir=$BUILD_DIR/bench-baseline
    rm -rf "$base_dir/src" && mkdir -p "$base_dir/src"
    git -C "$root" archive "$baseline" | tar -x -C "$base_dir/src"
    cmake -S "$base_dir/src" -B "$base_dir/win-$WINE_ARCH" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$base_dir/src/cmake/mingw-$WINE_ARCH.cmake" -DTALVADOR_WINE="$WINE_LOADER" \
        -DTALVADOR_BUILD_TESTS=OFF >/dev/null
    cmake --build "$base_dir/win-$WINE_ARCH" --target engine_bench talvador talvador-cli -j"$(nproc)" >/dev/null
    cmake -S "$base_dir/src" -B "$base_dir/native" -DCMAKE_BUILD_TYPE=Release -DTALVADOR_SANITIZE=OFF \
        -DTALVADOR_BUILD_TESTS=OFF >/dev/null
    cmake --build "$base_dir/native" --target talvador-cli -j"$(nproc)" >/dev/null
    base_cli=$base_dir/native/cli/talvador-cli
    base_wine_cli=$base_dir/win-$WINE_ARCH/cli/talvador-cli.exe
    basewin=$base_dir/win-$WINE_ARCH/bench/engine_bench.exe
    base_program="Z:${base_dir//\//\\}\\win-$WINE_ARCH\\ui\\talvador.exe"
fi

pin="taskset -c 0"
pin3="taskset -c 0-2"
work=$BUILD_DIR/bench-work
rm -rf "$work"
mkdir -p "$work/out" "$work/set"
src=$work/video.bin
echo "Making a test file of $size bytes..." >&2
head -c "$size" /dev/urandom >"$src"

# A virtual machine that hands its free memory back to its host some
# seconds after it is freed (free page reporting) makes the next run that
# takes that memory wait for the host to give it again, at random. This
# script leaves the machine's settings as they are: it takes more runs and
# shows medians of the runs' own ratios (a case and its reference timed
# within seconds of each other), which that noise moves little. A user who
# wants the figures of a machine whose memory is its own may set the delay
# by hand before running it, as root, and set it back afterwards:
#   cat /sys/module/page_reporting/parameters/page_reporting_delay_ms   # 2000 by default
#   echo 86400000 > /sys/module/page_reporting/parameters/page_reporting_delay_ms
XVFB_PID=
trap 'stop_wine; [ -z "$XVFB_PID" ] || kill "$XVFB_PID" 2>/dev/null || true' EXIT
if [ -r /sys/module/page_reporting/parameters/page_reporting_delay_ms ]; then
  echo "Free page reporting after $(cat /sys/module/page_reporting/parameters/page_reporting_delay_ms) ms (left as it is)" >&2
fi

# Xvfb and the Wine server, pinned.
start_virtual_display $pin
start_own_wine $pin >/dev/null

native=$BUILD_DIR/bench-native/bench/engine_bench
join_ways=$BUILD_DIR/bench-native/bench/join_ways
winexe=$WINE_BUILD_DIR/bench/engine_bench.exe
window=$WINE_BUILD_DIR/bench/window_bench.exe
user=$WINE_BUILD_DIR/bench/user_bench.exe
floor_window=$WINE_BUILD_DIR/bench/floor_window.exe
program="Z:${WINE_BUILD_DIR//\//\\}\\ui\\talvador.exe"
native_cli=$BUILD_DIR/bench-native/cli/talvador-cli
wine_cli=$WINE_BUILD_DIR/cli/talvador-cli.exe
zwork="Z:${work//\//\\}"
# The sets that the restores read: an own set of 3 pieces, and one with
# its checksum list, as the console's cut writes it.
"$native" cut "$src" "$work/set" 10000 >/dev/null
set_piece=$work/set/1video.bin.cut
mkdir -p "$work/sumset"
"$native_cli" cortar "$src" -n 3 -o "$work/sumset" -q
sum_piece=$work/sumset/1video.bin.cut

# name|group|floor|command   (group: cut or restore, for the ratio to split or cat)
cases=(
  "split -n 3|cut||split -n 3 $src $work/out/x"
  "cat of the 3 pieces|restore||sh -c 'cat $work/set/*.cut > $work/out/video.bin'"
  # What a user runs for a set with checksums: two tools.
  "split -n 3 + sha256sum|cut||sh -c 'split -n 3 $src $work/out/x && sha256sum $work/out/x* $src >/dev/null'"
  "sha256sum -c + cat|restore||sh -c 'cd $work/sumset && sha256sum -c --ignore-missing --quiet video.bin.cut.sha256 && cat *.cut > $work/out/video.bin'"
  "sha256sum -c|restore||sh -c 'cd $work/sumset && sha256sum -c --ignore-missing --quiet video.bin.cut.sha256'"
  "Wine bare loop 5000|cut||$pin $WINE_LOADER $winexe copy '$zwork\\video.bin' '$zwork\\out\\copy' 5000"
  "Wine bare loop 10000|cut||$pin $WINE_LOADER $winexe copy '$zwork\\video.bin' '$zwork\\out\\copy' 10000"
  "Wine bare loop 100000|cut||$pin $WINE_LOADER $winexe copy '$zwork\\video.bin' '$zwork\\out\\copy' 100000"
  "Wine bare loop + pump 5000|cut||$pin $WINE_LOADER $winexe copy-pump '$zwork\\video.bin' '$zwork\\out\\copy' 5000"
  "Wine bare loop + pump 10000|restore||$pin $WINE_LOADER $winexe copy-pump '$zwork\\video.bin' '$zwork\\out\\copy' 10000"
  "Wine loop + pump, window 5000|cut||$pin $WINE_LOADER $winexe copy-pump-window '$zwork\\video.bin' '$zwork\\out\\copy' 5000"
  "Wine loop + pump, window 10000|restore||$pin $WINE_LOADER $winexe copy-pump-window '$zwork\\video.bin' '$zwork\\out\\copy' 10000"
  "Wine loop + pump + 2 SHA-256, window 5000|cut|Wine loop + pump, window 5000|$pin $WINE_LOADER $winexe copy-pump-window-hash '$zwork\\video.bin' '$zwork\\out\\copy' 5000"
  "Wine engine cut 5000|cut|Wine bare loop 5000|$pin $WINE_LOADER $winexe cut '$zwork\\video.bin' '$zwork\\out' 5000"
  "Wine engine cut 5000 with its list|cut|Wine engine cut 5000|$pin $WINE_LOADER $winexe cut-list '$zwork\\video.bin' '$zwork\\out' 5000"
  "Wine engine cut 10000|cut|Wine bare loop 10000|$pin $WINE_LOADER $winexe cut '$zwork\\video.bin' '$zwork\\out' 10000"
  "Wine engine cut 100000|cut|Wine bare loop 100000|$pin $WINE_LOADER $winexe cut '$zwork\\video.bin' '$zwork\\out' 100000"
  "Wine engine restore|restore|Wine bare loop 10000|$pin $WINE_LOADER $winexe restore '$zwork\\set\\1video.bin.cut' '$zwork\\out'"
)
if [ -n "$baseline" ]; then
  cases+=(
    "Wine engine cut 5000 @$base_name|cut|Wine bare loop 5000|$pin $WINE_LOADER $basewin cut '$zwork\\video.bin' '$zwork\\out' 5000"
    "Wine engine cut 10000 @$base_name|cut|Wine bare loop 10000|$pin $WINE_LOADER $basewin cut '$zwork\\video.bin' '$zwork\\out' 10000"
    "Wine engine cut 100000 @$base_name|cut|Wine bare loop 100000|$pin $WINE_LOADER $basewin cut '$zwork\\video.bin' '$zwork\\out' 100000"
    "Wine engine restore @$base_name|restore|Wine bare loop 10000|$pin $WINE_LOADER $basewin restore '$zwork\\set\\1video.bin.cut' '$zwork\\out'"
  )
fi
cases+=(
  "native engine cut 5000|cut||$native cut $src $work/out 5000"
  "native engine cut 10000|cut||$native cut $src $work/out 10000"
  "native engine cut 100000|cut||$native cut $src $work/out 100000"
  "native engine restore|restore||$native restore $set_piece $work/out"
  # The ways a plain restore can join the pieces, side by side: 1 MiB
  # blocks read and written (the restore's way) or the kernel's copy
  # between files (cat's), each with the output's room reserved and without.
  "native join, read/write, reserved|restore||$join_ways read-write reserved $work/out/video.bin $work/set/1video.bin.cut $work/set/2video.bin.cut $work/set/3video.bin.cut"
  "native join, read/write|restore||$join_ways read-write unreserved $work/out/video.bin $work/set/1video.bin.cut $work/set/2video.bin.cut $work/set/3video.bin.cut"
  "native join, copy_file_range, reserved|restore||$join_ways copy-file-range reserved $work/out/video.bin $work/set/1video.bin.cut $work/set/2video.bin.cut $work/set/3video.bin.cut"
  "native join, copy_file_range|restore||$join_ways copy-file-range unreserved $work/out/video.bin $work/set/1video.bin.cut $work/set/2video.bin.cut $work/set/3video.bin.cut"
  # The console program, whole processes (start included), cutting at -b
  # 100000 with its checksum list and without, restoring a set with its
  # list (checked, its floor the same without) and without; examinar reads
  # a set with its list and writes nothing. Under Wine it is not pinned:
  # its hashing threads need the other cores, and it asks the server
  # little.
  "native talvador-cli cut -b 100000 --sin-suma|cut||$native_cli cortar $src -n 3 -b 100000 -o $work/out -q --sin-suma"
  "native talvador-cli cut -b 100000|cut|native talvador-cli cut -b 100000 --sin-suma|$native_cli cortar $src -n 3 -b 100000 -o $work/out -q"
  "native talvador-cli restore|restore||$native_cli restaurar $set_piece -o $work/out -q"
  "native talvador-cli restore, checked|restore|native talvador-cli restore|$native_cli restaurar $sum_piece -o $work/out -q"
  "native talvador-cli examinar|restore|sha256sum -c|$native_cli examinar $sum_piece"
  "Wine talvador-cli cut -b 100000 --sin-suma|cut||$WINE_LOADER $wine_cli cortar '$zwork\\video.bin' -n 3 -b 100000 -o '$zwork\\out' -q --sin-suma"
  "Wine talvador-cli cut -b 100000|cut|Wine talvador-cli cut -b 100000 --sin-suma|$WINE_LOADER $wine_cli cortar '$zwork\\video.bin' -n 3 -b 100000 -o '$zwork\\out' -q"
  "Wine talvador-cli restore|restore||$WINE_LOADER $wine_cli restaurar '$zwork\\set\\1video.bin.cut' -o '$zwork\\out' -q"
  "Wine talvador-cli restore, checked|restore|Wine talvador-cli restore|$WINE_LOADER $wine_cli restaurar '$zwork\\sumset\\1video.bin.cut' -o '$zwork\\out' -q"
  "Wine talvador-cli examinar|restore||$WINE_LOADER $wine_cli examinar '$zwork\\sumset\\1video.bin.cut'"
)
if [ -n "$baseline" ]; then
  cases+=(
    "native talvador-cli cut -b 100000 --sin-suma @$base_name|cut||$base_cli cortar $src -n 3 -b 100000 -o $work/out -q --sin-suma"
    "native talvador-cli cut -b 100000 @$base_name|cut|native talvador-cli cut -b 100000 --sin-suma @$base_name|$base_cli cortar $src -n 3 -b 100000 -o $work/out -q"
    "native talvador-cli restore @$base_name|restore||$base_cli restaurar $set_piece -o $work/out -q"
    "native talvador-cli restore, checked @$base_name|restore|native talvador-cli restore @$base_name|$base_cli restaurar $sum_piece -o $work/out -q"
    "native talvador-cli examinar @$base_name|restore|sha256sum -c|$base_cli examinar $sum_piece"
    "Wine talvador-cli cut -b 100000 --sin-suma @$base_name|cut||$WINE_LOADER $base_wine_cli cortar '$zwork\\video.bin' -n 3 -b 100000 -o '$zwork\\out' -q --sin-suma"
    "Wine talvador-cli cut -b 100000 @$base_name|cut|Wine talvador-cli cut -b 100000 --sin-suma @$base_name|$WINE_LOADER $base_wine_cli cortar '$zwork\\video.bin' -n 3 -b 100000 -o '$zwork\\out' -q"
    "Wine talvador-cli restore @$base_name|restore||$WINE_LOADER $base_wine_cli restaurar '$zwork\\set\\1video.bin.cut' -o '$zwork\\out' -q"
    "Wine talvador-cli restore, checked @$base_name|restore|Wine talvador-cli restore @$base_name|$WINE_LOADER $base_wine_cli restaurar '$zwork\\sumset\\1video.bin.cut' -o '$zwork\\out' -q"
    "Wine talvador-cli examinar @$base_name|restore||$WINE_LOADER $base_wine_cli examinar '$zwork\\sumset\\1video.bin.cut'"
  )
fi
if [ -f "$window" ]; then
  cases+=(
    "window idle|other||$pin $WINE_LOADER $window idle"
    "window cut 5000|cut|Wine loop + pump + 2 SHA-256, window 5000|$pin $WINE_LOADER $window cut '$zwork\\video.bin' '$zwork\\out' 5000"
    "window restore|restore|Wine loop + pump, window 10000|$pin $WINE_LOADER $window restore '$zwork\\set\\1video.bin.cut' '$zwork\\out'"
    "window restore, checked|restore|window restore|$pin $WINE_LOADER $window restore '$zwork\\sumset\\1video.bin.cut' '$zwork\\out'"
    # The checked cut and restore hash on threads beside the copy: pinned
    # to one CPU as the other window rows are, and on three, where the
    # threads have cores of their own (the copy's thread then meets the
    # pinned Wine server from whichever CPU it runs on).
    "window cut 10000|cut|Wine loop + pump, window 10000|$pin $WINE_LOADER $window cut '$zwork\\video.bin' '$zwork\\out' 10000"
    "Wine loop + pump, window 10000, 3 CPUs|restore||$pin3 $WINE_LOADER $winexe copy-pump-window '$zwork\\video.bin' '$zwork\\out\\copy' 10000"
    "window cut 10000, 3 CPUs|cut|Wine loop + pump, window 10000, 3 CPUs|$pin3 $WINE_LOADER $window cut '$zwork\\video.bin' '$zwork\\out' 10000"
    "window restore, checked, 3 CPUs|restore|Wine loop + pump, window 10000, 3 CPUs|$pin3 $WINE_LOADER $window restore '$zwork\\sumset\\1video.bin.cut' '$zwork\\out'"
    "window Stop click to cancel|other||$pin $WINE_LOADER $window stop '$zwork\\video.bin' '$zwork\\out'"
  )
fi

# From outside, as a user runs it: the real program, its dialogs, a real X
# click on the start button and the pointer left on it ("on") or moved off
# the window ("off"); from the click to the last write of the last file.
# The floors are the bare loop and pump in a plain window, clicked the same
# way, doing the operation's file work (the cut's three pieces, the
# restore's reading of three), and a plain copy of one file beside them.
if [ -f "$user" ]; then
  export XDOTOOL_PIN="$pin"
  clicked="$root/bench/clicked.sh"
  ready="$work/ready"
  zready="$zwork\\ready"
  pieces="'$zwork\\set\\1video.bin.cut' '$zwork\\set\\2video.bin.cut' '$zwork\\set\\3video.bin.cut'"
  # The program as built now, and the baseline's ("@commit" in the name):
  # each clicked right after the floor it is measured against.
  builds=("|$program")
  [ -z "$baseline" ] || builds+=(" @$base_name|$base_program")
  for pointer in on off; do
    how=$([ $pointer = on ] && echo rest || echo away)
    for block in 5000 10000; do
      cases+=("clicked floor copy $block, pointer $pointer|cut||$clicked $how $ready $work/out/copy $pin $WINE_LOADER $floor_window $block '$zready' '$zwork\\video.bin' -- '$zwork\\out\\copy'")
      cases+=("clicked floor cut $block, pointer $pointer|cut|clicked floor copy $block, pointer $pointer|$clicked $how $ready $work/out/piece3 $pin $WINE_LOADER $floor_window $block '$zready' '$zwork\\video.bin' -- '$zwork\\out\\piece1' '$zwork\\out\\piece2' '$zwork\\out\\piece3'")
      for build in "${builds[@]}"; do
        IFS='|' read -r tag exe <<<"$build"
        cases+=("clicked window cut $block$tag, pointer $pointer|cut|clicked floor cut $block, pointer $pointer|$clicked $how $ready $work/out/3video.bin.cut $pin $WINE_LOADER $user cut '$exe' '$zwork\\video.bin' '$zwork\\out' $block '$zready'")
      done
    done
    cases+=("clicked floor restore, pointer $pointer|restore|clicked floor copy 10000, pointer $pointer|$clicked $how $ready $work/out/whole $pin $WINE_LOADER $floor_window 10000 '$zready' $pieces -- '$zwork\\out\\whole'")
    for build in "${builds[@]}"; do
      IFS='|' read -r tag exe <<<"$build"
      cases+=("clicked window restore$tag, pointer $pointer|restore|clicked floor restore, pointer $pointer|$clicked $how $ready $work/out/video.bin $pin $WINE_LOADER $user restore '$exe' '$zwork\\set\\1video.bin.cut' '$zwork\\out' '$zready'")
    done
  done
fi

# The cases asked for, split and cat, and the floor of every case kept.
if [ -n "$only" ]; then
  floors="|"
  for entry in "${cases[@]}"; do
    IFS='|' read -r name _ floor _ <<<"$entry"
    [[ $name =~ $only ]] && floors+="$floor|"
  done
  kept=()
  for entry in "${cases[@]}"; do
    name=${entry%%|*}
    if [ "$name" = "split -n 3" ] || [ "$name" = "cat of the 3 pieces" ] || [[ $name =~ $only ]] ||
        [[ $floors == *"|$name|"* ]]; then
      kept+=("$entry")
    fi
  done
  cases=("${kept[@]}")
fi

# The machine's own limits, printed beside the table: SHA-256 on one core as
# OpenSSL computes it, and the page cache's copy rate (cat to /dev/null).
echo "Measuring the machine's limits..." >&2
sha_rate=$(openssl speed -evp sha256 -bytes 1048576 -seconds 3 2>/dev/null | awk '/^sha256/ {sub("k", "", $2); print $2 * 1000}')
cat_seconds=$(for _ in 1 2 3 4 5; do
  /usr/bin/time -f %e cat "$src" 2>&1 >/dev/null; done | sort -n | sed -n 3p)

results=$work/results.txt
: >"$results"
for run in $(seq "$runs"); do
  echo "Run $run of $runs..." >&2
  # Every other run goes through the cases backwards, so that a case runs
  # as often before its floor as after it: the first and the second of two
  # neighbouring runs differ by a few per cent on this machine.
  ordered=("${cases[@]}")
  if [ $((run % 2)) = 0 ]; then
    ordered=()
    for ((i = ${#cases[@]} - 1; i >= 0; i--)); do ordered+=("${cases[i]}"); done
  fi
  for entry in "${ordered[@]}"; do
    IFS='|' read -r name group floor command <<<"$entry"
    rm -rf "$work/out" && mkdir -p "$work/out"
    cat "$src" "$work"/set/* "$work"/sumset/* >/dev/null
    sync
    /usr/bin/time -f "%e %M" -o "$work/time.txt" bash -c "$command" >"$work/stdout.txt" 2>&1 || {
      echo "failed: $name" >&2; cat "$work/stdout.txt" >&2; exit 1; }
    read -r wall peak <"$work/time.txt"
    # In-process time where the program reports it (Wine's start excluded).
    inner=$(tr -d '\r' <"$work/stdout.txt" | sed -n 's/^seconds=//p' | tail -n 1)
    echo "$name|$group|$floor|${inner:-$wall}|$peak" >>"$results"
  done
done

python3 - "$results" "$size" "$sha_rate" "$cat_seconds" <<'PY'
import sys, statistics
path, size = sys.argv[1], int(sys.argv[2])
sha_rate, cat_seconds = float(sys.argv[3]), float(sys.argv[4])
rows = {}
order = []
for line in open(path):
    name, group, floor, seconds, peak = line.rstrip("\n").split("|")
    if name not in rows:
        rows[name] = {"group": group, "floor": floor, "s": [], "peak": []}
        order.append(name)
    rows[name]["s"].append(float(seconds))
    rows[name]["peak"].append(int(peak))
med = {n: statistics.median(r["s"]) for n, r in rows.items()}
idle = max(rows["window idle"]["peak"]) / 1024 if "window idle" in rows else None
print(f"{size} bytes, {len(rows[order[0]]['s'])} runs; median seconds (Wine and engine rows: in-process time)")
print(f"{'case':46} {'seconds':>8} {'MB/s':>8} {'vs split/cat':>13} {'vs floor':>9} {'peak MiB':>9} {'over idle':>9}")
for n in order:
    r = rows[n]
    s = med[n]
    mbs = size / 1e6 / s if s > 0 else float("inf")
    # Against split or cat run by run too: the median of the runs' ratios.
    reference = {"cut": "split -n 3", "restore": "cat of the 3 pieces"}.get(r["group"])
    vs_ref = (f"{statistics.median(f / c for f, c in zip(rows[reference]['s'], r['s'])):.2f}x"
              if reference in rows else "")
    # Run by run: a case and its floor ran within seconds of each other, so
    # their ratio is spared the machine's drift over a series.
    paired = [f / c for f, c in zip(rows[r["floor"]]["s"], r["s"])] if r["floor"] in rows else []
    vs_floor = f"{statistics.median(paired):.2f}x" if paired else ""
    peak = max(r["peak"]) / 1024
    over = f"{peak - idle:+9.2f}" if idle is not None and n.startswith("window") and n != "window idle" else ""
    if r["group"] == "other":
        mbs_text = ""
    else:
        mbs_text = f"{mbs:8.1f}"
    print(f"{n:46} {s:8.3f} {mbs_text:>8} {vs_ref:>13} {vs_floor:>9} {peak:9.1f} {over:>9}")
print("vs split/cat and vs floor: speed relative to them (1.00x = as fast; above 1 = faster), each the")
print("median of the runs' own ratios (each run times a case and its reference within seconds of each other).")
print("talvador-cli rows: whole processes, the program's start (and under Wine, Wine's) included.")
print("Floor of the window rows: the same loop and pump with a window on the screen (Wine's pump then also")
print("serves the display connection, which costs more than the pump alone).")
print("clicked rows: the real program (or the floor's plain window) prepared through its dialogs and started by a real X")
print("click, timed from outside: from the click to the last write of the last file; pointer on the button or off the window.")
print("over idle: peak memory above the idle window (MiB). The Stop row is the time from the click to the cancel.")

# The console's integrity figures, each against what it is compared with,
# run by run (a case and its reference timed within seconds of each other).
def paired(case, reference):
    if case not in rows or reference not in rows:
        return None
    return statistics.median(c / r for c, r in zip(rows[case]["s"], rows[reference]["s"]))
print()
print(f"The machine: SHA-256 on one core (openssl speed -evp sha256, 1 MiB blocks) {sha_rate / 1e6:.0f} MB/s;")
# A file read in less than the timer's 10 ms has no rate to show.
read_rate = f"{size / 1e6 / cat_seconds:.0f} MB/s" if cat_seconds > 0 else "too fast to time at this size"
print(f"page-cache read (cat to /dev/null) {read_rate}.")
# The window's checked cut and restore against their floor, the same loop
# and pump in a window without hashing (10000-byte blocks, as the restore's).
window_figures = [
    (f"{case} / its floor (time)", paired(case, floor))
    for case, floor in (("window cut 10000", "Wine loop + pump, window 10000"),
                        ("window restore, checked", "Wine loop + pump, window 10000"),
                        ("window cut 10000, 3 CPUs", "Wine loop + pump, window 10000, 3 CPUs"),
                        ("window restore, checked, 3 CPUs", "Wine loop + pump, window 10000, 3 CPUs"))
]
if any(value is not None for _, value in window_figures):
    print("window, checked (floor: Wine loop + pump, window 10000, on the same CPUs):")
    for text, value in window_figures:
        if value is not None:
            print(f"  {text:48} {value:6.2f}x   goal <= 1.25x")
for program in ("native talvador-cli", "Wine talvador-cli"):
    for tag in [""] + sorted({n[n.index(" @"):] for n in order if n.startswith(program) and " @" in n}):
        cut, plain_cut = f"{program} cut -b 100000{tag}", f"{program} cut -b 100000 --sin-suma{tag}"
        restore, checked = f"{program} restore{tag}", f"{program} restore, checked{tag}"
        examine = f"{program} examinar{tag}"
        if cut not in rows:
            continue
        print(f"{program}{tag}:")
        figures = [
            ("checked cut / plain cut (time)", paired(cut, plain_cut), "x", "<= 1.6x"),
            ("checked restore / plain restore (time)", paired(checked, restore), "x", "<= 1.6x"),
            ("plain restore vs cat of the pieces (speed)", paired("cat of the 3 pieces", restore), "x", ">= 1.0x"),
            ("checked cut vs split -n 3 + sha256sum (speed)", paired("split -n 3 + sha256sum", cut), "x", ">= 8x"),
            ("examinar (GiB/s)", size / 2**30 / med[examine] if examine in med else None, "", ">= 0.7"),
        ]
        for text, value, unit, goal in figures:
            if value is not None:
                print(f"  {text:48} {value:6.2f}{unit:1}   goal {goal}")
        peaks = [max(rows[n]["peak"]) / 1024 for n in (cut, plain_cut, restore, checked, examine) if n in rows]
        print(f"  {'peak resident memory, largest of its rows (MiB)':48} {max(peaks):6.1f}    goal <= 16")
PY
