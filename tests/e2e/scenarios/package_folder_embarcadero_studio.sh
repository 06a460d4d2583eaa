# e2e scenario (sourced by run-scenario): Delphi 12 Athens, whose Library\Win32 names $(BDSCOMMONDIR)\Bpl in Embarcadero\Studio\23.0, is backed up and restored.
reset_delphi
seed_delphi
start_bokarin
wait_main
expect_state "entry 2 \[ \] Delphi 12 Athens"
backup_restores_folder 2 BDS23.0 "$athens_bpl"
expect_files "$backup/BDS23.0" KnownPackages.reg SearchPath.reg Config.dat
grep -q 'Package DPL Output' "$backup/BDS23.0/SearchPath.reg" ||
    fail "SearchPath.reg lacks the per-platform library"
grep -qF 'Path=C:\Program Files (x86)\Embarcadero\Studio\23.0\' "$backup/BDS23.0/Config.dat" ||
    fail "Config.dat: $(cat "$backup/BDS23.0/Config.dat")"
close_bokarin
