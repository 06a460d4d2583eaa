# e2e scenario (sourced by run-scenario): design packages that are real modules (tests/data/pe's fixtures, importing rtl290.bpl, SynEdit_R.bpl and vcl290.bpl): Delphi 12 Athens's SynEditDD.bpl finds SynEdit_R.bpl in a vendor folder on the user's PATH (an expanding value of HKCU\Environment), Delphi 13 Florence's (both IDEs) beside it in the package folders, the IDE's own runtime packages in bin and bin64. Both are backed up; on the "new machine" the vendor folder is gone and Florence's SynEdit_R.bpl files too: /list counts the runtime packages the IDE will not find, /diff and the restore name Athens's and not Florence's (the restore brings those back), the log names the package that needs it and the packages that cannot be read; the IDE's own PATH variable finding the package ends the finding.
reset_delphi
seed_delphi
pe=$top/tests/data/pe
athens_root="$drive_c/Program Files (x86)/Embarcadero/Studio/23.0"
florence_root="$drive_c/Program Files (x86)/Embarcadero/Studio/37.0"
vendor="$drive_c/Vendor"
vendor_win='C:\Vendor\SynEdit\Bin'
athens_design='C:\users\Public\Documents\Embarcadero\Studio\23.0\Bpl\SynEditDD.bpl'

# The user's PATH of this prefix, put back however the scenario ends; the prefix's programs
# started later take their PATH from it.
user_path_line=$(reg_query 'HKCU\Environment' /v PATH | grep -i '^ *PATH ' || true)
user_path=$(sed -n 's/^ *[Pp][Aa][Tt][Hh] *REG_[A-Z_]* *//p' <<<"$user_path_line")
user_path_type=$(sed -n 's/^ *[Pp][Aa][Tt][Hh] *\(REG_[A-Z_]*\).*/\1/p' <<<"$user_path_line")
put_back_path() {
    if [ -n "$user_path_type" ]; then
        wine reg add 'HKCU\Environment' /v PATH /t "$user_path_type" /d "$user_path" /f >/dev/null
    else
        wine reg delete 'HKCU\Environment' /v PATH /f >/dev/null 2>&1 || true
    fi
    rm -rf "$vendor" "$drive_c/Vendor2"
}
trap 'put_back_path; cleanup' EXIT

# The vendor's runtime package in a folder of its own, which its installer put on the user's
# PATH as an expanding value.
rm -rf "$vendor" "$drive_c/Vendor2"
mkdir -p "$vendor/SynEdit/Bin"
printf 'MZ SynEdit runtime package' >"$vendor/SynEdit/Bin/SynEdit_R.bpl"
wine reg add 'HKCU\Environment' /v PATH /t REG_EXPAND_SZ /d '%SystemDrive%\Vendor\SynEdit\Bin' /f >/dev/null
# Athens's registered SynEditDD.bpl is a real module now; its other design package stays the
# seeded bytes, which no module reader takes.
cp "$pe/package32.bpl" "$athens_bpl/SynEditDD.bpl"
# Florence's, for both IDEs, with SynEdit_R.bpl beside each, so the backup's archives hold them.
cp "$pe/package32.bpl" "$florence_bpl/SynEditDD.bpl"
cp "$pe/package64.bpl" "$florence_bpl64/SynEditDD.bpl"
printf 'MZ SynEdit runtime package, Win32' >"$florence_bpl/SynEdit_R.bpl"
printf 'MZ SynEdit runtime package, Win64' >"$florence_bpl64/SynEdit_R.bpl"
# The IDEs' own runtime packages, in bin (and bin64 for Florence's 64-bit IDE).
for bin in "$athens_root/bin" "$florence_root/bin" "$florence_root/bin64"; do
    printf 'MZ rtl' >"$bin/rtl290.bpl"
    printf 'MZ vcl' >"$bin/vcl290.bpl"
done

install_bokarin
cp "$build/Bokarin.com" "$app_dir/"
has_line() { # has_line LINE WHAT: the last command printed LINE whole
    grep -qxF -- "$1" <<<"$com_out" || fail "$2 has no line '$1':"$'\n'"$com_out"
}
runtime_count() { # runtime_count NAME: the count /list printed last for the installation
    sed -n "/^$1\$/,/^  备份：/p" <<<"$com_out" | sed -n 's/^  缺少的运行时包：//p'
}

com 0 /list
[ "$(runtime_count 'Delphi 12 Athens')" = 0 ] && [ "$(runtime_count 'Delphi 13 Florence')" = 0 ] ||
    fail "/list before the backup:"$'\n'"$com_out"
com 0 /backup "Delphi 12 Athens" "Delphi 13 Florence"

# The new machine: the vendor's package was never installed, Florence's runtime packages not
# copied.
rm -rf "$vendor"
rm "$florence_bpl/SynEdit_R.bpl" "$florence_bpl64/SynEdit_R.bpl"

com 0 /list
[ "$(runtime_count 'Delphi 12 Athens')" = 1 ] && [ "$(runtime_count 'Delphi 13 Florence')" = 2 ] ||
    fail "/list on the new machine:"$'\n'"$com_out"
com 0 /list /json
python3 - "$drive_c/bk-com.out" <<'PY' || fail "/list /json:"$'\n'"$com_out"
import json, sys
doc = json.load(open(sys.argv[1], encoding="utf-8"))
runtime = {i["name"]: i["missingRuntimePackages"] for i in doc["installations"]}
assert runtime == {"Delphi 7": 0, "Delphi XE": 0, "Delphi 12 Athens": 1, "Delphi 13 Florence": 2}, runtime
PY

finding="  注册包 缺少运行时包 SynEdit_R.bpl（SynEditDD.bpl 需要）"
com 0 /diff "Delphi 12 Athens"
echo "--- /diff Delphi 12 Athens, the vendor's folder gone:"
echo "$com_out"
echo "---"
has_line "$finding" "/diff of Athens"
[ "$(grep -c '缺少运行时包' <<<"$com_out")" = 1 ] || fail "/diff of Athens names more:"$'\n'"$com_out"
# Florence's come back with its archives (Bpl.dat and Bpl64.dat).
com 0 /diff "Delphi 13 Florence"
echo "--- /diff Delphi 13 Florence, its SynEdit_R.bpl files deleted:"
echo "$com_out"
echo "---"
! grep -q '缺少运行时包' <<<"$com_out" || fail "/diff of Florence names what its restore brings back:"$'\n'"$com_out"

com 0 /restore "Delphi 12 Athens" "Delphi 13 Florence"
echo "--- /restore:"
echo "$com_out"
echo "---"
has_line "Delphi 12 Athens：以下运行时包在本机上找不到，需要它们的已注册包在Delphi启动时将无法加载：" /restore
has_line "  SynEdit_R.bpl（SynEditDD.bpl 需要）" /restore
[ "$(grep -c 'SynEdit_R.bpl（' <<<"$com_out")" = 1 ] || fail "/restore names Florence's too:"$'\n'"$com_out"
expect_files "$florence_bpl" SynEdit_R.bpl
expect_files "$florence_bpl64" SynEdit_R.bpl
log=$(tr -d '\r' <"$backup/Bokarin.log")
grep -qF -- " | restore | Delphi 12 Athens | $athens_design | 注意：需要运行时包 SynEdit_R.bpl，但Delphi加载此包时找不到它" <<<"$log" ||
    fail "the log does not name $athens_design:"$'\n'"$(grep -F '| restore |' <<<"$log")"
grep -qF -- " | restore | Delphi 12 Athens | C:\\users\\Public\\Documents\\Embarcadero\\Studio\\23.0\\Bpl\\VirtualTreesD.bpl | 注意：无法读取此包的导入表" <<<"$log" ||
    fail "the log does not name the unreadable VirtualTreesD.bpl:"$'\n'"$(grep -F '| restore |' <<<"$log")"
com 0 /list
[ "$(runtime_count 'Delphi 13 Florence')" = 0 ] || fail "/list after the restore:"$'\n'"$com_out"

# The IDE's own PATH variable, naming a folder that holds the package before the inherited PATH.
mkdir -p "$drive_c/Vendor2"
printf 'MZ SynEdit runtime package' >"$drive_c/Vendor2/SynEdit_R.bpl"
wine reg add "$athens_key\\Environment Variables" /v PATH /d 'C:\Vendor2;$(PATH)' /f >/dev/null
com 0 /diff "Delphi 12 Athens"
! grep -q '缺少运行时包' <<<"$com_out" || fail "/diff with the IDE's PATH:"$'\n'"$com_out"
com 0 /list
[ "$(runtime_count 'Delphi 12 Athens')" = 0 ] || fail "/list with the IDE's PATH:"$'\n'"$com_out"
