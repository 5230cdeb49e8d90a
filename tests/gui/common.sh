# Shared by the GUI checks. Every script is called as
#   SCRIPT HALVORINE PNG_PIXEL WORK_DIR [ARGS...]
# and sources this file first.
set -eu

halvorine=$1
png_pixel=$2
work=$3
shift 3

rm -rf "$work"
mkdir -p "$work"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# expect_size FILE WIDTH HEIGHT
expect_size() {
  got=$("$png_pixel" "$1" size) || fail "cannot read $1"
  [ "$got" = "$2 $3" ] || fail "$1 is $got, expected $2 $3"
}

# expect_rgb FILE X Y R G B (alpha must be 255)
expect_rgb() {
  got=$("$png_pixel" "$1" "$2" "$3") || fail "cannot sample $1 at $2,$3"
  [ "$got" = "$4 $5 $6 255" ] || fail "$1 at $2,$3 is '$got', expected '$4 $5 $6 255'"
}

# run_screenshot FILE [OPTIONS...]: a screenshot run that must succeed.
run_screenshot() {
  shot=$1
  shift
  status=0
  "$halvorine" "$@" --screenshot "$shot" >"$work/stdout" 2>"$work/stderr" || status=$?
  [ "$status" -eq 0 ] || { cat "$work/stderr" >&2; fail "exit code $status for $*"; }
  [ -s "$shot" ] || fail "no picture at $shot"
}

# The id of the program's window once it is mapped (GLFW gives it its title).
window_id() {
  xdotool search --sync --name '^Halvorine$' | head -n 1
}

# wait_exit PID SECONDS: 0 when the process ended in time (its status in $exit_status).
wait_exit() {
  n=0
  while kill -0 "$1" 2>/dev/null; do
    n=$((n + 1))
    [ "$n" -le $(($2 * 10)) ] || return 1
    sleep 0.1
  done
  exit_status=0
  wait "$1" || exit_status=$?
  return 0
}
