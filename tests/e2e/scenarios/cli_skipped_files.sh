# e2e scenario (sourced by run-scenario): a package held open during a command-line backup makes it exit 1, naming the file in its output and in the log with the reason.
reset_delphi
seed_delphi
install_bokarin
read_delphi7_folders
pkg=$(cd "$bpl" && ls -- *.bpl | LC_ALL=C sort | head -n1)
[ -n "$pkg" ] || fail "no package in $bpl_win"

lock_file "$bpl_win\\$pkg"
expect_cli 1 /backup "Delphi 7"
unlock_file
expect_output "执行任务未全部完成！"
expect_output "$bpl_win\\$pkg（无法读取"
expect_files "$backup/7" KnownPackages.reg SearchPath.reg Config.dat Bpl.dat
grep -q "| backup | Delphi 7 | .*Bpl.dat | 未全部完成，.*跳过：$(sed 's/[\\.]/\\&/g' <<<"$bpl_win\\$pkg")（无法读取" \
    <(tr -d '\r' <"$backup/Bokarin.log") || fail "the log does not name the skipped file:"$'\n'"$(cat "$backup/Bokarin.log")"

# Unlocked, the next backup is complete: exit 0.
expect_cli 0 /backup "Delphi 7"
expect_output "执行任务完成！"
