# e2e scenario (sourced by run-scenario): a "Package DPL Output" the user set, directly or through an IDE variable of their own, is the folder backed up and restored.
reset_delphi
seed_delphi
components=$drive_c/Components
rm -rf "$components"
mkdir -p "$components/XE/Bpl" "$components/Athens/Bpl"
mv "$xe_bpl"/*.bpl "$components/XE/Bpl/"
mv "$athens_bpl"/*.bpl "$components/Athens/Bpl/"
wine reg add "$xe_key\Library" /v 'Package DPL Output' /d 'C:\Components\XE\Bpl' /f >/dev/null
wine reg add "$athens_key\Environment Variables" /v COMPONENTS /d 'C:\Components' /f >/dev/null
wine reg add "$athens_key\Library\Win32" /v 'Package DPL Output' /d '$(COMPONENTS)\Athens\Bpl' \
    /f >/dev/null

start_bokarin
wait_main
backup_restores_folder 1 15.0 "$components/XE/Bpl"
close_bokarin
reopen_bokarin
backup_restores_folder 2 BDS23.0 "$components/Athens/Bpl"
close_bokarin
[ -z "$(find "$xe_bpl" "$athens_bpl" -type f)" ] || fail "packages went to the IDE's default folders"
rm -rf "$components"
