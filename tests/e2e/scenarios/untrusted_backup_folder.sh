# e2e scenario (sourced by run-scenario): anyone may write the backup folder, and Bokarin.com runs elevated: a registry file naming a foreign key, an archive planting other files or subfolders in the system folder, a package folder spelled around the Windows folder and an undo record naming the system folder are each refused, named, and exit 1, the foreign key, the system folder and the user's files left byte-identical.
reset_delphi
seed_delphi
install_bokarin
cp "$build/Bokarin.com" "$app_dir/"
read_delphi7_folders
sys="$drive_c/windows/syswow64"
run_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Run'

com 0 /backup "Delphi 7"
cp "$backup/7/SearchPath.reg" "$app_dir/SearchPath.saved"
cp "$backup/7/KnownPackages.reg" "$app_dir/KnownPackages.saved"
cp "$backup/System32Bpl.dat" "$app_dir/System32Bpl.saved"

# What must not change: Delphi XE's package list, the Run key, the system folder, Delphi 7's
# own packages.
snapshot() { # snapshot FILE
    wine regedit /e 'C:\bk-xe.reg' "HKEY_CURRENT_USER\\${xe_key#HKCU\\}\\Known Packages"
    { iconv -f UTF-16 -t UTF-8 "$drive_c/bk-xe.reg"; reg_query "$run_key"; tree_sums "$sys"; tree_sums "$bpl"; } >"$1"
}
same_as_before() { # same_as_before WHAT
    snapshot "$drive_c/bk-after.txt"
    cmp -s "$drive_c/bk-before.txt" "$drive_c/bk-after.txt" ||
        fail "$1 changed what it must not:"$'\n'"$(diff "$drive_c/bk-before.txt" "$drive_c/bk-after.txt")"
}
snapshot "$drive_c/bk-before.txt"
grep -q 'Known Packages' "$drive_c/bk-before.txt" || fail "no Delphi XE package list to guard"

# 1. Registry files: a block of another hive appended to the library's file, the deletion of
# Delphi XE's list appended to Delphi 7's package list. Neither file is imported at all.
printf '\r\n[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Run]\r\n"BokarinPlanted"="C:\\\\planted.exe"\r\n' \
    >>"$backup/7/SearchPath.reg"
printf '\r\n[-HKEY_CURRENT_USER\\Software\\Embarcadero\\BDS\\8.0\\Known Packages]\r\n' >>"$backup/7/KnownPackages.reg"
com 1 /verify "Delphi 7"
grep -qF '含有不属于它的注册表项，还原时不会导入：' <<<"$com_out" || fail "/verify calls the files good:"$'\n'"$com_out"
grep -qF 'HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Run' <<<"$com_out" || fail "/verify does not name the key:"$'\n'"$com_out"
com 1 /restore "Delphi 7"
grep -qF 'SearchPath.reg”含有不属于它的注册表项，未导入：' <<<"$com_out" || fail "the restore does not name the library file:"$'\n'"$com_out"
grep -qF '删除注册表项“HKEY_CURRENT_USER\Software\Embarcadero\BDS\8.0\Known Packages”' <<<"$com_out" ||
    fail "the restore does not name the deleted key:"$'\n'"$com_out"
! reg_query "$run_key" | grep -q BokarinPlanted || fail "the foreign value was imported"
same_as_before "a registry file naming a foreign key"
cp "$app_dir/SearchPath.saved" "$backup/7/SearchPath.reg"
cp "$app_dir/KnownPackages.saved" "$backup/7/KnownPackages.reg"

# 2. Archives: entries that are no plain package name, into the system folder.
python3 - "$backup/System32Bpl.dat" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "a") as archive:
    archive.writestr("planted.dll", b"MZ planted")
    archive.writestr("sub/deeper/x.exe", b"MZ deeper")
    archive.writestr("../escaped.bpl", b"MZ escaped")
PY
com 1 /restore "Delphi 7"
for name in 'planted.dll' 'sub\deeper\x.exe' '..\escaped.bpl'; do
    grep -qF "$name（不是该文件夹的包文件名，未写入）" <<<"$com_out" || fail "the restore does not name $name:"$'\n'"$com_out"
done
[ ! -e "$sys/planted.dll" ] && [ ! -e "$sys/sub" ] && [ ! -e "$drive_c/windows/escaped.bpl" ] ||
    fail "an entry was written"
same_as_before "an archive planting files"
cp "$app_dir/System32Bpl.saved" "$backup/System32Bpl.dat"

# 4. A package folder spelled around the Windows folder is the Windows folder: set here and in
# the backup's library, whose setting the restore puts its files under.
lib_key="$d7_key\\Library"
dpl=$(reg_string "$lib_key" 'Package DPL Output')
wine reg add "$lib_key" /v 'Package DPL Output' /d 'C:\windows.\syswow64' /f >/dev/null
sed -i 's/^"Package DPL Output"=.*/"Package DPL Output"="C:\\\\windows.\\\\syswow64"\r/' "$backup/7/SearchPath.reg"
grep -qF '"Package DPL Output"="C:\\windows.\\syswow64"' "$backup/7/SearchPath.reg" ||
    fail "the backup's library names no such folder:"$'\n'"$(cat "$backup/7/SearchPath.reg")"
com 1 /restore "Delphi 7"
grep -qF '的包文件夹在Windows文件夹内（“C:\windows.\syswow64' <<<"$com_out" ||
    fail "the folder is not judged as Windows uses it:"$'\n'"$com_out"
wine reg add "$lib_key" /v 'Package DPL Output' /d "$dpl" /f >/dev/null
cp "$app_dir/SearchPath.saved" "$backup/7/SearchPath.reg"
same_as_before "a package folder inside Windows"

# 3. An undo record edited to name the system folder, with one of its packages as added.
com 0 /restore "Delphi 7"
victim=$(cd "$sys" && ls -- *.bpl | head -n1)
[ -n "$victim" ] || fail "no package in the system folder"
sed -i 's/^PackageFolder=.*/PackageFolder=C:\\windows\\syswow64\\/' "$backup/7/Undo/Undo.ini"
printf '%s\r\n' "$victim" >"$backup/7/Undo/Added.txt"
# The record was kept over the refused restores above: /force.
com 1 /undo "Delphi 7" /force
grep -qF '撤销信息记录的包文件夹（“C:\windows\syswow64\”）' <<<"$com_out" || fail "the undo does not name the folder:"$'\n'"$com_out"
[ -e "$sys/$victim" ] || fail "the undo deleted $victim from the system folder"
same_as_before "an undo record naming the system folder"
