# An extension other than png or bmp fails with the save error and code 1,
# and an existing file of that name is left exactly as it was.
. "$(dirname "$0")/common.sh"

shot=$work/keep.jpg
printf 'precious bytes\n' >"$shot"
cp "$shot" "$work/expected"
status=0
"$halvorine" --demo --screenshot "$shot" >"$work/stdout" 2>"$work/stderr" || status=$?
[ "$status" -eq 1 ] || fail "exit code $status, expected 1"
grep -q '^Falha ao salvar a imagem: ' "$work/stderr" || { cat "$work/stderr" >&2; fail "no save error on stderr"; }
cmp -s "$shot" "$work/expected" || fail "the existing file was changed"

status=0
"$halvorine" --demo --screenshot "$work/noextension" >/dev/null 2>"$work/stderr" || status=$?
[ "$status" -eq 1 ] || fail "exit code $status without extension, expected 1"
[ ! -e "$work/noextension" ] || fail "a file was created without extension"
echo "ok"
