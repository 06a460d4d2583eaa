# e2e scenario (sourced by run-scenario): an installation without App and one whose ProductVersion is ..\..\x are refused, and nothing is written outside Backup\ or into a relative folder.
reset_delphi
seed_delphi
xe_key='HKCU\Software\Embarcadero\BDS\8.0'
wine reg add "$xe_key" /v ProductVersion /d '..\..\x' /f >/dev/null
# Relative folders would be taken below the current folder: this one, kept empty.
cwd=$drive_c/bk-e2e/cwd-$scenario
rm -rf "$cwd" "$drive_c/bk-e2e/x"
mkdir -p "$cwd"
cd "$cwd"

# A backup of Delphi 7 while it still has its App value.
start_bokarin
wait_main
drive tick 0
run_command backup
close_bokarin

# Now without it; a package registered since must survive the refused import.
wine reg delete "$d7_key" /v App /f >/dev/null
wine reg add "$d7_key\\Known Packages" /v 'C:\Elsewhere\Extra.bpl' /d Extra /f >/dev/null
entry_of() { drive state | sed -n "s/^entry \([0-9]*\) \[.\] $1\$/\1/p"; }
wine "C:\\bk-e2e\\$scenario\\Bokarin.exe" &
bokarin_pid=$!
wait_main
xe=$(entry_of 'Delphi XE')
[ -n "$xe" ] || fail "Delphi XE is not listed: $(drive state)"
drive tick 0
drive tick "$xe"
saved=$(backup_sums "$backup")
drive click restore
closing=$(box_text)
echo "$closing"
grep -q '^执行任务未全部完成！' <<<"$closing" || fail "not said to be incomplete: $closing"
grep -qF 'Delphi 7的安装目录未知' <<<"$closing" || fail "the unknown root is not said: $closing"
# Without a root, $(DELPHI) names no folder: the setting is said to hold a name that cannot be
# expanded, and the registered packages named by it are not reported as missing.
grep -qF 'Delphi 7的包文件夹设置含有无法展开的名称（“$(DELPHI)\Projects\Bpl\”）' <<<"$closing" ||
    fail "the unexpandable package folder is not said: $closing"
! grep -qF '没有文件' <<<"$closing" || fail "packages said missing without a root: $closing"
grep -qF 'Delphi XE的版本号“..\..\x”不能用作文件夹名' <<<"$closing" ||
    fail "the version text is not refused: $closing"
expect_state "backup enabled"
sleep 3 # the library import runs on its own; the package list must not come
reg_query "$d7_key\\Known Packages" | grep -qF 'Extra.bpl' || fail "the package list was replaced"
[ "$(backup_sums "$backup")" = "$saved" ] || fail "the restore changed the backup"

drive click backup
closing=$(box_text)
echo "$closing"
grep -qF 'Delphi 7的包文件夹设置含有无法展开的名称' <<<"$closing" || fail "backup: $closing"
grep -qF 'Delphi XE的版本号“..\..\x”' <<<"$closing" || fail "backup: $closing"
expect_state "backup enabled"
close_bokarin

[ -z "$(ls -A "$cwd")" ] || fail "written below the current folder: $(ls -AR "$cwd")"
[ ! -e "$drive_c/Projects" ] || fail "written below the drive's root: $(ls -AR "$drive_c/Projects")"
[ ! -e "$drive_c/bk-e2e/x" ] && [ ! -e "$app_dir/x" ] && [ ! -e "$backup/x" ] ||
    fail "a folder named by the version text was made"
[ -z "$(find "$backup" -name x)" ] || fail "Backup holds: $(find "$backup")"
expect_files "$backup/7" KnownPackages.reg SearchPath.reg Config.dat Bpl.dat
