# e2e scenario (sourced by run-scenario): two restores of two installations at different times, then /undo: only the last command's changes are undone, and the output says when that restore was made.
reset_delphi
seed_delphi
install_bokarin
expect_cli 0 /backup
read_delphi7_folders

# The first restore brings back a package of Delphi XE, the second one of Delphi 7.
xe_victim=$(cd "$xe_bpl" && ls -- *.bpl | head -n1)
d7_victim=$(cd "$bpl" && ls -- *.bpl | head -n1)
rm "$xe_bpl/$xe_victim"
expect_cli 0 /restore "Delphi XE"
expect_files "$xe_bpl" "$xe_victim"
sleep 2
rm "$bpl/$d7_victim"
expect_cli 0 /restore "Delphi 7"
expect_files "$bpl" "$d7_victim"
made=$(tr -d '\r' <"$backup/LastRestore.ini" | sed -n 's/^Made=//p')
[ -n "$made" ] || fail "no time of the last restore in LastRestore.ini"

expect_cli 0 /undo
expect_output "已撤销 $made 的还原"
[ ! -e "$bpl/$d7_victim" ] || fail "the last restore (Delphi 7) was not undone"
expect_files "$xe_bpl" "$xe_victim"
echo "--- /undo printed:"
echo "$cli_out"
echo "---"

# Delphi XE's set is an earlier command's: not undone, by name either; nothing is left to undo.
expect_cli 2 /undo "Delphi XE"
expect_output "没有可撤销的还原：Delphi XE"
expect_files "$xe_bpl" "$xe_victim"
expect_cli 2 /undo
