# e2e scenario (sourced by run-scenario): a "Package DPL Output" the user set, directly or through an IDE variable of their own, is the folder backed up and restored.
reset_delphi
seed_delphi
components=$drive_c/Components
rm -rf "$components"
mkdir -p "$components/XE/Bpl" "$components/Athens/Bpl"
mv "$xe_bpl"/*.bpl "$components/XE/Bpl/"
mv "$athens_bpl"/*.bpl "$components/Athens/Bpl/"
# The IDE registers a package by the path it was installed from: the moved ones by their new one.
reregister() { # reregister KEY OLD_FOLDER NEW_FOLDER FILE DESCRIPTION
    wine reg delete "$1\Known Packages" /v "$2\\$4" /f >/dev/null
    wine reg add "$1\Known Packages" /v "$3\\$4" /d "$5" /f >/dev/null
}
reregister "$xe_key" 'C:\users\Public\Documents\RAD Studio\8.0\Bpl' 'C:\Components\XE\Bpl' \
    JvCoreDesign150.bpl 'JVCL Core Components'
for package in 'SynEditDD.bpl|SynEdit Design-time Package' \
    'VirtualTreesD.bpl|Virtual Treeview Design-time'; do
    reregister "$athens_key" 'C:\users\Public\Documents\Embarcadero\Studio\23.0\Bpl' \
        'C:\Components\Athens\Bpl' "${package%%|*}" "${package#*|}"
done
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
