# Without a display the window cannot open: "Error: " and code 1.
. "$(dirname "$0")/common.sh"

status=0
env -u DISPLAY -u WAYLAND_DISPLAY "$halvorine" --demo >"$work/stdout" 2>"$work/stderr" || status=$?
[ "$status" -eq 1 ] || fail "exit code $status, expected 1"
grep -q '^Error: ' "$work/stderr" || { cat "$work/stderr" >&2; fail "no 'Error: ' line on stderr"; }
echo "ok"
