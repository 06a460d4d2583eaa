# e2e scenario (sourced by run-scenario): Delphi 13 Florence whose Library\Win64 "Package DPL Output" names a variable nothing defines ($(NOSUCHVAR), at the start or after a known one) since a backup that had it sound: /diff names the folder the Win64 files go to, the one the backup's setting names; /restore puts the setting and the Win64 packages back there with every other step and exits 0; no folder named after the variable is made, in the current folder or anywhere else.
reset_delphi
seed_delphi
install_bokarin
cp "$build/Bokarin.com" "$app_dir/"
# Relative folders would be taken below the current folder: this one, kept empty.
cwd=$drive_c/bk-e2e/cwd-$scenario
rm -rf "$cwd"
mkdir -p "$cwd"

# Runs Bokarin.com from the empty folder, as on a Chinese Windows (see cli): sets com_out
# (UTF-8, LF).
com() { # com EXIT_CODE ARGUMENT...
    local want=$1 rc=0
    shift
    (cd "$cwd" && LC_ALL=zh_CN.UTF-8 wine "C:\\bk-e2e\\$scenario\\Bokarin.com" "$@" </dev/null \
        >"$drive_c/bk-com.out" 2>/dev/null) || rc=$?
    com_out=$(iconv -f GBK -t UTF-8 <"$drive_c/bk-com.out" | tr -d '\r')
    [ "$rc" = "$want" ] || fail "Bokarin.com $* exited $rc, not $want:"$'\n'"$com_out"
}
macro_folders() { find "$drive_c" -name '*NOSUCHVAR*' 2>/dev/null; }

com 0 /backup "Delphi 13 Florence"
expect_files "$backup/BDS37.0" Bpl.dat Bpl64.dat KnownPackages64.reg
win32_victim=SynEditDR.bpl
win64_victim=VirtualTreesR64.bpl
cp "$florence_bpl/$win32_victim" "$app_dir/$win32_victim.saved"
cp "$florence_bpl64/$win64_victim" "$app_dir/$win64_victim.saved"
win64_library="$florence_key\\Library\\Win64"
sound_output='$(BDSCOMMONDIR)\Bpl\Win64'
[ "$(reg_string "$win64_library" 'Package DPL Output')" = "$sound_output" ] ||
    fail "the seeded Win64 Package DPL Output is '$(reg_string "$win64_library" 'Package DPL Output')'"

# VALUE|WHAT THE RESTORE CALLS IT: the setting as written, the folder as the program expands it.
common='C:\users\Public\Documents\Embarcadero\Studio\37.0'
for case in '$(NOSUCHVAR)\Bpl\Win64|$(NOSUCHVAR)\Bpl\Win64\' \
    "\$(BDSCOMMONDIR)\\\$(NOSUCHVAR)\\Win64|$common\\\$(NOSUCHVAR)\\Win64\\"; do
    IFS='|' read -r output shown <<<"$case"
    wine reg add "$win64_library" /v 'Package DPL Output' /d "$output" /f >/dev/null
    [ "$(reg_string "$win64_library" 'Package DPL Output')" = "$output" ] || fail "cannot set '$output'"
    # Since the backup: a package of each platform deleted, one added to the 64-bit list, the
    # flag cleared.
    rm -f "$florence_bpl/$win32_victim" "$florence_bpl64/$win64_victim"
    wine reg add "$florence_key\\Known Packages x64" /v 'C:\Elsewhere\Extra64.bpl' /d Extra /f >/dev/null
    wine reg add "$florence_key\\Globals" /v ForceEnvOptionsUpdate /d 0 /f >/dev/null

    # Neither a look at the installations nor the preview of the restore makes the folder.
    com 0 /list
    cli_out=$com_out
    expect_output "Delphi 13 Florence"
    com 0 /diff "Delphi 13 Florence"
    [ -z "$(macro_folders)" ] || fail "/list or /diff with '$output' made: $(macro_folders)"
    # The preview names the folder the backup's setting gives the Win64 files.
    grep -qF "Win64文件 包文件夹 $shown → $common\\Bpl\\Win64\\" <<<"$com_out" ||
        fail "/diff does not name the Win64 files' folder:"$'\n'"$com_out"

    com 0 /restore "Delphi 13 Florence"
    echo "--- /restore with Package DPL Output '$output' printed:"
    echo "$com_out"
    echo "---"
    # Every other step was done: the Win32 package, the 64-bit list, the flag, the library.
    cmp -s "$florence_bpl/$win32_victim" "$app_dir/$win32_victim.saved" ||
        fail "($output) the Win32 $win32_victim did not come back"
    ! reg_query "$florence_key\\Known Packages x64" | grep -qF 'Extra64.bpl' ||
        fail "($output) the 64-bit package list was not restored"
    [ "$(reg_string "$florence_key\\Globals" ForceEnvOptionsUpdate)" = 1 ] ||
        fail "($output) ForceEnvOptionsUpdate was not set"
    [ "$(reg_string "$win64_library" 'Package DPL Output')" = "$sound_output" ] ||
        fail "($output) the backed-up library values were not written back"
    # The Win64 package is back in the folder the restored setting names, and nowhere else.
    cmp -s "$florence_bpl64/$win64_victim" "$app_dir/$win64_victim.saved" ||
        fail "($output) $win64_victim did not come back into Bpl\\Win64"
    [ "$(find "$drive_c" -name "$win64_victim" | wc -l)" = 1 ] ||
        fail "($output) $win64_victim was written elsewhere: $(find "$drive_c" -name "$win64_victim")"
    [ -z "$(macro_folders)" ] || fail "($output) a folder named after the variable was made: $(macro_folders)"
    [ -z "$(ls -A "$cwd")" ] || fail "($output) written below the current folder: $(ls -AR "$cwd")"
    [ "$(cd "$app_dir" && ls -A | LC_ALL=C sort | tr '\n' ' ')" = "Backup Bokarin.com Bokarin.exe $win32_victim.saved $win64_victim.saved " ] ||
        fail "($output) written beside the program: $(ls -A "$app_dir")"
done
