# The borderless window moves when its title bar is dragged and grows when its
# bottom-right corner is dragged; the left edge stops at the minimum width.
. "$(dirname "$0")/common.sh"

"$halvorine" --demo >"$work/out" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
win=$(window_id)
sleep 0.5

geometry() {
  eval "$(xdotool getwindowgeometry --shell "$win")"
}

# drag X Y DX DY: press at (X, Y) on the screen, move by (DX, DY) in steps, release.
drag() {
  xdotool mousemove "$1" "$2" mousedown 1
  sleep 0.2
  for i in 1 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove $(($1 + $3 * i / 10)) $(($2 + $4 * i / 10))
    sleep 0.05
  done
  sleep 0.2
  xdotool mouseup 1
  sleep 0.3
}

geometry
x0=$X y0=$Y
drag $((x0 + 400)) $((y0 + 15)) 200 150
geometry
# The move begins where the pointer is once it has travelled a few points
# (the window does not jump to catch up), so the window trails the pointer by
# the first step or two.
dx=$((X - x0)) dy=$((Y - y0))
[ "$dx" -ge 120 ] && [ "$dx" -le 200 ] && [ "$dy" -ge 90 ] && [ "$dy" -le 150 ] ||
  fail "moved by $dx,$dy, expected up to 200,150"
[ "$WIDTH" -eq 1270 ] && [ "$HEIGHT" -eq 890 ] || fail "size changed to ${WIDTH}x$HEIGHT by a move"

x1=$X y1=$Y
drag $((x1 + 1270 - 4)) $((y1 + 890 - 4)) 100 60
geometry
[ "$X" -eq "$x1" ] && [ "$Y" -eq "$y1" ] || fail "the corner resize moved the window to $X,$Y"
[ "$WIDTH" -eq 1370 ] && [ "$HEIGHT" -eq 950 ] || fail "size ${WIDTH}x$HEIGHT, expected 1370x950"

# Half way down, the left edge lies over the action panel, a scroll area of its own.
drag $((x1 + 2)) $((y1 + 400)) 800 0
geometry
[ "$WIDTH" -eq 1060 ] || fail "width $WIDTH after shrinking past the minimum, expected 1060"
[ "$X" -eq $((x1 + 1370 - 1060)) ] || fail "left edge at $X, the right edge must stay put"
echo "ok"
