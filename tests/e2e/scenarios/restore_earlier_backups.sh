# e2e scenario (sourced by run-scenario): backups of Delphi 7, 2007, 2010 and XE in the folders earlier releases named them ("7", "11.0", "14.0", "15.0") restore into the package folders the IDEs use.
reset_delphi
seed_delphi
pf='C:\Program Files (x86)'
# Delphi 2007 and 2010 as their installers register them.
register_bds() { # register_bds KEY ROOT PRODUCT_VERSION
    wine reg add "HKCU\\$1" /v App /d "$2\\bin\\bds.exe" /f >/dev/null
    wine reg add "HKCU\\$1" /v ProductVersion /d "$3" /f >/dev/null
    wine reg add "HKCU\\$1\\Library" /v 'Package DPL Output' /d '$(BDSCOMMONDIR)\Bpl' /f >/dev/null
}
register_bds 'Software\Borland\BDS\5.0' "$pf\\CodeGear\\RAD Studio\\5.0" 11.0
register_bds 'Software\CodeGear\BDS\7.0' "$pf\\Embarcadero\\RAD Studio\\7.0" 14.0

start_bokarin
wait_main
expect_state "entries 6"
for line in "entry 0 \[ \] Delphi 7" "entry 1 \[ \] Delphi 2007" "entry 2 \[ \] Delphi 2010" \
    "entry 3 \[ \] Delphi XE" "entry 4 \[ \] Delphi 12 Athens" "entry 5 \[ \] Delphi 13 Florence"; do
    expect_state "$line"
done

# A version's backup as an earlier release left it: the root in Config.dat, the package list
# with its deletion line, the library values, and the packages in Bpl.dat (written here by
# Info-ZIP zip: what is under test is where the folders are found, not the archive engine).
crlf() { printf '%s\r\n' "$@"; }
old_backup() { # old_backup VERSION KEY ROOT WINDOWS_FOLDER FOLDER PACKAGE
    local version=$1 key=$2 root=$3 wfolder=$4 folder=$5 package=$6 saved
    local reg_folder=${wfolder//\\/\\\\}
    mkdir -p "$backup/$version"
    saved=$app_dir/earlier/$version
    mkdir -p "$saved"
    head -c 30000 /dev/urandom >"$saved/$package"
    (cd "$saved" && zip -qX "$backup/$version/Bpl.dat" "$package")
    crlf '[RootPath]' "Path=$root\\" >"$backup/$version/Config.dat"
    crlf REGEDIT4 '' "[-HKEY_CURRENT_USER\\$key\\Known Packages]" '' \
        "[HKEY_CURRENT_USER\\$key\\Known Packages]" "\"$reg_folder\\\\$package\"=\"Earlier suite\"" \
        '' >"$backup/$version/KnownPackages.reg"
    crlf REGEDIT4 '' "[HKEY_CURRENT_USER\\$key\\Library]" \
        "\"Search Path\"=\"C:\\\\Components\\\\$version\"" '' >"$backup/$version/SearchPath.reg"
    rm -f "$folder/$package"
}
docs='C:\users\Public\Documents'
old_backup 7 'Software\Borland\Delphi\7.0' "$pf\\Borland\\Delphi7" \
    "$pf\\Borland\\Delphi7\\Projects\\Bpl" "$d7/Projects/Bpl" Earlier7.bpl
old_backup 11.0 'Software\Borland\BDS\5.0' "$pf\\CodeGear\\RAD Studio\\5.0" \
    "$docs\\RAD Studio\\5.0\\Bpl" "$public_docs/RAD Studio/5.0/Bpl" Earlier2007.bpl
old_backup 14.0 'Software\CodeGear\BDS\7.0' "$pf\\Embarcadero\\RAD Studio\\7.0" \
    "$docs\\RAD Studio\\7.0\\Bpl" "$public_docs/RAD Studio/7.0/Bpl" Earlier2010.bpl
old_backup 15.0 'Software\Embarcadero\BDS\8.0' "$pf\\Embarcadero\\RAD Studio\\8.0" \
    "$docs\\RAD Studio\\8.0\\Bpl" "$xe_bpl" EarlierXE.bpl

for entry in 0 1 2 3; do drive tick $entry; done
run_command restore
for pair in "7|$d7/Projects/Bpl|Earlier7.bpl" "11.0|$public_docs/RAD Studio/5.0/Bpl|Earlier2007.bpl" \
    "14.0|$public_docs/RAD Studio/7.0/Bpl|Earlier2010.bpl" "15.0|$xe_bpl|EarlierXE.bpl"; do
    IFS='|' read -r version folder package <<<"$pair"
    cmp -s "$folder/$package" "$app_dir/earlier/$version/$package" ||
        fail "$package of backup $version did not come back into $folder"
done
known_2010() { reg_query 'HKCU\Software\CodeGear\BDS\7.0\Known Packages' | grep -qF 'Earlier2010.bpl'; }
eventually known_2010 || fail "Delphi 2010's package list was not imported"
library_2007() { reg_query 'HKCU\Software\Borland\BDS\5.0\Library' | grep -qF 'C:\Components\11.0'; }
eventually library_2007 || fail "Delphi 2007's library values were not imported"
close_bokarin
