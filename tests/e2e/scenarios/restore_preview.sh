# e2e scenario (sourced by run-scenario): the window's restore preview lists what /diff lists and exactly what the restore then changes; 取消, Esc and the close box change nothing; Enter restores; nothing left to change, or an unreadable backup, is said and restores nothing.
reset_delphi
seed_delphi
read_delphi7_folders
sys_dir=$drive_c/windows/syswow64
start_bokarin
wait_main
drive tick 0
run_command backup
close_bokarin

# Since the backup: a package added (registered, its file built), one deleted (unregistered, its
# file gone), one rebuilt, the search path edited, and a package gone from the system folder.
wine reg add "$d7_key\\Known Packages" /v "$bpl_win\\Extra.bpl" /d "Extra package" /f >/dev/null
printf 'MZ extra package' >"$bpl/Extra.bpl"
wine reg delete "$d7_key\\Known Packages" /v "$bpl_win\\VirtualTreesD7D.bpl" /f >/dev/null
rm "$bpl/VirtualTreesD7D.bpl"
printf 'MZ rebuilt since' >"$bpl/SynEdit_R7.bpl"
wine reg add "$d7_key\\Library" /v 'Search Path' /d 'C:\Edited' /f >/dev/null
rm "$sys_dir/vcl70.bpl"

expect_cli 0 /diff "Delphi 7"
diff_out=$cli_out

# Both keys as the registry editor exports them, one value a line; every package file's hash.
keys() {
    local name
    for name in 'Known Packages' Library; do
        wine regedit /e 'C:\bk-keys.reg' "HKEY_CURRENT_USER\\${d7_key#HKCU\\}\\$name"
        iconv -f UTF-16 -t UTF-8 "$drive_c/bk-keys.reg" | tr -d '\r' | sed "s/^/$name|/"
    done
}
files() { (cd "$bpl" && sha256sum -- *; cd "$sys_dir" && sha256sum -- *.bpl); }
keys >"$drive_c/bk-keys-before.txt"
files >"$drive_c/bk-files-before.txt"
saved=$(backup_sums "$backup")
unchanged() { # unchanged WHEN: keys, files and the backup are as before
    keys | cmp -s - "$drive_c/bk-keys-before.txt" || fail "$1: the keys changed"
    files | cmp -s - "$drive_c/bk-files-before.txt" || fail "$1: the package files changed"
    [ "$(backup_sums "$backup")" = "$saved" ] || fail "$1: the backup changed"
}
# The text of a preview as the driver printed it: the lines after "text".
preview_text() { sed -n '/^text$/,$p' <<<"$1" | sed 1d; }

reopen_bokarin
drive tick 0
for answer in cancel escape close; do
    drive click restore-preview
    shown=$(drive preview "$answer")
    [ "$(preview_text "$shown")" = "$diff_out" ] ||
        fail "the preview ($answer) is not what /diff prints:"$'\n'"$shown"$'\n'"--- /diff:"$'\n'"$diff_out"
    drive no-box 2
    expect_state "restore enabled"
done
echo "--- the preview shows:"
echo "$shown"
echo "---"
grep -qx 'title 还原预览' <<<"$shown" || fail "preview title: $shown"
grep -qx 'ok 还原' <<<"$shown" && grep -qx 'cancel 取消' <<<"$shown" || fail "preview buttons: $shown"
unchanged "after 取消"

# Resizable, the text read-only and focused, 还原 the default button; it grows with the dialog
# and stops at a least size.
drive click restore-preview
layout=$(drive preview-layout)
echo "$layout"
for line in 'sizing-border yes' 'text multiline yes read-only yes' 'default 1' 'focus 202'; do
    grep -qx "$line" <<<"$layout" || fail "preview layout has no '$line':"$'\n'"$layout"
done
read -r _ _ least_w least_h _ least_tw least_th <<<"$(grep '^least ' <<<"$layout")"
read -r _ _ large_w large_h _ large_tw large_th <<<"$(grep '^large ' <<<"$layout")"
[ "$least_w" -gt 200 ] && [ "$least_h" -gt 150 ] && [ "$least_th" -gt 40 ] ||
    fail "the preview shrinks too far: $least_w x $least_h, text $least_tw x $least_th"
[ "$large_tw" -gt "$least_tw" ] && [ "$large_th" -gt "$least_th" ] &&
    [ $((large_w - large_tw)) = $((least_w - least_tw)) ] ||
    fail "the text does not follow the dialog's size:"$'\n'"$layout"
drive preview enter >/dev/null
drive box done ok 60

# What changed is what the preview listed: the registry values by name, the files by name.
imported() { reg_query "$d7_key\\Known Packages" | grep -qF 'VirtualTreesD7D.bpl' &&
    reg_query "$d7_key\\Library" | grep -qF '$(DELPHI)\Lib'; }
eventually imported || fail "the restore's imports did not run"
changed_values=$(LC_ALL=C comm -3 <(LC_ALL=C sort "$drive_c/bk-keys-before.txt") <(keys | LC_ALL=C sort) |
    sed 's/^\t//' | sed -n 's/^[^|]*|"\(.*\)"=.*/\1/p' | sed 's/\\\\/\\/g' | LC_ALL=C sort -u)
previewed_values=$(preview_text "$shown" | sed -n \
    -e 's/^  注册包 删除 //p' -e 's/^  注册包 添加 \(.*\) = .*/\1/p' -e 's/^  注册包 更改 \(.*\)：.*/\1/p' \
    -e 's/^  库设置 添加 \(.*\) = .*/\1/p' -e 's/^  库设置 更改 \(.*\)：.*/\1/p' | LC_ALL=C sort -u)
[ -n "$previewed_values" ] && [ "$changed_values" = "$previewed_values" ] ||
    fail "values changed:"$'\n'"$changed_values"$'\n'"--- previewed:"$'\n'"$previewed_values"
changed_files=$(LC_ALL=C comm -3 <(LC_ALL=C sort "$drive_c/bk-files-before.txt") <(files | LC_ALL=C sort) |
    sed 's/^\t//' | awk '{print $2}' | LC_ALL=C sort -u)
previewed_files=$(preview_text "$shown" | sed -n 's/^  文件 \(添加\|替换\) \([^（]*\)（.*/\2/p' | LC_ALL=C sort -u)
[ -n "$previewed_files" ] && [ "$changed_files" = "$previewed_files" ] ||
    fail "files changed:"$'\n'"$changed_files"$'\n'"--- previewed:"$'\n'"$previewed_files"

# Nothing left to change: said, and no restore runs.
keys >"$drive_c/bk-keys-before.txt"
files >"$drive_c/bk-files-before.txt"
log_lines=$(grep -c '| restore |' "$backup/Bokarin.log")
drive click restore
drive box no-change ok 30
drive no-box 2
expect_state "restore enabled"
unchanged "with nothing to change"
[ "$(grep -c '| restore |' "$backup/Bokarin.log")" = "$log_lines" ] || fail "a restore ran with nothing to change"

# A backup file that cannot be read: the error is shown and nothing restored.
rm "$bpl/VirtualTreesD7D.bpl"
printf 'not a registry file' >"$backup/7/KnownPackages.reg"
files >"$drive_c/bk-files-before.txt"
saved=$(backup_sums "$backup")
drive click restore
closing=$(box_text 30)
echo "$closing"
grep -q '^无法比较备份与当前设置，未还原任何内容：' <<<"$closing" || fail "the preview's error: $closing"
grep -qF 'KnownPackages.reg' <<<"$closing" || fail "the unreadable file is not named: $closing"
drive no-box 2
expect_state "restore enabled"
unchanged "after the preview failed"
close_bokarin
