# e2e scenario (sourced by run-scenario): a command with nothing ticked asks for a version and touches nothing.
reset_delphi
seed_delphi
start_bokarin
wait_main
expect_state "entry 0 \[ \] Delphi 7"
expect_state "entry 1 \[ \] Delphi XE"
expect_state "entry 2 \[ \] Delphi 12 Athens"
expect_state "entry 3 \[ \] Delphi 13 Florence"
for button in backup restore; do
    drive click $button
    drive box select ok
    drive no-box 1
    expect_state "backup enabled"
done
[ ! -e "$app_dir/Backup" ] || fail "a command without a ticked version touched the backup folder"
close_bokarin
