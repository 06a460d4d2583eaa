# e2e scenario (sourced by run-scenario): a registry editor that answers 0 without importing anything (a stand-in put in its place) makes a restore end with a message naming the key, in the window and with exit code 1 on the command line, never the plain completion message.
reset_delphi
seed_delphi
install_bokarin
expect_cli 0 /backup "Delphi 7"
# Since the backup a package was dropped from the list: a restore has to put it back.
wine reg delete "$d7_key\\Known Packages" /v "$(reg_query "$d7_key\\Known Packages" | sed -n 's/^ *\(.*\.bpl\) *REG_SZ.*/\1/Ip' | head -n1)" /f >/dev/null

editor=$drive_c/windows/regedit.exe
cp "$editor" "$drive_c/bk-regedit.saved"
put_editor_back() { cp "$drive_c/bk-regedit.saved" "$editor"; }
trap 'put_editor_back; cleanup' EXIT
cp "$(dirname "$driver")/fake_regedit.exe" "$editor"

expect_cli 1 /restore "Delphi 7"
expect_output "执行任务未全部完成！"
grep -qiF "注册表导入失败：HKEY_CURRENT_USER\\Software\\Borland\\Delphi\\7.0\\Known Packages" <<<"$cli_out" ||
    fail "the failed import is not named:"$'\n'"$cli_out"
echo "--- /restore \"Delphi 7\" with a registry editor that imports nothing printed:"
echo "$cli_out"
echo "---"

reopen_bokarin
drive tick 0
restore_in_window
text=$(box_text 180)
echo "$text"
grep -qiF "注册表导入失败：HKEY_CURRENT_USER\\Software\\Borland\\Delphi\\7.0\\Known Packages" <<<"$text" ||
    fail "the window's closing message does not name the key:"$'\n'"$text"
! grep -qx "执行任务完成！" <<<"$text" || fail "the window says done"
close_bokarin
put_editor_back
