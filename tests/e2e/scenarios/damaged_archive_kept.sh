# e2e scenario (sourced by run-scenario): a backup whose Bpl.dat was damaged beforehand keeps the damaged file beside it, writes a fresh, tested archive and says so.
backup_delphi7_in_window
names=$(archive_names "$backup/7/Bpl.dat")

printf 'no archive any more' >"$backup/7/Bpl.dat"
drive click backup
closing=$(box_text)
echo "$closing"
grep -q '^执行任务完成！' <<<"$closing" || fail "closing message: $closing"
grep -qF 'Bpl.dat.damaged”，并重新生成了备份文件' <<<"$closing" || fail "the kept file is not said: $closing"
expect_state "backup enabled"
[ "$(cat "$backup/7/Bpl.dat.damaged")" = 'no archive any more' ] || fail "the damaged file was not kept"
archive_ok "$backup/7/Bpl.dat"
[ "$(archive_names "$backup/7/Bpl.dat")" = "$names" ] ||
    fail "Bpl.dat holds: $(archive_names "$backup/7/Bpl.dat")"

# Damaged again: the first kept file stays, the second goes beside it.
printf 'damaged again' >"$backup/7/Bpl.dat"
drive click backup
box_text >/dev/null
[ "$(cat "$backup/7/Bpl.dat.damaged")" = 'no archive any more' ] || fail "the first kept file changed"
[ "$(cat "$backup/7/Bpl.dat.damaged.2")" = 'damaged again' ] || fail "the second damaged file was not kept"
archive_ok "$backup/7/Bpl.dat"
close_bokarin
