# e2e scenario (sourced by run-scenario): Delphi 13 Florence with its 32-bit and 64-bit IDE is backed up in the window; since then the 64-bit package list, a Win64 package, the disabled packages and an environment variable changed; Bokarin.com /restore brings every one back byte for byte (the Win32 and the Win64 build of one name each into its own folder) and sets ForceEnvOptionsUpdate; /undo puts the changes and the flag back.
reset_delphi
seed_delphi
start_bokarin
wait_main
cp "$build/Bokarin.com" "$app_dir/"
expect_state "entries 4"
expect_state "entry 3 \[ \] Delphi 13 Florence"
drive tick 3
run_command backup
close_bokarin

# Every list the installation has went into a file of its own; "Experts x64", which it lacks,
# into none. The Win32 and the Win64 packages each went into their platform's archive.
set_dir=$backup/BDS37.0
expect_files "$set_dir" KnownPackages.reg SearchPath.reg Config.dat Bpl.dat KnownPackages64.reg \
    DisabledPackages.reg DisabledPackages64.reg Experts.reg EnvironmentVariables.reg \
    EnvironmentVariables64.reg Bpl64.dat
[ ! -e "$set_dir/Experts64.reg" ] || fail "Experts64.reg was written for a key Florence does not have"
archive_ok "$set_dir/Bpl.dat"
archive_ok "$set_dir/Bpl64.dat"
[ "$(archive_names "$set_dir/Bpl.dat")" = "$(bpl_names "$florence_bpl")" ] ||
    fail "Bpl.dat holds '$(archive_names "$set_dir/Bpl.dat")', Bpl '$(bpl_names "$florence_bpl")'"
[ "$(archive_names "$set_dir/Bpl64.dat")" = "$(bpl_names "$florence_bpl64")" ] ||
    fail "Bpl64.dat holds '$(archive_names "$set_dir/Bpl64.dat")', Bpl\\Win64 '$(bpl_names "$florence_bpl64")'"
grep -qF '"DEVEXPRESS"="C:\\Program Files (x86)\\DevExpress VCL"' "$set_dir/EnvironmentVariables64.reg" ||
    fail "EnvironmentVariables64.reg: $(cat "$set_dir/EnvironmentVariables64.reg")"

# The package built for both platforms: one name, other bytes in each folder.
twin=SynEditDD.bpl
! cmp -s "$florence_bpl/$twin" "$florence_bpl64/$twin" || fail "the seeded Win32 and Win64 $twin are the same"
cp "$florence_bpl/$twin" "$app_dir/$twin.win32"
cp "$florence_bpl64/$twin" "$app_dir/$twin.win64"

# The lists as the registry editor exports them, one value a line, each key named.
florence_lists=('Known Packages' 'Known Packages x64' Library 'Disabled Packages'
    'Disabled Packages x64' Experts 'Environment Variables' 'Environment Variables x64')
snapshot() { # snapshot FILE: the lists, then every file below Bpl (Win64 included)
    local name
    for name in "${florence_lists[@]}"; do
        rm -f "$drive_c/bk-keys.reg"
        wine regedit /e 'C:\bk-keys.reg' "HKEY_CURRENT_USER\\${florence_key#HKCU\\}\\$name"
        [ -s "$drive_c/bk-keys.reg" ] || fail "regedit cannot export $name"
        iconv -f UTF-16 -t UTF-8 "$drive_c/bk-keys.reg" | tr -d '\r'
    done >"$1"
    tree_sums "$florence_bpl" >>"$1"
}
flag() { reg_string "$florence_key\\Globals" ForceEnvOptionsUpdate; }
no_experts64() { ! wine reg query "$florence_key\\Experts x64" >/dev/null 2>&1; }
snapshot "$drive_c/bk-backed-up.snap"
[ "$(flag)" = 0 ] || fail "the seeded ForceEnvOptionsUpdate is '$(flag)'"

# Since the backup: a package added to the 64-bit IDE's list and one taken off it, both builds
# of one package deleted, a package disabled in the 32-bit IDE, DEVEXPRESS moved.
bpl64_win='C:\users\Public\Documents\Embarcadero\Studio\37.0\Bpl\Win64'
wine reg add "$florence_key\\Known Packages x64" /v "$bpl64_win\\Extra64.bpl" /d 'Extra 64-bit package' \
    /f >/dev/null
wine reg delete "$florence_key\\Known Packages x64" /v "$bpl64_win\\VirtualTreesD64.bpl" /f >/dev/null
rm "$florence_bpl/$twin" "$florence_bpl64/$twin"
wine reg add "$florence_key\\Disabled Packages" \
    /v 'C:\users\Public\Documents\Embarcadero\Studio\37.0\Bpl\dcldxCoreRS37.bpl' \
    /d 'ExpressCoreLibrary by Developer Express Inc.' /f >/dev/null
wine reg add "$florence_key\\Environment Variables" /v DEVEXPRESS /d 'C:\DevExpress 25.1' /f >/dev/null
snapshot "$drive_c/bk-changed.snap"
for change in "Extra64.bpl" "VirtualTreesD64.bpl" "dcldxCoreRS37.bpl" "DevExpress 25.1" "./Win64/$twin"; do
    [ "$(grep -cF -- "$change" "$drive_c/bk-backed-up.snap")" != "$(grep -cF -- "$change" "$drive_c/bk-changed.snap")" ] ||
        fail "the snapshot does not see the change '$change'"
done

show_difference() { diff "$1" "$2" | head -n 40; }
com 0 /restore "Delphi 13 Florence"
grep -qxF '提示：执行任务完成！' <<<"$com_out" || fail "/restore printed:"$'\n'"$com_out"
snapshot "$drive_c/bk-restored.snap"
cmp -s "$drive_c/bk-backed-up.snap" "$drive_c/bk-restored.snap" ||
    fail "the restore did not bring the lists and files back as backed up:"$'\n'"$(show_difference "$drive_c/bk-backed-up.snap" "$drive_c/bk-restored.snap")"
cmp -s "$florence_bpl/$twin" "$app_dir/$twin.win32" || fail "the Win32 $twin did not come back into Bpl as it was"
cmp -s "$florence_bpl64/$twin" "$app_dir/$twin.win64" || fail "the Win64 $twin did not come back into Bpl\\Win64 as it was"
[ "$(flag)" = 1 ] || fail "ForceEnvOptionsUpdate after the restore is '$(flag)', not 1"
no_experts64 || fail "the restore created the key Experts x64"
grep -q '^PackageFolder64=.*\\Bpl\\Win64\\$' <(tr -d '\r' <"$set_dir/Undo/Undo.ini") ||
    fail "the undo set does not record the Win64 folder:"$'\n'"$(cat "$set_dir/Undo/Undo.ini")"

com 0 /undo
grep -qxF '提示：执行任务完成！' <<<"$com_out" || fail "/undo printed:"$'\n'"$com_out"
snapshot "$drive_c/bk-undone.snap"
cmp -s "$drive_c/bk-changed.snap" "$drive_c/bk-undone.snap" ||
    fail "/undo did not put the lists and files back as before the restore:"$'\n'"$(show_difference "$drive_c/bk-changed.snap" "$drive_c/bk-undone.snap")"
[ "$(flag)" = 0 ] || fail "ForceEnvOptionsUpdate after /undo is '$(flag)', not 0"
no_experts64 || fail "/undo created the key Experts x64"
