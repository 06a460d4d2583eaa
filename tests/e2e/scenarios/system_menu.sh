# e2e scenario (sourced by run-scenario): the system menu's items undo the last restore, open the backup folder and show the log.
reset_delphi
seed_delphi
start_bokarin
wait_main
bpl_dir="$d7/Projects/Bpl"

# No command has run: no log to show.
drive sysmenu log
drive box no-log ok 30

drive tick 0
run_command backup
drive sysmenu log
drive wait-title Bokarin.log 60
drive close-title Bokarin.log
drive sysmenu folder
drive wait-title Backup 60
drive close-title Backup

# Nothing restored yet: nothing to undo.
drive sysmenu undo
closing=$(box_text 60)
grep -qF 'Delphi 7：没有可撤销的还原' <<<"$closing" || fail "the undo's closing message:"$'\n'"$closing"

# A restore brings a deleted package file back; the undo takes it away again and puts the
# package list back as it was before the restore.
rm "$bpl_dir/SynEdit_R7.bpl"
wine reg add "$d7_key\\Known Packages" /v 'C:\Extra.bpl' /d Extra /f >/dev/null
run_command restore
expect_files "$bpl_dir" SynEdit_R7.bpl
extra_gone() { ! reg_query "$d7_key\\Known Packages" | grep -qF 'Extra.bpl'; }
eventually extra_gone || fail "the restore's import did not run"
drive sysmenu undo
# The undo says which restore it put back: when that one was made.
closing=$(box_text 60)
grep -qx '执行任务完成！' <<<"$closing" || fail "the undo's closing message:"$'\n'"$closing"
grep -qE '^已撤销 [0-9-]+ [0-9:]+ 的还原$' <<<"$closing" || fail "the undo does not say when:"$'\n'"$closing"
[ ! -e "$bpl_dir/SynEdit_R7.bpl" ] || fail "the undo left the file the restore added"
reg_query "$d7_key\\Known Packages" | grep -qF 'C:\Extra.bpl' || fail "the undo did not bring the package list back"
expect_state "backup enabled"
close_bokarin

log=$(tr -d '\r' <"$backup/Bokarin.log")
grep -q '| undo | Delphi 7 | .*Undo\\ | ' <<<"$log" || fail "no undo line in the log:"$'\n'"$log"
grep -q '| restore | Delphi 7 | ' <<<"$log" || fail "no restore line in the log"
