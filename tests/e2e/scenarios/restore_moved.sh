# e2e scenario (sourced by run-scenario): a restore after the installation moved imports the rewritten paths and brings files back.
backup_delphi7_in_window
close_bokarin

# The installation now lives in C:\Delphi7; a package was registered since, the search
# path was changed, and package files are gone (also one of the system folder).
mv "$d7" "$drive_c/Delphi7"
wine reg add "$d7_key" /v App /d 'C:\Delphi7\Bin\delphi32.exe' /f >/dev/null
wine reg add "$d7_key\Known Packages" /v 'C:\Delphi7\Projects\Bpl\Extra.bpl' /d Extra /f >/dev/null
wine reg add "$d7_key\Library" /v 'Search Path' /d 'C:\Elsewhere' /f >/dev/null
rm "$drive_c/Delphi7/Projects/Bpl/SynEdit_R7.bpl" "$drive_c/Delphi7/Projects/Bpl/VirtualTreesD7D.bpl"
rm "$drive_c/windows/syswow64/vcl70.bpl"

# The same program folder, so the backup of the first run is there.
wine "C:\\bk-e2e\\$scenario\\Bokarin.exe" &
bokarin_pid=$!
wait_main
drive tick 0
run_command restore
known() { reg_query "$d7_key\Known Packages"; }
moved_package() { known | grep -qF 'C:\Delphi7\Projects\Bpl\VirtualTreesD7D.bpl'; }
eventually moved_package || fail "Known Packages not rewritten to the new root:"$'\n'"$(known)"
! known | grep -q 'Extra.bpl' || fail "the package registered after the backup is still there"
! known | grep -qF 'Program Files (x86)\Borland' || fail "an old root is left in Known Packages"
library_back() { reg_query "$d7_key\Library" /v 'Search Path' | grep -qF 'VirtualTrees\Source'; }
eventually library_back || fail "the Library values are not back"
expect_files "$drive_c/Delphi7/Projects/Bpl" SynEdit_R7.bpl VirtualTreesD7D.bpl VirtualTreesD7R.bpl
expect_files "$drive_c/windows/syswow64" vcl70.bpl
close_bokarin
