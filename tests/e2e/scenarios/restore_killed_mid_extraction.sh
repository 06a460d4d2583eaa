# e2e scenario (sourced by run-scenario): Bokarin.com killed (kill -9) while a restore extracts its package files; /undo then gives back the keys and files byte for byte, with no temporary file of the extraction left; killed again, a second /restore keeps that way back, says so, and /undo /force still gives back the state before the first.
reset_delphi
seed_delphi
install_bokarin
cp "$build/Bokarin.com" "$app_dir/"
read_delphi7_folders
bpl_dir="$d7/Projects/Bpl"

# Enough package data that a kill lands during the extraction: random bytes do not compress.
for n in $(seq 1 24); do
    head -c 4000000 /dev/urandom >"$bpl_dir/Big$n.bpl"
done
com 0 /backup "Delphi 7"

# Since the backup: every big package rebuilt, a package registered, the search path changed.
for n in $(seq 1 24); do
    head -c 4000000 /dev/urandom >"$bpl_dir/Big$n.bpl"
done
wine reg add "$d7_key\\Known Packages" /v "$bpl_win\\Extra.bpl" /d "Extra package" /f >/dev/null
wine reg add "$d7_key\\Library" /v "Search Path" /d 'C:\Changed' /f >/dev/null

export_keys() { # export_keys FILE: both keys as the registry editor exports them
    wine regedit /e 'C:\bk-known.reg' "HKEY_CURRENT_USER\\${d7_key#HKCU\\}\\Known Packages"
    wine regedit /e 'C:\bk-library.reg' "HKEY_CURRENT_USER\\${d7_key#HKCU\\}\\Library"
    cat "$drive_c/bk-known.reg" "$drive_c/bk-library.reg" >"$1"
}
# Every file of the package folder, leftovers included, and the system folder's packages.
hash_files() { (cd "$bpl_dir" && sha256sum -- *; cd "$drive_c/windows/syswow64" && sha256sum -- *.bpl); }
leftovers() { find "$bpl_dir" -maxdepth 1 -iname 'bkz*.tmp' -printf '%f\n'; }
same_as_before() { # same_as_before WHEN
    export_keys "$drive_c/bk-after.reg"
    hash_files >"$drive_c/bk-after.sha"
    cmp -s "$drive_c/bk-before.reg" "$drive_c/bk-after.reg" ||
        fail "the keys differ $1:"$'\n'"$(diff <(iconv -f UTF-16 -t UTF-8 "$drive_c/bk-before.reg") <(iconv -f UTF-16 -t UTF-8 "$drive_c/bk-after.reg"))"
    cmp -s "$drive_c/bk-before.sha" "$drive_c/bk-after.sha" ||
        fail "the files differ $1:"$'\n'"$(diff "$drive_c/bk-before.sha" "$drive_c/bk-after.sha")"
}
# Starts /restore and kills the process (kill -9 on the Wine process of Bokarin.com, which the
# wine launcher execs into: the one process, nothing else of the prefix) once the extraction has
# a temporary file in the package folder.
kill_restore_mid_extraction() {
    (cd "$app_dir" && exec env LC_ALL=zh_CN.UTF-8 wine Bokarin.com /restore "Delphi 7" </dev/null \
        >"$drive_c/bk-com.out" 2>/dev/null) &
    local pid=$! seen=
    for _ in $(seq 3000); do
        if [ -n "$(leftovers)" ]; then
            seen=1
            break
        fi
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.01
    done
    [ -n "$seen" ] || fail "the restore ended before its extraction could be caught"
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    # The Windows process is gone with it: nothing holds the backup folder's lock.
    sleep 1
    grep -qx 'Complete=0' <(tr -d '\r' <"$backup/LastRestore.ini") ||
        fail "the killed restore is not recorded as unfinished:"$'\n'"$(cat "$backup/LastRestore.ini")"
}

export_keys "$drive_c/bk-before.reg"
hash_files >"$drive_c/bk-before.sha"

kill_restore_mid_extraction
left=$(leftovers)
echo "--- killed mid-extraction; left in the package folder: ${left:-nothing}"
[ -n "$left" ] || echo "(the kill came between two files)"
# Part way: the registry was imported already, some files replaced.
com 0 /undo "Delphi 7"
echo "--- /undo after the kill printed:"
echo "$com_out"
echo "---"
[ -z "$(leftovers)" ] || fail "temporary files left after /undo: $(leftovers)"
same_as_before "after /undo of the killed restore"

# Killed again; this time a second restore runs over the half-restored state.
kill_restore_mid_extraction
com 0 /restore "Delphi 7"
[ -z "$(leftovers)" ] || fail "temporary files left after the second /restore: $(leftovers)"
grep -qF '未全部完成，已保留那次还原之前的撤销信息' <<<"$com_out" ||
    fail "the second restore does not say it kept the way back:"$'\n'"$com_out"
echo "--- /restore after a killed one printed:"
echo "$com_out"
echo "---"
com 2 /undo "Delphi 7"
grep -qF '/force' <<<"$com_out" || fail "/undo does not ask for /force:"$'\n'"$com_out"
com 0 /undo "Delphi 7" /force
same_as_before "after /undo of the restore run over a killed one"
rm -f "$bpl_dir"/Big*.bpl
