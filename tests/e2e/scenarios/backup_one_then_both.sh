# e2e scenario (sourced by run-scenario): backing up one ticked installation, then another, writes their files.
backup_delphi7_in_window
expect_files "$backup/7" KnownPackages.reg SearchPath.reg Config.dat Bpl.dat
expect_files "$backup" System32Bpl.dat
[ ! -e "$backup/15.0" ] || fail "Delphi XE was backed up without its tick"
grep -qF 'Path=C:\Program Files (x86)\Borland\Delphi7\' "$backup/7/Config.dat" ||
    fail "Config.dat: $(cat "$backup/7/Config.dat")"
grep -qi '^\[-HKEY_CURRENT_USER\\Software\\Borland\\Delphi\\7.0\\Known Packages\]' \
    "$backup/7/KnownPackages.reg" || fail "KnownPackages.reg has no deletion line"
grep -q 'VirtualTreesD7D.bpl' "$backup/7/KnownPackages.reg" || fail "KnownPackages.reg lacks a package"
grep -q '"Search Path"=' "$backup/7/SearchPath.reg" || fail "SearchPath.reg lacks the search path"
archive_ok "$backup/7/Bpl.dat"
archive_ok "$backup/System32Bpl.dat"
[ "$(archive_names "$backup/7/Bpl.dat")" = "SynEditDesign7.bpl SynEdit_R7.bpl VirtualTreesD7D.bpl VirtualTreesD7R.bpl " ] ||
    fail "Bpl.dat holds: $(archive_names "$backup/7/Bpl.dat")"
[ "$(archive_names "$backup/System32Bpl.dat")" = "dbrtl70.bpl rtl70.bpl vcl70.bpl " ] ||
    fail "System32Bpl.dat holds: $(archive_names "$backup/System32Bpl.dat")"

drive tick 1
run_command backup
expect_files "$backup/15.0" KnownPackages.reg SearchPath.reg Config.dat Bpl.dat
archive_ok "$backup/15.0/Bpl.dat"
[ "$(archive_names "$backup/15.0/Bpl.dat")" = "JclVcl150.bpl JvCore150.bpl JvCoreDesign150.bpl " ] ||
    fail "XE's Bpl.dat holds: $(archive_names "$backup/15.0/Bpl.dat")"
close_bokarin
