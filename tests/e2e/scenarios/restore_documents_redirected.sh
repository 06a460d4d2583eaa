# e2e scenario (sourced by run-scenario): a backup taken with the user's Documents folder at one place, restored with it redirected elsewhere: every path below the old folder now points below the new one, the preview names the rewrite, nothing else changes.
reset_delphi
seed_delphi
install_bokarin

shell_folders='HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders'
# The prefix's own Documents folder comes back whatever the outcome: later scenarios share it.
personal_line=$(reg_query "$shell_folders" /v Personal | grep -E '^ +Personal ' || true)
personal_type=$(awk '{print $2}' <<<"$personal_line")
personal_data=$(sed -E 's/^ +Personal +REG_[A-Z_]+ +//' <<<"$personal_line")
put_back_personal() {
    if [ -n "$personal_type" ]; then
        wine reg add "$shell_folders" /v Personal /t "$personal_type" /d "$personal_data" /f >/dev/null 2>&1 || true
    else
        wine reg delete "$shell_folders" /v Personal /f >/dev/null 2>&1 || true
    fi
}
trap 'put_back_personal; cleanup' EXIT
set_personal() {
    mkdir -p "$(unix_path "$1")"
    wine reg add "$shell_folders" /v Personal /t REG_EXPAND_SZ /d "$1" /f >/dev/null
}

set_personal 'C:\DocsOld'
wine reg add "$d7_key\\Known Packages" /v 'C:\DocsOld\Bpl\Doc.bpl' /d 'Documents package' /f >/dev/null
wine reg add "$d7_key\\Known Packages" /v 'C:\DocsOlder\Bpl\Other.bpl' /d 'Beside Documents' /f >/dev/null
search=$(reg_string "$d7_key\\Library" 'Search Path')
wine reg add "$d7_key\\Library" /v 'Search Path' /d "$search;C:\\DocsOld\\Lib" /f >/dev/null
expect_cli 0 /backup "Delphi 7"
grep -qi '^Documents=C:\\DocsOld' <(tr -d '\r' <"$backup/7/Config.dat") ||
    fail "the backup does not record the Documents folder:"$'\n'"$(cat "$backup/7/Config.dat")"

# The Documents folder moved (a sync client's redirection, say).
set_personal 'C:\OneDrive\Docs'
known_before=$(reg_query "$d7_key\\Known Packages" | LC_ALL=C sort)
library_before=$(reg_query "$d7_key\\Library" | LC_ALL=C sort)

expect_cli 0 /diff "Delphi 7"
expect_output '  用户文件夹 C:\DocsOld\ → C:\OneDrive\Docs\'
expect_output '  注册包 添加 C:\OneDrive\Docs\Bpl\Doc.bpl'
expect_output '  注册包 删除 C:\DocsOld\Bpl\Doc.bpl'
echo "--- /diff \"Delphi 7\" printed:"
echo "$cli_out"
echo "---"

expect_cli 0 /restore "Delphi 7"
known_after=$(reg_query "$d7_key\\Known Packages" | LC_ALL=C sort)
library_after=$(reg_query "$d7_key\\Library" | LC_ALL=C sort)
rewrite() { sed 's/C:\\DocsOld\\/C:\\OneDrive\\Docs\\/g' | LC_ALL=C sort; }
[ "$known_after" = "$(rewrite <<<"$known_before")" ] ||
    fail "Known Packages is not the saved list with Documents rewritten:"$'\n'"$(diff <(rewrite <<<"$known_before") <(echo "$known_after"))"
[ "$library_after" = "$(rewrite <<<"$library_before")" ] ||
    fail "Library is not the saved settings with Documents rewritten:"$'\n'"$(diff <(rewrite <<<"$library_before") <(echo "$library_after"))"
grep -qF 'C:\DocsOlder\Bpl\Other.bpl' <<<"$known_after" || fail "a folder beside Documents was rewritten"
grep -q '| restore | Delphi 7 | .*Config.dat | 完成，用户文件夹 C:\\DocsOld\\ → C:\\OneDrive\\Docs\\' \
    <(tr -d '\r' <"$backup/Bokarin.log") || fail "the log does not name the rewrite"
