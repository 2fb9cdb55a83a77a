#!/usr/bin/env bash
# The hashing threads under ThreadSanitizer: a native build of its own, and
# the tests that run those threads (the digests of a pass, the cut, the
# restore, examinar, the window pages' checked cut and restore, a stop, a
# failure and the session's end while they run; the recovery data's crew).
set -euo pipefail
"$(dirname "$0")/install-deps.sh"
source "$(dirname "$0")/lib.sh"

dir=$BUILD_DIR/tsan
configure "$dir" -DCMAKE_BUILD_TYPE=Debug -DTALVADOR_SANITIZE=OFF -DTALVADOR_TSAN=ON -DTALVADOR_WERROR=ON \
    -DTALVADOR_BUILD_BENCH=OFF
tests=(pass_hashing_test cut_test restore_test checksum_files_test peer_sets_test page_operations_test
    cli_round_trip_test cli_stop_test cli_hash_failure_test recovery_test)
build "$dir" --target "${tests[@]}" talvador-cli
export TMPDIR=$dir/tmp
rm -rf "$TMPDIR"
mkdir -p "$TMPDIR"
# A race or a misused lock fails the test that met it.
export TSAN_OPTIONS="halt_on_error=1 exitcode=66 ${TSAN_OPTIONS:-}"
cd "$dir"
# The recovery data judged by par2, through the program itself.
pattern=$(IFS='|'; echo "^(${tests[*]}|cli_par2_check)$")
ctest --output-on-failure --timeout 900 -j"$(nproc)" -R "$pattern" "$@"
