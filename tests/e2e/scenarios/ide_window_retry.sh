# e2e scenario (sourced by run-scenario): an open IDE window is asked about again after each Retry.
reset_delphi
seed_delphi
wine "$appbuilder" &
drive wait-class TAppBuilder
start_bokarin
drive box close-delphi retry
drive box close-delphi retry # asked again: the IDE window is still there
drive close-class TAppBuilder
drive box close-delphi retry # now gone: Retry goes on
wait_main
expect_state "entries 4"
close_bokarin
