# e2e scenario (sourced by run-scenario): the window in an English session: English captions, a backup and a restore through the window with English boxes and an English preview, the backup made in English restoring the installation exactly; screenshots of the window and of the preview are kept.
# Wine answers GetUserDefaultUILanguage from the process's locale (see run-scenario): C.UTF-8 is
# en-US, so without BOKARIN_LANG the window is English.
unset BOKARIN_LANG
start_english() { LC_ALL=C.UTF-8 wine "C:\\bk-e2e\\$scenario\\Bokarin.exe" & bokarin_pid=$!; }
reset_delphi
seed_delphi
read_delphi7_folders
install_bokarin
start_english
wait_main
state=$(drive state)
echo "--- the window's state in English:"
echo "$state"
echo "---"
grep -qx 'group Delphi versions installed on this computer' <<<"$state" || fail "the window is not English:"$'\n'"$state"
! grep -qP '[\x{4e00}-\x{9fff}]' <<<"$state" || fail "Chinese in the English window:"$'\n'"$state"
shots=$build/e2e-shots
mkdir -p "$shots"
import -window root "$shots/window_english.png" || fail "cannot take a screenshot of the display"

drive tick 0
drive click backup
box=$(drive box-text ok 60)
echo "--- the backup's box: $box"
grep -q 'Done!' <<<"$box" || fail "the backup's box is not English:"$'\n'"$box"

# Since the backup: a package deleted and unregistered.
keys() { wine regedit /e 'C:\bk-known.reg' "HKEY_CURRENT_USER\\${d7_key#HKCU\\}\\Known Packages"
    iconv -f UTF-16 -t UTF-8 "$drive_c/bk-known.reg" | tr -d '\r'; }
keys >"$drive_c/bk-keys-before.txt"
files() { (cd "$bpl" && sha256sum -- *); }
files >"$drive_c/bk-files-before.txt"
wine reg delete "$d7_key\\Known Packages" /v "$bpl_win\\VirtualTreesD7D.bpl" /f >/dev/null
rm "$bpl/VirtualTreesD7D.bpl"

drive click restore-preview
shown=$(drive preview none)
echo "--- the preview in English:"
echo "$shown"
echo "---"
import -window root "$shots/window_english_preview.png" || fail "cannot take a screenshot of the display"
grep -q '^  Packages add .*VirtualTreesD7D.bpl' <<<"$shown" || fail "the preview is not English:"$'\n'"$shown"
grep -q '^  Files add VirtualTreesD7D.bpl' <<<"$shown" || fail "the preview names no file:"$'\n'"$shown"
! grep -qP '[\x{4e00}-\x{9fff}]' <<<"$shown" || fail "Chinese in the English preview:"$'\n'"$shown"
drive preview enter >/dev/null
box=$(drive box-text ok 60)
echo "--- the restore's box: $box"
grep -q 'Done!' <<<"$box" || fail "the restore's box is not English:"$'\n'"$box"
keys | cmp -s - "$drive_c/bk-keys-before.txt" || fail "the package list is not as backed up"
files | cmp -s - "$drive_c/bk-files-before.txt" || fail "the package files are not as backed up"
close_bokarin
grep -q '| restore | Delphi 7 |' "$backup/Bokarin.log" || fail "no restore in the log"
