# e2e scenario (sourced by run-scenario): /diff shows what a restore would change; /restore then /undo leaves keys and files as they were; a restore that changes nothing writes no package file.
reset_delphi
seed_delphi
install_bokarin
expect_cli 0 /backup "Delphi 7"

read_delphi7_folders
bpl_dir="$d7/Projects/Bpl"

# Since the backup: a package added (registered, its file built) and one deleted (unregistered,
# its file gone).
wine reg add "$d7_key\\Known Packages" /v "$bpl_win\\Extra.bpl" /d "Extra package" /f >/dev/null
printf 'MZ extra package' >"$bpl_dir/Extra.bpl"
wine reg delete "$d7_key\\Known Packages" /v "$bpl_win\\VirtualTreesD7D.bpl" /f >/dev/null
rm "$bpl_dir/VirtualTreesD7D.bpl"

expect_cli 0 /diff "Delphi 7"
# The restore would drop the added package from the list and put the deleted one back, list
# entry and file; the unchanged packages and the system folder are not mentioned.
expect_output "  注册包 删除 $bpl_win\\Extra.bpl"
expect_output "  注册包 添加 $bpl_win\\VirtualTreesD7D.bpl = \"Virtual Treeview\""
expect_output "  文件 添加 VirtualTreesD7D.bpl（"
expect_output "系统文件夹：还原不会更改任何内容"
[ "$(wc -l <<<"$cli_out")" = 5 ] || fail "/diff shows more than the changes:"$'\n'"$cli_out"
echo "--- /diff \"Delphi 7\" printed:"
echo "$cli_out"
echo "---"

# What the restore will change, as it is now.
export_keys() { # export_keys FILE: both keys as the registry editor exports them
    wine regedit /e 'C:\bk-known.reg' "HKEY_CURRENT_USER\\${d7_key#HKCU\\}\\Known Packages"
    wine regedit /e 'C:\bk-library.reg' "HKEY_CURRENT_USER\\${d7_key#HKCU\\}\\Library"
    cat "$drive_c/bk-known.reg" "$drive_c/bk-library.reg" >"$1"
}
hash_files() { (cd "$bpl_dir" && sha256sum -- *; cd "$drive_c/windows/syswow64" && sha256sum -- *.bpl); }
export_keys "$drive_c/bk-before.reg"
hash_files >"$drive_c/bk-before.sha"

expect_cli 0 /restore "Delphi 7"
expect_output "执行任务完成！"
expect_files "$bpl_dir" VirtualTreesD7D.bpl
reg_query "$d7_key\\Known Packages" | grep -qF 'VirtualTreesD7D.bpl' || fail "the package list is not restored"
! reg_query "$d7_key\\Known Packages" | grep -qF 'Extra.bpl' || fail "Extra.bpl is still registered"
expect_files "$backup/7/Undo" KnownPackages.reg SearchPath.reg Added.txt
grep -qx 'VirtualTreesD7D.bpl' <(tr -d '\r' <"$backup/7/Undo/Added.txt") || fail "Added.txt lacks the added file"
# It replaced no file: the set holds none.
[ ! -e "$backup/7/Undo/Bpl.dat" ] && [ ! -e "$backup/7/Undo/PackageFolder" ] ||
    fail "the undo set holds package files the restore did not replace"

expect_cli 0 /undo "Delphi 7"
expect_output "执行任务完成！"
expect_cli 0 /diff "Delphi 7"
expect_output "  文件 添加 VirtualTreesD7D.bpl（"
export_keys "$drive_c/bk-after.reg"
hash_files >"$drive_c/bk-after.sha"
cmp -s "$drive_c/bk-before.reg" "$drive_c/bk-after.reg" ||
    fail "the keys differ after /undo:"$'\n'"$(diff <(iconv -f UTF-16 -t UTF-8 "$drive_c/bk-before.reg") <(iconv -f UTF-16 -t UTF-8 "$drive_c/bk-after.reg"))"
cmp -s "$drive_c/bk-before.sha" "$drive_c/bk-after.sha" ||
    fail "the files differ after /undo:"$'\n'"$(diff "$drive_c/bk-before.sha" "$drive_c/bk-after.sha")"

log=$(tr -d '\r' <"$backup/Bokarin.log")
for step in '| diff | Delphi 7 |' '| restore | Delphi 7 | .*Undo\\ | ' '| restore | Delphi 7 | Regedit.exe /s ' \
    '| restore | Delphi 7 | .*Bpl.dat | ' '| restore | System32 | .*System32Bpl.dat | ' \
    '| undo | Delphi 7 | .*Undo\\ | ' '| undo | System32 | .*Undo\\ | '; do
    grep -q -- "$step" <<<"$log" || fail "no log line '$step':"$'\n'"$log"
done

# A restore over an installation that is as its backup writes no package file (each keeps its
# inode and time) and its undo set holds none.
expect_cli 0 /restore "Delphi 7"
file_ids() { (cd "$bpl_dir" && stat -c '%n %i %Y' -- *.bpl; cd "$drive_c/windows/syswow64" && stat -c '%n %i %Y' -- *.bpl); }
file_ids >"$drive_c/bk-ids-before"
expect_cli 0 /restore "Delphi 7"
file_ids | cmp -s - "$drive_c/bk-ids-before" ||
    fail "a restore that changes nothing wrote package files:"$'\n'"$(file_ids | diff "$drive_c/bk-ids-before" -)"
for none in 7/Undo/Bpl.dat 7/Undo/PackageFolder Undo/Bpl.dat Undo/PackageFolder; do
    [ ! -e "$backup/$none" ] || fail "the undo set of a restore that changes nothing holds $none"
done
