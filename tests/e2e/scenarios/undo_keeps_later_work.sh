# e2e scenario (sourced by run-scenario): after a restore the user rebuilds a restored package and edits a restored key; /undo refuses (exit 2), changes nothing and names both; /undo /force puts back the state before the restore.
reset_delphi
seed_delphi
install_bokarin
cp "$build/Bokarin.com" "$app_dir/"
com 0 /backup "Delphi 7"
read_delphi7_folders
known_key="$d7_key\\Known Packages"

# Since the backup a package went, list entry and file: the restore brings both back.
wine reg delete "$known_key" /v "$bpl_win\\VirtualTreesD7D.bpl" /f >/dev/null
rm "$bpl/VirtualTreesD7D.bpl"

snapshot() { # snapshot FILE: both keys as the registry editor exports them, every package file
    wine regedit /e 'C:\bk-known.reg' "HKEY_CURRENT_USER\\${known_key#HKCU\\}"
    wine regedit /e 'C:\bk-library.reg' "HKEY_CURRENT_USER\\${d7_key#HKCU\\}\\Library"
    { cat "$drive_c/bk-known.reg" "$drive_c/bk-library.reg"; tree_sums "$bpl"; } >"$1"
}
differs() { diff <(iconv -f UTF-16 -t UTF-8 "$1" 2>/dev/null || cat "$1") <(iconv -f UTF-16 -t UTF-8 "$2" 2>/dev/null || cat "$2"); }
snapshot "$drive_c/bk-before.snap"
com 0 /restore "Delphi 7"
expect_files "$bpl" VirtualTreesD7D.bpl
reg_query "$known_key" | grep -qF 'VirtualTreesD7D.bpl' || fail "the package list is not restored"

# Later work on what the restore wrote: the package rebuilt, another package registered.
printf 'MZ rebuilt after the restore' >"$bpl/VirtualTreesD7D.bpl"
wine reg add "$known_key" /v "$bpl_win\\Later.bpl" /d "Later package" /f >/dev/null
snapshot "$drive_c/bk-later.snap"

com 2 /undo "Delphi 7"
echo "--- /undo \"Delphi 7\" printed:"
echo "$com_out"
echo "---"
# Registry names are not case-sensitive: the catalogue's key spells it "delphi".
for named in "$bpl_win\\VirtualTreesD7D.bpl" "HKEY_CURRENT_USER\\${known_key#HKCU\\}" "/force"; do
    grep -qiF -- "$named" <<<"$com_out" || fail "/undo does not name '$named':"$'\n'"$com_out"
done
snapshot "$drive_c/bk-refused.snap"
cmp -s "$drive_c/bk-later.snap" "$drive_c/bk-refused.snap" ||
    fail "the refused /undo changed keys or files:"$'\n'"$(differs "$drive_c/bk-later.snap" "$drive_c/bk-refused.snap")"

com 0 /undo "Delphi 7" /force
snapshot "$drive_c/bk-after.snap"
cmp -s "$drive_c/bk-before.snap" "$drive_c/bk-after.snap" ||
    fail "keys or files differ from before the restore:"$'\n'"$(differs "$drive_c/bk-before.snap" "$drive_c/bk-after.snap")"
