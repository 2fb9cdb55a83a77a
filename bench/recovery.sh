#!/usr/bin/env bash
# The price of recovery data, natively, side by side in one run: the checked
# cut (its SHA-256 list) without recovery data, with -r 1 and with -r 2;
# `par2 create` giving the same protection over the same pieces with its
# cheapest slicing (one slice a piece: -s the largest piece, -c N, one
# thread and all threads); the checked restore of the whole set against the
# restore of the set with one piece lost (rebuilt from -r 1's data). Prints
# medians, ratios of medians beside their goals, and peak memory.
#
#   bench/recovery.sh [SIZE_IN_BYTES] [RUNS] [PIECES]   (defaults: 1 GiB, 5 runs, 3 pieces)
#
# The file and the pieces stay in the page cache (the machine needs room
# for about four times the size); the cases are interleaved run by run,
# forwards and backwards in turn. Nothing of the machine's settings is
# changed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
size=${1:-1073741824}
runs=${2:-5}
pieces=${3:-3}
"$root/scripts/install-deps.sh" bench
source "$root/scripts/lib.sh"
command -v par2 >/dev/null || { echo "par2 is missing (scripts/install-deps.sh)" >&2; exit 1; }

echo "Building..." >&2
configure_and_build "$BUILD_DIR/bench-native" -DTALVADOR_SANITIZE=OFF -DTALVADOR_BUILD_TESTS=OFF >/dev/null
cli=$BUILD_DIR/bench-native/cli/talvador-cli

work=$BUILD_DIR/bench-recovery
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT
src=$work/video.bin
echo "Making a test file of $size bytes..." >&2
head -c "$size" /dev/urandom >"$src"

# A set with -r 1 to restore from, whole and with its middle piece lost.
mkdir -p "$work/set" "$work/lost"
"$cli" cortar "$src" -n "$pieces" -r 1 -o "$work/set" -q >/dev/null
cp "$work"/set/* "$work/lost/"
middle=$(((pieces + 1) / 2))
rm "$work/lost/${middle}video.bin.cut"
largest=$(stat -c %s "$work/set/${pieces}video.bin.cut")
slice=$(((largest + 3) / 4 * 4))
piece_names=()
for ((n = 1; n <= pieces; n++)); do piece_names+=("${n}video.bin.cut"); done

declare -A commands
commands[cut]="'$cli' cortar '$src' -n $pieces -o '$work/out' -q"
commands[cut_r1]="'$cli' cortar '$src' -n $pieces -r 1 -o '$work/out' -q"
commands[cut_r2]="'$cli' cortar '$src' -n $pieces -r 2 -o '$work/out' -q"
commands[par2_c1]="cd '$work/set' && par2 create -q -q -B '$work/set' -s$slice -c1 -n1 '$work/out/p.par2' ${piece_names[*]}"
commands[par2_c2]="cd '$work/set' && par2 create -q -q -B '$work/set' -s$slice -c2 -n2 '$work/out/p.par2' ${piece_names[*]}"
commands[par2_c1_t1]="cd '$work/set' && par2 create -q -q -t1 -B '$work/set' -s$slice -c1 -n1 '$work/out/p.par2' ${piece_names[*]}"
# A cut by size into many pieces (-t 1M: 1024 of them over 1 GiB), without
# and with -r 1: the recovery data's memory stays flat in the pieces' count.
commands[cut_t]="'$cli' cortar '$src' -t 1M -o '$work/out' -q"
commands[cut_t_r1]="'$cli' cortar '$src' -t 1M -r 1 -o '$work/out' -q"
commands[restore]="'$cli' restaurar '$work/set/1video.bin.cut' -o '$work/out' -q"
commands[restore_lost]="'$cli' restaurar '$work/lost/1video.bin.cut' -o '$work/out' -q"
order=(cut cut_r1 cut_r2 par2_c1 par2_c2 par2_c1_t1 cut_t cut_t_r1 restore restore_lost)
declare -A times memory

# Warm the page cache.
cat "$src" "$work"/set/* "$work"/lost/* >/dev/null

for ((run = 0; run < runs; run++)); do
    if ((run % 2 == 0)); then cases=("${order[@]}"); else cases=($(printf '%s\n' "${order[@]}" | tac)); fi
    for c in "${cases[@]}"; do
        rm -rf "$work/out" && mkdir -p "$work/out"
        # par2 writes its files over the pieces' names in the set's folder.
        /usr/bin/time -f "%e %M" -o "$work/time" bash -c "${commands[$c]}" >/dev/null 2>&1 ||
            { echo "$c failed" >&2; exit 1; }
        read -r seconds kib <"$work/time"
        times[$c]+="$seconds "
        memory[$c]+="$kib "
        echo "run $((run + 1)) $c: $seconds s" >&2
    done
done

median() { printf '%s\n' $1 | sort -g | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
largest_of() { printf '%s\n' $1 | sort -g | tail -1; }
declare -A med
for c in "${order[@]}"; do med[$c]=$(median "${times[$c]}"); done
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }

echo
echo "Recovery data, $size bytes in $pieces pieces, page-cached, medians of $runs runs ($(nproc) cores)"
echo
printf '| %-58s | %8s | %9s |\n' case seconds "peak MiB"
printf '|%s|%s|%s|\n' "$(printf -- '-%.0s' {1..60})" "----------" "-----------"
row() { printf '| %-58s | %8s | %9s |\n' "$1" "${med[$2]}" "$(awk -v k="$(largest_of "${memory[$2]}")" 'BEGIN {printf "%.1f", k / 1024}')"; }
row "checked cut (its list), no recovery data" cut
row "checked cut with -r 1" cut_r1
row "checked cut with -r 2" cut_r2
row "par2 create -s<largest piece> -c1, all threads" par2_c1
row "par2 create -s<largest piece> -c2, all threads" par2_c2
row "par2 create -s<largest piece> -c1 -t1 (one thread)" par2_c1_t1
row "checked cut by size, -t 1M" cut_t
row "checked cut by size, -t 1M -r 1" cut_t_r1
row "checked restore of the whole set" restore
row "restore with one piece lost, rebuilt from -r 1" restore_lost
echo
echo "| ratio | figure | goal |"
echo "|---|---|---|"
echo "| cut -r 1 / checked cut | $(ratio "${med[cut_r1]}" "${med[cut]}")x | at most 1.3x |"
echo "| cut -r 2 / checked cut | $(ratio "${med[cut_r2]}" "${med[cut]}")x | at most 1.6x |"
echo "| par2 create -c1 / cut -r 1 (the cut included) | $(ratio "${med[par2_c1]}" "${med[cut_r1]}")x faster | at least 5x |"
echo "| par2 create -c2 / cut -r 2 (the cut included) | $(ratio "${med[par2_c2]}" "${med[cut_r2]}")x faster | at least 5x |"
# The goal of 5x counts the cut's own copy, which takes longer than 1/5 of
# par2's time by itself; beside it, what the recovery data adds to the cut.
added() { awk -v a="$1" -v b="$2" -v p="$3" 'BEGIN {d = a - b; if (d <= 0.01) d = 0.01; printf "%.1f", p / d}'; }
echo "| par2 create -c1 / what -r 1 adds to the cut | $(added "${med[cut_r1]}" "${med[cut]}" "${med[par2_c1]}")x faster | (beside the goal) |"
echo "| cut -t 1M -r 1 / cut -t 1M | $(ratio "${med[cut_t_r1]}" "${med[cut_t]}")x | memory flat in the pieces' count |"
echo "| restore with a piece lost / checked restore | $(ratio "${med[restore_lost]}" "${med[restore]}")x | at most 1.3x |"
