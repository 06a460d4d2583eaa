# e2e scenario (sourced by run-scenario): a package name the code page cannot hold and an expandable library value come back exactly, type and all, through /restore and again through /undo.
reset_delphi
seed_delphi
install_bokarin

kp='HKEY_CURRENT_USER\Software\Borland\Delphi\7.0\Known Packages'
lib='HKEY_CURRENT_USER\Software\Borland\Delphi\7.0\Library'
# reg_utf16 FILE: standard input (UTF-8, LF) as a registry file in the UTF-16 form.
reg_utf16() { { printf '\xff\xfe'; sed 's/$/\r/' | iconv -f UTF-8 -t UTF-16LE; } >"$1"; }
# Both keys as the registry editor exports them.
export_keys() {
    wine regedit /e 'C:\bk-known.reg' "$kp"
    wine regedit /e 'C:\bk-library.reg' "$lib"
    cat "$drive_c/bk-known.reg" "$drive_c/bk-library.reg" >"$1"
}
same_keys() { # same_keys EXPECTED ACTUAL WHEN
    cmp -s "$1" "$2" ||
        fail "the keys differ $3:"$'\n'"$(diff <(iconv -f UTF-16 -t UTF-8 "$1") <(iconv -f UTF-16 -t UTF-8 "$2"))"
}

# Hangul, which code page 936 cannot hold, and %BDS%\Lib as REG_EXPAND_SZ.
reg_utf16 "$drive_c/bk-add.reg" <<REG
Windows Registry Editor Version 5.00

[$kp]
"C:\\\\Pkgs\\\\한글.bpl"="한글 Components"

[$lib]
"Expand Path"=hex(2):25,00,42,00,44,00,53,00,25,00,5c,00,4c,00,69,00,62,00,00,00
REG
wine regedit /s 'C:\bk-add.reg'
reg_query "$d7_key\\Library" /v "Expand Path" | grep -q REG_EXPAND_SZ || fail "the expandable value was not seeded"
export_keys "$drive_c/bk-before.reg"

expect_cli 0 /backup "Delphi 7"
# The package list is saved in the UTF-16 form, the library (which the code page holds) as
# REGEDIT4, the expandable value as hex(2).
[ "$(head -c 2 "$backup/7/KnownPackages.reg" | od -An -tx1 | tr -d ' ')" = fffe ] ||
    fail "KnownPackages.reg is not in the UTF-16 form"
head -n1 "$backup/7/SearchPath.reg" | grep -q '^REGEDIT4' || fail "SearchPath.reg is not REGEDIT4"
grep -q '^"Expand Path"=hex(2):25,42,44,53,25,5C,4C,69,62,00' "$backup/7/SearchPath.reg" ||
    fail "the expandable value is not saved as hex(2)"
# /verify reads both forms.
expect_cli 0 /verify "Delphi 7"

# Since the backup: the package renamed, one name as the ANSI interface used to write it, the
# expandable value turned into a plain string.
reg_utf16 "$drive_c/bk-change.reg" <<REG
Windows Registry Editor Version 5.00

[$kp]
"C:\\\\Pkgs\\\\한글.bpl"=-
"C:\\\\Pkgs\\\\??.bpl"="?? Components"
"C:\\\\Pkgs\\\\Łódź ő.bpl"="한국"

[$lib]
"Expand Path"="%BDS%\\\\Lib"
REG
wine regedit /s 'C:\bk-change.reg'
export_keys "$drive_c/bk-changed.reg"

expect_cli 0 /restore "Delphi 7"
expect_output "执行任务完成！"
export_keys "$drive_c/bk-restored.reg"
same_keys "$drive_c/bk-before.reg" "$drive_c/bk-restored.reg" "after /restore"

expect_cli 0 /undo "Delphi 7"
expect_output "执行任务完成！"
export_keys "$drive_c/bk-undone.reg"
same_keys "$drive_c/bk-changed.reg" "$drive_c/bk-undone.reg" "after /undo"
