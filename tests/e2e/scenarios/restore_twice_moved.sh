# e2e scenario (sourced by run-scenario): two restores, the installation moved before each, import the paths of where it is each time and leave every backup file as it was saved.
reset_delphi
seed_delphi
read_delphi7_folders
exe_rel=${app#"$root_win\\"} # Bin\delphi32.exe

start_bokarin
wait_main
drive tick 0
run_command backup
close_bokarin
saved=$(backup_sums "$backup")

known() { reg_query "$d7_key\\Known Packages"; }
current=$root_win
move_and_restore() { # move_and_restore 'C:\New place' /unix/new/place
    local target_win=$1 target=$2 previous=$current
    # Other scenarios (and earlier runs) move installations there too.
    rm -rf "$target"
    mkdir -p "$(dirname "$target")"
    mv "$(unix_path "$current")" "$target"
    wine reg add "$d7_key" /v App /d "$target_win\\$exe_rel" /f >/dev/null
    current=$target_win
    wine "C:\\bk-e2e\\$scenario\\Bokarin.exe" &
    bokarin_pid=$!
    wait_main
    drive tick 0
    run_command restore
    close_bokarin
    points_here() { known | grep -qiF "$current\\Projects\\Bpl\\"; }
    eventually points_here || fail "Known Packages do not point into $current:"$'\n'"$(known)"
    ! known | grep -qiF "$previous\\" || fail "Known Packages still name $previous:"$'\n'"$(known)"
    ! known | grep -qiF "$root_win\\" || fail "Known Packages still name $root_win:"$'\n'"$(known)"
}
move_and_restore 'C:\Delphi7' "$drive_c/Delphi7"
move_and_restore 'C:\Tools\Delphi 7' "$drive_c/Tools/Delphi 7"
[ "$(backup_sums "$backup")" = "$saved" ] ||
    fail "the backup changed:"$'\n'"$(diff <(echo "$saved") <(backup_sums "$backup"))"
rm -rf "$drive_c/Delphi7" "$drive_c/Tools"
