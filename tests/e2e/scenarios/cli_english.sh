# e2e scenario (sourced by run-scenario): the language follows Windows' display language: Chinese in a Chinese session, English in an English one (/list, /diff, /restore, wrong usage), with no '?' and the same exit codes; /lang and BOKARIN_LANG switch either way; a backup made in Chinese restores in English.
# Wine answers GetUserDefaultUILanguage from the process's locale: zh_CN.UTF-8 gives 0x0804,
# C.UTF-8 0x0409 (see run-scenario).
unset BOKARIN_LANG
reset_delphi
seed_delphi
install_bokarin
cp "$build/Bokarin.com" "$app_dir/"
read_delphi7_folders

# en_com EXIT_CODE ARGUMENT...: Bokarin.com in an English session, output to a file, which must
# be UTF-8 (ASCII or the code page's) without a '?'. Sets en_out (LF line ends).
en_com() {
    local want=$1 rc=0
    shift
    (cd "$app_dir" && LC_ALL=C.UTF-8 wine Bokarin.com "$@" </dev/null >"$drive_c/bk-en.out" 2>/dev/null) ||
        rc=$?
    en_out=$(tr -d '\r' <"$drive_c/bk-en.out")
    [ "$rc" = "$want" ] || fail "Bokarin.com $* in English exited $rc, not $want:"$'\n'"$en_out"
    iconv -f UTF-8 -t UTF-8 "$drive_c/bk-en.out" >/dev/null 2>&1 || fail "not UTF-8:"$'\n'"$(cat -v "$drive_c/bk-en.out")"
    # The usage text's "/?" is the one question mark written on purpose.
    ! sed 's#/?##g' <<<"$en_out" | grep -q '?' || fail "Bokarin.com $* printed '?':"$'\n'"$en_out"
}
en_shows() { grep -qxF -- "$1" <<<"$en_out" || fail "no line '$1':"$'\n'"$en_out"; }

# A Chinese session without the variable: Chinese, as every other scenario sees it.
com 0 /backup "Delphi 7"
grep -qxF '提示：执行任务完成！' <<<"$com_out" || fail "the Chinese session is not Chinese:"$'\n'"$com_out"

en_com 0 /list
en_shows "Delphi 7"
en_shows "  Version: 7"
en_shows "  .bpl files: 4"
grep -q '^  Backup: yes, 20[0-9-]* [0-9:]*$' <<<"$en_out" || fail "no backup line:"$'\n'"$en_out"
echo "--- /list in English:"
head -n 9 <<<"$en_out"
echo "---"

pkg=$(cd "$bpl" && ls -- *.bpl | LC_ALL=C sort | head -n1)
rm "$bpl/$pkg"
en_com 0 /diff "Delphi 7"
en_shows "Delphi 7:"
grep -qF "  Files add $pkg (" <<<"$en_out" || fail "/diff does not add $pkg back:"$'\n'"$en_out"
en_shows "System folder: A restore would change nothing"
echo "--- /diff in English:"
echo "$en_out"
echo "---"

en_com 0 /restore "Delphi 7"
en_shows "Bokarin: Done!"
[ -f "$bpl/$pkg" ] || fail "the English restore did not bring $pkg back"
grep -q "| restore | Delphi 7 | .*Bpl.dat | done, " <(tr -d '\r' <"$backup/Bokarin.log") ||
    fail "the English run's log line is not English"
en_com 0 /diff "Delphi 7"
en_shows "Delphi 7: A restore would change nothing"

# Exit codes as in Chinese: nothing to do, wrong usage.
en_com 2 /restore "Delphi 99"
en_shows "No such Delphi version: Delphi 99"
en_com 64 /frobnicate
en_shows "Unknown command: /frobnicate"
grep -q '^Usage: Bokarin.com ' <<<"$en_out" || fail "no English usage:"$'\n'"$en_out"

# Switched for one run: /lang zh in the English session (the file then UTF-8, as 1252 cannot
# hold the texts), /lang en and BOKARIN_LANG=en in the Chinese one.
en_com 0 /list /lang zh
en_shows "  版本：7"
com 0 /lang en /verify "Delphi 7"
grep -qF "Bpl.dat: OK, " <<<"$com_out" || fail "/lang en in Chinese:"$'\n'"$com_out"
BOKARIN_LANG=en com 0 /list
grep -qxF "  Version: 7" <<<"$com_out" || fail "BOKARIN_LANG=en in Chinese:"$'\n'"$com_out"
BOKARIN_LANG=zh en_com 0 /list
en_shows "  版本：7"
