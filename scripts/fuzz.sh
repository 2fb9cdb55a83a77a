#!/usr/bin/env bash
# Fuzzes the restore and its foreign header skip with libFuzzer (Debian's
# clang, with AddressSanitizer and UndefinedBehaviorSanitizer) for a bounded
# time: scripts/fuzz.sh [SECONDS, default 600] [more libFuzzer options].
# The corpus grows in build/fuzz/corpus, seeded from tests/fuzz/corpus; the
# inputs that reach new code are merged back by hand (the command is printed
# at the end), so that the kept corpus stays a few small files.
# Not part of the normal build: tests/faults replays tests/fuzz/corpus.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
seconds=${1:-600}
[ $# -gt 0 ] && shift

command -v clang++ >/dev/null || { echo "clang++ is missing (apt-get install clang)" >&2; exit 1; }
work=$BUILD_DIR/fuzz
mkdir -p "$work/corpus" "$work/artifacts"
CC=clang CXX=clang++ configure "$work/build" -DTALVADOR_FUZZ=ON -DTALVADOR_SANITIZE=OFF \
    -DTALVADOR_BUILD_TESTS=OFF -DTALVADOR_BUILD_BENCH=OFF
build "$work/build" --target restore_fuzz
cp "$work/build/tests/fuzz/restore_fuzz" "$work/restore_fuzz"

# Each exec makes and removes a small set under TMPDIR: keep it in memory.
export TMPDIR=${TMPDIR:-/dev/shm}
cd "$work"
./restore_fuzz -max_total_time="$seconds" -max_len=4096 -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/" "$@" corpus "$TALVADOR_ROOT/tests/fuzz/corpus"
echo "Corpus: $work/corpus; to add what reaches new code to the kept one:"
echo "  TMPDIR=$TMPDIR $work/restore_fuzz -merge=1 -use_counters=0 $TALVADOR_ROOT/tests/fuzz/corpus $work/corpus"
