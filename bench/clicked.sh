#!/usr/bin/env bash
# Times one run as a user starts it: COMMAND (user_bench or floor_window,
# under Wine) prepares a window and writes READY; then the pointer moves to
# the button, rests, and a real X click (xdotool) presses it; with "away"
# the pointer leaves the window right after the click, with "rest" it stays.
# Prints "seconds=<s>": from the click to the last write of LAST_FILE (its
# modification time), once COMMAND has ended well.
#
#   bench/clicked.sh rest|away READY LAST_FILE COMMAND...
set -euo pipefail
pointer=$1 ready=$2 last=$3
shift 3
rm -f "$ready"
"$@" &
driver=$!
for _ in $(seq 1200); do
    [ -s "$ready" ] && break
    kill -0 "$driver" 2>/dev/null || break
    sleep 0.05
done
[ -s "$ready" ] || { echo "clicked.sh: no READY from $*" >&2; wait "$driver"; exit 1; }
read -r x y away_x away_y <"$ready"
# xdotool runs where Wine, its server and the display run (pinned by the caller).
xdo=(${XDOTOOL_PIN:-} xdotool)
"${xdo[@]}" mousemove --sync "$x" "$y"
sleep 0.5
if [ "$pointer" = away ]; then
    clicked=$(date +%s.%N)
    "${xdo[@]}" click 1 mousemove "$away_x" "$away_y"
else
    clicked=$(date +%s.%N)
    "${xdo[@]}" click 1
fi
status=0
wait "$driver" || status=$?
[ "$status" -eq 0 ] || { echo "clicked.sh: $* ended with $status" >&2; exit 1; }
written=$(stat -c %.9Y "$last")
python3 -c "import sys; print(f'seconds={float(sys.argv[2]) - float(sys.argv[1]):.4f}')" "$clicked" "$written"
