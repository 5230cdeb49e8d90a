# The demonstration window renders at its full size with the title bar's blue
# header and the light status bar.
. "$(dirname "$0")/common.sh"

shot=$work/shot.png
run_screenshot "$shot" --demo
expect_size "$shot" 1270 890
# Header band, clear of the decorative shapes, the texts and the tabs.
expect_rgb "$shot" 300 20 0 112 193
expect_rgb "$shot" 700 140 0 112 193
# Status bar band, between its left and right texts.
expect_rgb "$shot" 640 884 240 240 240
echo "ok"
