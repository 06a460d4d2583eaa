# e2e scenario (sourced by run-scenario): a command-line backup waits while the window's command holds the backup folder.
reset_delphi
seed_delphi
start_bokarin
wait_main
drive tick 0
drive click backup
# The window's command holds the backup folder until its completion box is answered.
drive wait-box done 60
(cli /backup "Delphi 7"; echo "$cli_rc" >"$drive_c/bk-cli.rc") &
cli_pid=$!
sleep 4
kill -0 "$cli_pid" 2>/dev/null || fail "the command line did not wait for the window's command"
drive box done ok 60
wait "$cli_pid"
[ "$(cat "$drive_c/bk-cli.rc")" = 0 ] || fail "the waiting backup exited $(cat "$drive_c/bk-cli.rc")"
log=$(tr -d '\r' <"$backup/Bokarin.log")
# Both commands' steps, one after the other: the window's five, then the command line's five.
[ "$(grep -c '| backup | ' <<<"$log")" = 10 ] || fail "backup steps in the log:"$'\n'"$log"
close_bokarin
