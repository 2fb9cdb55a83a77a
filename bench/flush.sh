#!/bin/bash
# What storing the data on the disk before its names are given costs: the
# native console's plain cut (-n 3 -b 100000 --sin-suma) and plain restore,
# as built now (every file flushed, then its folder) and as BASELINE built
# them (nothing flushed; 4529b22 by default, the commit before the flush),
# side by side with `split -n 3` and `cat`, whose output nothing flushes
# either.
#
#   bench/flush.sh [SIZE_IN_BYTES] [RUNS] [BASELINE]   (defaults: 1 GiB, 7 runs, 4529b22)
#
# The files are written under build/bench-flush, on the disk that holds the
# worktree (ext4 here). Each run times now and the baseline back to back, in
# turn forwards and backwards, after a `sync` so that no run pays for the
# dirty pages of the one before; the table gives medians and the median of
# the runs' own ratios. It changes no setting of the machine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
size=${1:-1073741824}
runs=${2:-7}
baseline=${3:-4529b22}
source "$root/scripts/lib.sh"

echo "Building..." >&2
configure_and_build "$BUILD_DIR/bench-native" -DTALVADOR_SANITIZE=OFF -DTALVADOR_BUILD_TESTS=OFF >/dev/null
now_cli=$BUILD_DIR/bench-native/cli/talvador-cli
base_dir=$BUILD_DIR/bench-flush-baseline
if [ ! -x "$base_dir/native/cli/talvador-cli" ] || [ "$(cat "$base_dir/commit" 2>/dev/null)" != "$baseline" ]; then
    rm -rf "$base_dir" && mkdir -p "$base_dir/src"
    git -C "$root" archive "$baseline" | tar -x -C "$base_dir/src"
    cmake -S "$base_dir/src" -B "$base_dir/native" -DCMAKE_BUILD_TYPE=Release -DTALVADOR_SANITIZE=OFF \
        -DTALVADOR_BUILD_TESTS=OFF >/dev/null
    cmake --build "$base_dir/native" --target talvador-cli -j"$(nproc)" >/dev/null
    echo "$baseline" >"$base_dir/commit"
fi
base_cli=$base_dir/native/cli/talvador-cli

work=$BUILD_DIR/bench-flush
rm -rf "$work"
mkdir -p "$work/src" "$work/out" "$work/set"
trap 'rm -rf "$work"' EXIT
echo "Writing $size bytes..." >&2
head -c "$size" /dev/urandom >"$work/src/video.avi"
"$now_cli" cortar "$work/src/video.avi" -n 3 -b 100000 --sin-suma -q -o "$work/set" >/dev/null
df -T "$work" | tail -1 | awk '{print "file system: " $2}'

# seconds COMMAND...: the wall time of one run, after a sync.
seconds() {
    sync
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    awk -v ns=$((end - start)) 'BEGIN { printf "%.3f\n", ns / 1e9 }'
}
clean_out() { rm -rf "$work/out" && mkdir -p "$work/out"; }

declare -A times
cases=("cut now|$now_cli cortar $work/src/video.avi -n 3 -b 100000 --sin-suma -q -o $work/out"
    "cut $baseline|$base_cli cortar $work/src/video.avi -n 3 -b 100000 --sin-suma -q -o $work/out"
    "split -n 3|split -n 3 $work/src/video.avi $work/out/video.avi."
    "restore now|$now_cli restaurar $work/set/1video.avi.cut -q -o $work/out"
    "restore $baseline|$base_cli restaurar $work/set/1video.avi.cut -q -o $work/out"
    "cat|bash -c 'cat $work/set/1video.avi.cut $work/set/2video.avi.cut $work/set/3video.avi.cut >$work/out/video.avi'")
for run in $(seq "$runs"); do
    order=("${cases[@]}")
    if [ $((run % 2)) -eq 0 ]; then
        order=()
        for ((i = ${#cases[@]} - 1; i >= 0; i--)); do order+=("${cases[$i]}"); done
    fi
    for entry in "${order[@]}"; do
        name=${entry%%|*}
        command=${entry#*|}
        clean_out
        t=$(eval "seconds $command")
        times[$name]="${times[$name]:-} $t"
        echo "run $run: $name $t" >&2
    done
done
clean_out

python3 - "$size" "$baseline" "${times[cut now]}" "${times[cut $baseline]}" "${times[split -n 3]}" \
    "${times[restore now]}" "${times[restore $baseline]}" "${times[cat]}" <<'EOF'
import statistics, sys
size, base = int(sys.argv[1]), sys.argv[2]
cut, cut_base, split, restore, restore_base, cat = ([float(x) for x in a.split()] for a in sys.argv[3:9])
med = statistics.median
print(f"{size} bytes, {len(cut)} runs, median seconds (a sync before each run)")
print(f"| | flushed (now) | not flushed (@{base}) | now ÷ before, run by run | peer |")
print("|---|---|---|---|---|")
print(f"| plain cut -n 3 | {med(cut):.2f} | {med(cut_base):.2f} | {med(a / b for a, b in zip(cut, cut_base)):.2f}x "
      f"| split -n 3 {med(split):.2f} |")
print(f"| plain restore | {med(restore):.2f} | {med(restore_base):.2f} | "
      f"{med(a / b for a, b in zip(restore, restore_base)):.2f}x | cat {med(cat):.2f} |")
EOF
