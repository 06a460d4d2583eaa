# e2e scenario (sourced by run-scenario): the backup's package folder differs from the current one; a restore puts the packages into the backup's folder, whose setting it brings back, and records that folder for the undo; /undo then leaves every file of both folders and both keys byte for byte as before the restore.
reset_delphi
seed_delphi
components=$drive_c/Components
rm -rf "$components"
mkdir -p "$components/B" "$components/A"
# Backed up while the IDE put its packages in B.
mv "$xe_bpl"/*.bpl "$components/B/"
wine reg add "$xe_key\\Library" /v 'Package DPL Output' /d 'C:\Components\B' /f >/dev/null
install_bokarin
expect_cli 0 /backup "Delphi XE"

# Then the user moved to A: a file of the same name with other bytes, one of A's own, and B
# still there with a package of its own added.
first=$(cd "$components/B" && ls -- *.bpl | head -n1)
printf 'MZ the build in A' >"$components/A/$first"
printf 'MZ only in A' >"$components/A/OnlyInA.bpl"
printf 'MZ added to B later' >"$components/B/LaterInB.bpl"
wine reg add "$xe_key\\Library" /v 'Package DPL Output' /d 'C:\Components\A' /f >/dev/null
wine reg add "$xe_key\\Known Packages" /v 'C:\Components\A\OnlyInA.bpl' /d 'Only in A' /f >/dev/null

snapshot() { # snapshot FILE: both keys as the registry editor exports them, every file of A and B
    wine regedit /e 'C:\bk-known.reg' "HKEY_CURRENT_USER\\${xe_key#HKCU\\}\\Known Packages"
    wine regedit /e 'C:\bk-library.reg' "HKEY_CURRENT_USER\\${xe_key#HKCU\\}\\Library"
    { cat "$drive_c/bk-known.reg" "$drive_c/bk-library.reg"; tree_sums "$components"; } >"$1"
}
snapshot "$drive_c/bk-before.snap"
expect_cli 0 /restore "Delphi XE"
snapshot "$drive_c/bk-restored.snap"
! cmp -s "$drive_c/bk-before.snap" "$drive_c/bk-restored.snap" || fail "the restore changed nothing"
# The files went where the restored setting looks for them: B, which the undo set records.
grep -q 'PackageFolder=C:\\Components\\B\\' <(tr -d '\r' <"$backup/15.0/Undo/Undo.ini") ||
    fail "the undo set does not record B:"$'\n'"$(cat "$backup/15.0/Undo/Undo.ini")"
[ "$(reg_string "$xe_key\\Library" 'Package DPL Output')" = 'C:\Components\B' ] ||
    fail "the backup's package folder setting is not back"

expect_cli 0 /undo "Delphi XE"
snapshot "$drive_c/bk-after.snap"
cmp -s "$drive_c/bk-before.snap" "$drive_c/bk-after.snap" ||
    fail "keys or files differ after /undo:"$'\n'"$(diff <(iconv -f UTF-16 -t UTF-8 "$drive_c/bk-before.snap" 2>/dev/null || cat "$drive_c/bk-before.snap") <(iconv -f UTF-16 -t UTF-8 "$drive_c/bk-after.snap" 2>/dev/null || cat "$drive_c/bk-after.snap"))"
rm -rf "$components"
