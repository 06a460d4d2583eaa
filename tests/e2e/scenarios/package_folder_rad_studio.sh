# e2e scenario (sourced by run-scenario): Delphi XE's packages in $(BDSCOMMONDIR)\Bpl, the common documents folder's RAD Studio\8.0\Bpl, are all backed up and come back.
reset_delphi
seed_delphi
start_bokarin
wait_main
expect_state "entry 1 \[ \] Delphi XE"
backup_restores_folder 1 15.0 "$xe_bpl"
# Nothing goes to the folder an XP-only rule would name.
[ ! -e "$drive_c/ProgramData/Documents/RAD Studio" ] || fail "the restore wrote below C:\\ProgramData"
close_bokarin
