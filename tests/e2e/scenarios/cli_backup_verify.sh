# e2e scenario (sourced by run-scenario): the command line lists, backs up and verifies Delphi 7; wrong usage exits 64.
reset_delphi
seed_delphi
install_bokarin

expect_cli 0 /list
expect_output "Delphi 7"
expect_output "Delphi XE"
expect_output "  版本：7"
expect_output "  版本：15.0"
expect_output "  .bpl文件：4 个"
expect_output "  备份：无"
! grep -q '  备份：有' <<<"$cli_out" || fail "/list shows a backup before any:"$'\n'"$cli_out"

expect_cli 0 /backup "Delphi 7"
expect_files "$backup/7" KnownPackages.reg SearchPath.reg Config.dat Bpl.dat
expect_files "$backup" System32Bpl.dat
[ ! -e "$backup/15.0/Bpl.dat" ] || fail "Delphi XE was backed up without being named"
archive_ok "$backup/7/Bpl.dat"
expect_output "执行任务完成！"
expect_cli 0 /list
grep -A7 '^Delphi 7$' <<<"$cli_out" | grep -q '  备份：有，20[0-9-]* [0-9:]*$' ||
    fail "/list does not show the backup and its time:"$'\n'"$cli_out"
# The same backup as the button's: the package files by their bare names.
[ "$(archive_names "$backup/7/Bpl.dat")" = "SynEditDesign7.bpl SynEdit_R7.bpl VirtualTreesD7D.bpl VirtualTreesD7R.bpl " ] ||
    fail "Bpl.dat holds: $(archive_names "$backup/7/Bpl.dat")"

# -x and --x name the same commands; letter case of names does not matter. Only Delphi 7 has a
# backup, so an unnamed /verify is about it alone.
expect_cli 0 --verify
expect_output 'Backup\7\KnownPackages.reg：正常'
expect_output 'Backup\7\SearchPath.reg：正常'
expect_output 'Backup\7\Config.dat：正常'
expect_output 'Backup\7\Bpl.dat：正常，4 个文件'
expect_output 'Backup\System32Bpl.dat：正常，3 个文件'
expect_cli 0 -verify "delphi 7"

# One byte of Bpl.dat changed: the file is named and the exit code is 1.
python3 - "$backup/7/Bpl.dat" <<'PY'
import sys
path = sys.argv[1]
data = bytearray(open(path, "rb").read())
data[len(data) // 3] ^= 0x5A
open(path, "wb").write(data)
PY
expect_cli 1 /verify "Delphi 7"
expect_output 'Backup\7\Bpl.dat：损坏：'
expect_output 'Backup\7\Config.dat：正常'
# The damaged entry is named after the archive, with the engine's (English) finding.
grep -F 'Backup\7\Bpl.dat' <<<"$cli_out" | grep -q '\.bpl: ' || fail "the damaged entry is not named"

# Nothing to do: an unknown installation.
expect_cli 2 /backup "Delphi 2005"
expect_output "未找到Delphi版本：Delphi 2005"

# Wrong usage: 64 and the usage text.
expect_cli 64 /frobnicate
expect_output "未知的命令：/frobnicate"
expect_output "用法：Bokarin.exe"
expect_output "/backup"
expect_output "/diff"
expect_cli 64 /diff
expect_cli 64 /list "Delphi 7"
expect_cli 0 /?
expect_output "/undo"

# No window and no message box was left behind by any of these.
drive no-box 1
! wine "$driver" state >/dev/null || fail "a main window is open"

# The log: one line per step of the backup (four files, then the system folder) and of each
# verify (four files each, then the system archive).
log=$(tr -d '\r' <"$backup/Bokarin.log")
[ "$(grep -c '| backup | Delphi 7 |' <<<"$log")" = 4 ] || fail "backup steps in the log:"$'\n'"$log"
[ "$(grep -c '| backup | System32 |' <<<"$log")" = 1 ] || fail "system step in the log:"$'\n'"$log"
[ "$(grep -c '| verify | Delphi 7 |' <<<"$log")" = 12 ] || fail "verify steps in the log:"$'\n'"$log"
grep -q '| verify | Delphi 7 | .*Backup\\7\\Bpl.dat | ' <<<"$log" || fail "no verify line for Bpl.dat"
