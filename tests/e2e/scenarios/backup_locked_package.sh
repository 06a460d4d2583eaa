# e2e scenario (sourced by run-scenario): a package held open by another program during a backup is named in the closing message, which says the work is incomplete; the rest is saved.
reset_delphi
seed_delphi
read_delphi7_folders
pkgs=$(cd "$bpl" && ls -- *.bpl | LC_ALL=C sort)
pkg=$(head -n1 <<<"$pkgs")
[ -n "$pkg" ] || fail "no package in $bpl"

start_bokarin
wait_main
drive tick 0
lock_file "$bpl_win\\$pkg"
drive click backup
drive box backup-error ok 60
closing=$(box_text)
unlock_file
echo "$closing"
grep -q '^执行任务未全部完成！' <<<"$closing" || fail "not said to be incomplete: $closing"
grep -qF "$bpl_win\\$pkg（无法读取" <<<"$closing" || fail "the locked package is not named: $closing"
expect_state "backup enabled"
archive_ok "$backup/7/Bpl.dat"
[ "$(archive_names "$backup/7/Bpl.dat")" = "$(tail -n +2 <<<"$pkgs" | tr '\n' ' ')" ] ||
    fail "Bpl.dat holds: $(archive_names "$backup/7/Bpl.dat")"

# Unlocked, the next backup is complete again and takes the package in.
run_command backup
[ "$(archive_names "$backup/7/Bpl.dat")" = "$(tr '\n' ' ' <<<"$pkgs")" ] ||
    fail "Bpl.dat holds: $(archive_names "$backup/7/Bpl.dat")"
close_bokarin
