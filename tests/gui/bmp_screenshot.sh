# An upper-case .BMP extension writes a BMP over an existing file.
. "$(dirname "$0")/common.sh"

shot=$work/SHOT.BMP
printf 'old contents' >"$shot"
run_screenshot "$shot" --demo
[ "$(head -c 2 "$shot")" = "BM" ] || fail "$shot is not a BMP"
expect_size "$shot" 1270 890
expect_rgb "$shot" 300 20 0 112 193
echo "ok"
