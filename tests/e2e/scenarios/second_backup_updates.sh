# e2e scenario (sourced by run-scenario): an unchanged second backup leaves the set untouched; a changed one updates the archive, keeping entries of deleted packages.
backup_delphi7_in_window
# Nothing changed: the second backup leaves every file of the set as it was (time, size, inode).
set_state() { (cd "$backup/7" && find . -maxdepth 1 -type f -printf '%p %T@ %s %i\n' | LC_ALL=C sort); }
before=$(set_state)
[ -n "$before" ] || fail "the first backup wrote nothing"
sleep 1 # a rewrite within the same second would show in the inode only
run_command backup
[ "$(set_state)" = "$before" ] ||
    fail "an unchanged backup rewrote its set:"$'\n'"$(diff <(echo "$before") <(set_state))"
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
