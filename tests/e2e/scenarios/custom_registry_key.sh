# e2e scenario (sourced by run-scenario): a Delphi 12 Athens started with "bds.exe -r Demo" is listed, backed up and restored by its own name from its own keys and package folder; the standard BDS 23.0 installation stays untouched.
reset_delphi
seed_delphi
install_bokarin

# What "bds.exe -r Demo" leaves: the 23.0 key copied below Software\Embarcadero\Demo, with a
# package list and a package folder of its own (the library's "Package DPL Output" moved to
# $(BDSCOMMONDIR)\Demo\Bpl), written as the IDE writes its values.
demo_key='HKCU\Software\Embarcadero\Demo\23.0'
demo_reg='HKEY_CURRENT_USER\Software\Embarcadero\Demo\23.0'
athens_reg='HKEY_CURRENT_USER\Software\Embarcadero\BDS\23.0'
demo_bpl_win='C:\users\Public\Documents\Embarcadero\Studio\23.0\Demo\Bpl'
demo_bpl="$public_docs/Embarcadero/Studio/23.0/Demo/Bpl"
demo_name='Delphi 12 Athens (-r Demo)'
demo_folder="$backup/BDS23.0 (-r Demo)"
athens_app=$(reg_string "$athens_key" App)
[ -n "$athens_app" ] || fail "no App value for Delphi 12 Athens"

reg_escape() { sed 's/\\/\\\\/g' <<<"$1"; }
cat >"$drive_c/bk-demo.reg" <<REG
REGEDIT4

[$demo_reg]
"App"="$(reg_escape "$athens_app")"
"RootDir"="$(reg_escape "${athens_app%\\bin\\bds.exe}\\")"

[$demo_reg\\Known Packages]
"\$(BDS)\\\\bin\\\\dclstd290.bpl"="Embarcadero Standard Components"
"$(reg_escape "$demo_bpl_win\\DemoGridD.bpl")"="Demo Grid Design-time"
"$(reg_escape "$demo_bpl_win\\DemoChartsD.bpl")"="Demo Charts Design-time"

[$demo_reg\\Library]

[$demo_reg\\Library\\Win32]
"Search Path"="\$(BDSLIB)\\\\\$(Platform)\\\\release;\$(BDSUSERDIR)\\\\Imports;\$(BDS)\\\\Imports;\$(BDSCOMMONDIR)\\\\Demo\\\\Dcp;\$(BDS)\\\\include"
"Package DPL Output"="\$(BDSCOMMONDIR)\\\\Demo\\\\Bpl"
"Package DCP Output"="\$(BDSCOMMONDIR)\\\\Demo\\\\Dcp"
REG
wine regedit /s 'C:\bk-demo.reg'
eventually reg_query "$demo_key\\Library\\Win32" /v "Package DPL Output" >/dev/null ||
    fail "the Demo key was not imported"
mkdir -p "$demo_bpl"
for name in DemoGridD.bpl DemoGridR.bpl DemoChartsD.bpl DemoChartsR.bpl; do
    { printf 'MZ'; head -c 20000 /dev/urandom; } >"$demo_bpl/$name"
done

# The standard installation as it is before anything runs: its whole key and its folder.
export_key() { # export_key KEY FILE: the key as the registry editor exports it
    rm -f "$drive_c/bk-export.reg"
    wine regedit /e 'C:\bk-export.reg' "$1"
    [ -s "$drive_c/bk-export.reg" ] || fail "cannot export $1"
    cp "$drive_c/bk-export.reg" "$2"
}
export_key "$athens_reg" "$drive_c/bk-athens-before.reg"
tree_sums "$athens_bpl" >"$drive_c/bk-athens-before.sha"

expect_cli 0 /list
expect_output "Delphi 12 Athens"
demo_entry=$(grep -Fx -A5 "$demo_name" <<<"$cli_out") || fail "/list does not show $demo_name:"$'\n'"$cli_out"
grep -qFx "  版本：BDS23.0 (-r Demo)" <<<"$demo_entry" || fail "the Demo entry:"$'\n'"$demo_entry"
grep -qFx "  包目录：$demo_bpl_win\\" <<<"$demo_entry" || fail "the Demo entry:"$'\n'"$demo_entry"
grep -qFx "  .bpl文件：4 个" <<<"$demo_entry" || fail "the Demo entry:"$'\n'"$demo_entry"
# Listed right after its version's standard installation.
[ "$(grep -v '^ ' <<<"$cli_out" | grep -Fx -A1 "Delphi 12 Athens" | tail -n1)" = "$demo_name" ] ||
    fail "$demo_name does not follow Delphi 12 Athens:"$'\n'"$cli_out"

expect_cli 0 /backup "$demo_name"
expect_files "$demo_folder" KnownPackages.reg SearchPath.reg Config.dat Bpl.dat
[ ! -e "$backup/BDS23.0" ] || fail "the standard Delphi 12 Athens was backed up too"
archive_ok "$demo_folder/Bpl.dat"
[ "$(archive_names "$demo_folder/Bpl.dat")" = "$(bpl_names "$demo_bpl")" ] ||
    fail "Bpl.dat holds '$(archive_names "$demo_folder/Bpl.dat")', the Demo folder '$(bpl_names "$demo_bpl")'"
grep -qF 'DemoGridD.bpl' "$demo_folder/KnownPackages.reg" || fail "KnownPackages.reg is not Demo's list"
grep -qiF 'Embarcadero\Demo\23.0\Known Packages]' "$demo_folder/KnownPackages.reg" ||
    fail "KnownPackages.reg: $(cat "$demo_folder/KnownPackages.reg")"
grep -qiF 'Embarcadero\Demo\23.0\Library\Win32]' "$demo_folder/SearchPath.reg" ||
    fail "SearchPath.reg: $(cat "$demo_folder/SearchPath.reg")"
! grep -qiF 'Embarcadero\BDS' "$demo_folder/KnownPackages.reg" "$demo_folder/SearchPath.reg" ||
    fail "the Demo backup holds keys of the standard installation"

# Demo's keys and files as backed up, then changed: a package registered and one dropped with
# its file.
export_key "$demo_reg\\Known Packages" "$drive_c/bk-demo-known-before.reg"
export_key "$demo_reg\\Library" "$drive_c/bk-demo-library-before.reg"
tree_sums "$demo_bpl" >"$drive_c/bk-demo-before.sha"
wine reg add "$demo_key\\Known Packages" /v "$demo_bpl_win\\Extra.bpl" /d "Extra package" /f >/dev/null
wine reg delete "$demo_key\\Known Packages" /v "$demo_bpl_win\\DemoChartsD.bpl" /f >/dev/null
rm "$demo_bpl/DemoChartsD.bpl"

expect_cli 0 /restore "delphi 12 athens (-R demo)"
expect_output "执行任务完成！"
export_key "$demo_reg\\Known Packages" "$drive_c/bk-demo-known-after.reg"
export_key "$demo_reg\\Library" "$drive_c/bk-demo-library-after.reg"
for part in known library; do
    cmp -s "$drive_c/bk-demo-$part-before.reg" "$drive_c/bk-demo-$part-after.reg" ||
        fail "Demo's $part key differs after the restore:"$'\n'"$(diff <(iconv -f UTF-16 -t UTF-8 "$drive_c/bk-demo-$part-before.reg") <(iconv -f UTF-16 -t UTF-8 "$drive_c/bk-demo-$part-after.reg"))"
done
tree_sums "$demo_bpl" | cmp -s "$drive_c/bk-demo-before.sha" - ||
    fail "Demo's package folder differs after the restore:"$'\n'"$(tree_sums "$demo_bpl" | diff "$drive_c/bk-demo-before.sha" -)"
[ "$(reg_string "$demo_key\\Globals" ForceEnvOptionsUpdate)" = 1 ] ||
    fail "the Demo IDE is not told to read its settings again"
expect_files "$demo_folder/Undo" KnownPackages.reg SearchPath.reg

# The standard installation: not one value or file changed, and no backup or undo set of it.
export_key "$athens_reg" "$drive_c/bk-athens-after.reg"
cmp -s "$drive_c/bk-athens-before.reg" "$drive_c/bk-athens-after.reg" ||
    fail "the BDS 23.0 key changed:"$'\n'"$(diff <(iconv -f UTF-16 -t UTF-8 "$drive_c/bk-athens-before.reg") <(iconv -f UTF-16 -t UTF-8 "$drive_c/bk-athens-after.reg"))"
tree_sums "$athens_bpl" | cmp -s "$drive_c/bk-athens-before.sha" - ||
    fail "the BDS 23.0 package folder changed"
[ ! -e "$backup/BDS23.0" ] || fail "a folder of the standard Delphi 12 Athens was made"

log=$(tr -d '\r' <"$backup/Bokarin.log")
grep -qF "| restore | $demo_name | " <<<"$log" || fail "no restore line for $demo_name:"$'\n'"$log"
! grep -q '| restore | Delphi 12 Athens |' <<<"$log" || fail "the standard installation was restored:"$'\n'"$log"
