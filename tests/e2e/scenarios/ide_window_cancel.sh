# e2e scenario (sourced by run-scenario): Cancel on the IDE question ends the program.
reset_delphi
seed_delphi
wine "$appbuilder" &
drive wait-class TAppBuilder
start_bokarin
drive box close-delphi cancel
expect_exit 10
drive close-class TAppBuilder
