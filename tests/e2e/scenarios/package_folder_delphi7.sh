# e2e scenario (sourced by run-scenario): Delphi 7's packages in $(DELPHI)\Projects\Bpl are all backed up, and a deleted one comes back byte for byte.
reset_delphi
seed_delphi
start_bokarin
wait_main
expect_state "entry 0 \[ \] Delphi 7"
backup_restores_folder 0 7 "$d7/Projects/Bpl"
close_bokarin
