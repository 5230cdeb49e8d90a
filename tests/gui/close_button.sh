# The title bar's close button ends the program when nothing is queued, and is
# refused while operations are queued (the exit confirmation opens instead).
. "$(dirname "$0")/common.sh"

"$halvorine" --demo >"$work/plain.out" 2>&1 &
pid=$!
win=$(window_id)
sleep 0.5
# The close button is the rightmost 28 x 28 square of the title bar.
xdotool mousemove --window "$win" 1256 17 click 1
wait_exit "$pid" 10 || { kill "$pid"; fail "the window did not close"; }
[ "$exit_status" -eq 0 ] || fail "exit code $exit_status after closing"

"$halvorine" --demo --view pending >"$work/queued.out" 2>&1 &
pid=$!
win=$(window_id)
sleep 0.5
xdotool mousemove --window "$win" 1256 17 click 1
if wait_exit "$pid" 2; then
  fail "closed with operations queued (exit code $exit_status)"
fi
kill "$pid"
wait "$pid" 2>/dev/null || true
echo "ok"
