# A start-up screen renders and the screenshot run ends with code 0, also
# with operations queued (no exit confirmation in screenshot mode).
. "$(dirname "$0")/common.sh"

view=$1
shot=$work/$view.png
run_screenshot "$shot" --demo --view "$view"
expect_size "$shot" 1270 890
echo "ok"
