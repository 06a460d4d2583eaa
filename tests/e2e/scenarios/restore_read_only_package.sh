# e2e scenario (sourced by run-scenario): a read-only package at the destination of a restore is named in the closing message, which says the work is incomplete.
reset_delphi
seed_delphi
read_delphi7_folders
pkg=$(cd "$bpl" && ls -- *.bpl | head -n1)
[ -n "$pkg" ] || fail "no package in $bpl"

start_bokarin
wait_main
drive tick 0
run_command backup

printf 'the package as the user has it now' >"$bpl/$pkg"
wine attrib +r "$bpl_win\\$pkg" >/dev/null
drive click restore
drive box restore-error ok 60
closing=$(box_text)
echo "$closing"
grep -qx 'title 提示' <<<"$closing" || fail "closing box title: $closing"
grep -q '^执行任务未全部完成！' <<<"$closing" || fail "not said to be incomplete: $closing"
grep -qF "$bpl_win\\$pkg（无法替换" <<<"$closing" || fail "the read-only package is not named: $closing"
expect_state "backup enabled"
[ "$(cat "$bpl/$pkg")" = 'the package as the user has it now' ] || fail "the read-only package was replaced"
close_bokarin
wine attrib -r "$bpl_win\\$pkg" >/dev/null
