#!/usr/bin/env bash
# A cut by size into many pieces and its restore, side by side with the
# tools a user compares them with: talvador-cli cortar -t 1M beside
# split -b 1M, and talvador-cli restaurar of that set beside cat of its
# pieces, natively, on the disk of the build tree. Prints the medians and
# the medians of the run-by-run ratios.
#
#   bench/by_size.sh [SIZE_IN_BYTES] [RUNS] [PIECE]   (defaults: 4 GiB, 5 runs, 1M)
#
# Every timed case starts after a sync, with its outputs deleted and the
# source in the page cache; the cases run forwards and backwards in turn.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
size=${1:-4294967296}
runs=${2:-5}
piece=${3:-1M}
source "$root/scripts/lib.sh"

echo "Building..." >&2
configure_and_build "$BUILD_DIR/bench-native" -DTALVADOR_SANITIZE=OFF -DTALVADOR_BUILD_TESTS=OFF >/dev/null
cli=$BUILD_DIR/bench-native/cli/talvador-cli

work=$BUILD_DIR/bench-by-size
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
cd "$work"
echo "Writing a source of $size bytes..." >&2
head -c "$size" /dev/urandom >src.bin
cat src.bin >/dev/null

# The set that the restores and cat read, cut once: plain, and with its list.
mkdir plain checked
"$cli" cortar src.bin -t "$piece" --sin-suma -q -o plain >/dev/null
"$cli" cortar src.bin -t "$piece" -q -o checked >/dev/null
pieces=$(ls plain | grep -c '^src\.bin\.[0-9]*$')
echo "$pieces pieces of $piece" >&2
# The pieces in their order, for cat.
mapfile -t ordered < <(ls plain | grep '^src\.bin\.[0-9]*$' | sort -t. -k3,3n | sed 's|^|plain/|')

case_names=("split -b $piece" "cortar -t $piece --sin-suma" "cortar -t $piece (list and .crc)"
    "cat of the pieces" "restaurar (plain set)" "restaurar (checked set)")
run_case() {
    case $1 in
    0) mkdir out && split -b "$piece" -d -a 4 --numeric-suffixes=1 src.bin out/src.bin. ;;
    1) mkdir out && "$cli" cortar src.bin -t "$piece" --sin-suma -q -o out >/dev/null ;;
    2) mkdir out && "$cli" cortar src.bin -t "$piece" -q -o out >/dev/null ;;
    3) mkdir out && cat "${ordered[@]}" >out/src.bin ;;
    4) mkdir out && "$cli" restaurar plain/src.bin.001 -q -o out >/dev/null ;;
    5) mkdir out && "$cli" restaurar checked/src.bin.001 -q -o out >/dev/null ;;
    esac
}
declare -A times
for ((r = 0; r < runs; r++)); do
    order=(0 1 2 3 4 5)
    if ((r % 2 == 1)); then order=(5 4 3 2 1 0); fi
    for c in "${order[@]}"; do
        rm -rf out
        sync
        start=$(date +%s.%N)
        run_case "$c"
        end=$(date +%s.%N)
        times[$c]+="$(echo "$end - $start" | bc) "
        [ "$c" -ge 3 ] && { cmp -s out/src.bin src.bin || { echo "case $c: not the source" >&2; exit 1; }; }
    done
    echo "run $((r + 1)) of $runs" >&2
done
rm -rf out

median() { tr ' ' '\n' | grep . | sort -g | awk '{a[NR] = $1} END {print (NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2)}'; }
ratios() { # the run-by-run ratios of case $1 to case $2
    paste -d' ' <(tr ' ' '\n' <<<"${times[$1]}" | grep .) <(tr ' ' '\n' <<<"${times[$2]}" | grep .) |
        awk '{printf "%.4f ", $1 / $2}'
}
echo
echo "$size bytes into $pieces pieces of $piece, medians of $runs runs ($(date -u +%F), $(nproc) cores)"
echo
echo "| case | seconds | MB/s |"
echo "|---|---|---|"
for c in 0 1 2 3 4 5; do
    m=$(median <<<"${times[$c]}")
    echo "| ${case_names[$c]} | $m | $(echo "$size / $m / 1000000" | bc) |"
done
echo
echo "| ratio (median of the runs' ratios) | |"
echo "|---|---|"
echo "| cortar --sin-suma / split | $(ratios 1 0 | median) |"
echo "| cortar with list and .crc / split | $(ratios 2 0 | median) |"
echo "| restaurar (plain) / cat | $(ratios 4 3 | median) |"
echo "| restaurar (checked) / cat | $(ratios 5 3 | median) |"
