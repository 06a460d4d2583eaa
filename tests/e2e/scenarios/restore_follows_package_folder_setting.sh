# e2e scenario (sourced by run-scenario): the package folder setting changed after the backup; /diff names the folder the restored setting names, /restore puts the packages there and the setting back, and /undo leaves both folders and the keys as before the restore.
reset_delphi
seed_delphi
install_bokarin
read_delphi7_folders
library_key="$d7_key\\Library"
[ "$(reg_string "$library_key" 'Package DPL Output')" = '$(DELPHI)\Projects\Bpl' ] ||
    fail "the seeded setting is not \$(DELPHI)\\Projects\\Bpl"
expect_cli 0 /backup "Delphi 7"

# Since the backup the IDE builds into another folder, with a package of its own there, and a
# registered package of the old folder lost its file.
other=$drive_c/Components/Other
rm -rf "$drive_c/Components"
mkdir -p "$other"
printf 'MZ built into the other folder' >"$other/OtherOnly.bpl"
wine reg add "$library_key" /v 'Package DPL Output' /d 'C:\Components\Other' /f >/dev/null
rm "$bpl/VirtualTreesD7D.bpl"

expect_cli 0 /diff "Delphi 7"
echo "--- /diff \"Delphi 7\" printed:"
echo "$cli_out"
echo "---"
expect_output "文件 包文件夹 C:\\Components\\Other\\ → $bpl_win\\"
expect_output "文件 添加 VirtualTreesD7D.bpl（"
! grep -qF "缺少文件" <<<"$cli_out" || fail "/diff expects registered packages to lack their files"

snapshot() { # snapshot FILE: both keys as the registry editor exports them, every file of both folders
    wine regedit /e 'C:\bk-known.reg' "HKEY_CURRENT_USER\\${d7_key#HKCU\\}\\Known Packages"
    wine regedit /e 'C:\bk-library.reg' "HKEY_CURRENT_USER\\${library_key#HKCU\\}"
    { cat "$drive_c/bk-known.reg" "$drive_c/bk-library.reg"; tree_sums "$bpl"; tree_sums "$other"; } >"$1"
}
snapshot "$drive_c/bk-before.snap"
expect_cli 0 /restore "Delphi 7"
echo "--- /restore \"Delphi 7\" printed:"
echo "$cli_out"
echo "---"
# The backup's setting is back, the lost package is in the folder it names, nothing went into
# the other folder, and every registered package has its file.
[ "$(reg_string "$library_key" 'Package DPL Output')" = '$(DELPHI)\Projects\Bpl' ] ||
    fail "the setting is not restored: $(reg_string "$library_key" 'Package DPL Output')"
expect_files "$bpl" VirtualTreesD7D.bpl
[ "$(cd "$other" && ls)" = OtherOnly.bpl ] || fail "the restore wrote into the other folder: $(ls "$other")"
! grep -qF "没有文件" <<<"$cli_out" || fail "the restore reports registered packages missing"

expect_cli 0 /undo "Delphi 7"
snapshot "$drive_c/bk-after.snap"
cmp -s "$drive_c/bk-before.snap" "$drive_c/bk-after.snap" ||
    fail "keys or files differ after /undo:"$'\n'"$(diff <(iconv -f UTF-16 -t UTF-8 "$drive_c/bk-before.snap" 2>/dev/null || cat "$drive_c/bk-before.snap") <(iconv -f UTF-16 -t UTF-8 "$drive_c/bk-after.snap" 2>/dev/null || cat "$drive_c/bk-after.snap"))"
rm -rf "$drive_c/Components"
