# e2e scenario (sourced by run-scenario): a KnownPackages.reg that another program holds open (a sync client, a virus scanner) fails that installation's backup naming the file, with exit code 1; the earlier backup stays byte for byte.
reset_delphi
seed_delphi
install_bokarin
expect_cli 0 /backup "Delphi 7"
before=$(backup_sums "$backup/7")

# Since that backup a package was registered: a backup now would write a different list.
wine reg add "$d7_key\\Known Packages" /v 'C:\Extra\Extra.bpl' /d 'Extra package' /f >/dev/null
lock_file "C:\\bk-e2e\\$scenario\\Backup\\7\\KnownPackages.reg"
expect_cli 1 /backup "Delphi 7"
unlock_file
expect_output "执行任务未全部完成！"
expect_output "Delphi 7：无法替换备份文件“C:\\bk-e2e\\$scenario\\Backup\\7\\KnownPackages.reg”"
[ "$(backup_sums "$backup/7")" = "$before" ] ||
    fail "the earlier backup changed:"$'\n'"$(diff <(echo "$before") <(backup_sums "$backup/7"))"
[ ! -e "$backup/7/Staging" ] || fail "the new files were left in $backup/7/Staging"
echo "--- /backup \"Delphi 7\" with KnownPackages.reg held open printed:"
echo "$cli_out"
echo "---"

# Let go, the same backup goes through and holds the new package.
expect_cli 0 /backup "Delphi 7"
grep -qF 'Extra.bpl' <(iconv -f GBK -t UTF-8 "$backup/7/KnownPackages.reg" 2>/dev/null || cat "$backup/7/KnownPackages.reg") ||
    fail "the second backup lacks the new package"
