# e2e scenario (sourced by run-scenario): a second backup updates the archive, keeping entries of deleted packages.
backup_delphi7_in_window
# Rebuild one package (newer), add one, delete one; then back up again.
echo "rebuilt" >"$d7/Projects/Bpl/SynEdit_R7.bpl"
touch -d "@$(($(date +%s) + 120))" "$d7/Projects/Bpl/SynEdit_R7.bpl"
echo "new package" >"$d7/Projects/Bpl/JvCore7.bpl"
deleted=$(unzip -p "$backup/7/Bpl.dat" VirtualTreesD7R.bpl | md5sum)
rm "$d7/Projects/Bpl/VirtualTreesD7R.bpl"
run_command backup
archive_ok "$backup/7/Bpl.dat"
[ "$(archive_names "$backup/7/Bpl.dat")" = "JvCore7.bpl SynEditDesign7.bpl SynEdit_R7.bpl VirtualTreesD7D.bpl VirtualTreesD7R.bpl " ] ||
    fail "updated Bpl.dat holds: $(archive_names "$backup/7/Bpl.dat")"
[ "$(unzip -p "$backup/7/Bpl.dat" SynEdit_R7.bpl)" = rebuilt ] || fail "the rebuilt package was not replaced"
[ "$(unzip -p "$backup/7/Bpl.dat" VirtualTreesD7R.bpl | md5sum)" = "$deleted" ] ||
    fail "the entry of the deleted package changed"
close_bokarin
