# e2e scenario (sourced by run-scenario): /backupdir and BOKARIN_BACKUP name another backup folder (one that cannot be made stops the command with exit 2); a backup there restores into a fresh prefix, an English one (code page 1252), whose redirected output is UTF-8 without a '?' and whose /json parses.
#
# Wine 8 takes the locale, and with it the ANSI and OEM code pages, from the Unix locale
# variables (LC_ALL, else LC_CTYPE, else LANG) each time a program starts, even a locale the
# machine does not have installed: LC_ALL=en_US.UTF-8 gives ANSI 1252 and OEM 437,
# LC_ALL=zh_CN.UTF-8 ANSI and OEM 936. The values under
# HKLM\System\CurrentControlSet\Control\Nls\CodePage are written when the prefix is made, from
# the locale then, and not read afterwards: setting ACP there changes nothing. But a locale the
# machine lacks leaves Wine reading the Unix side (arguments, environment, file names) as ASCII,
# so a path with an 'é' arrives without it. C.UTF-8, which every Debian has, is Wine's en-US as
# well (ANSI 1252, OEM 437) with UTF-8 on the Unix side: the English prefix is made and run with
# LC_ALL=C.UTF-8 (en_US.UTF-8 does the same where it is installed), and so is the first
# prefix's Bokarin.com here, whose arguments hold the 'é'.
reset_delphi
seed_delphi
install_bokarin
cp "$build/Bokarin.com" "$app_dir/"
read_delphi7_folders

# A second backup folder on the host, reached as Z:\... from both prefixes; its name holds a
# character that code pages 936 and 1252 both have.
second=$build/bk-second-sécond
second_win="Z:${second//\//\\}"
rm -rf "$second"

# com EXIT_CODE ARGUMENT...: Bokarin.com in its folder of this prefix, in English (see above):
# its output is UTF-8, as 1252 cannot hold the program's texts. Sets com_out (LF line ends).
com() {
    local want=$1 rc=0
    shift
    (cd "$app_dir" && LC_ALL=C.UTF-8 wine Bokarin.com "$@" </dev/null >"$drive_c/bk-com.out" 2>/dev/null) ||
        rc=$?
    com_out=$(tr -d '\r' <"$drive_c/bk-com.out")
    [ "$rc" = "$want" ] || fail "Bokarin.com $* exited $rc, not $want:"$'\n'"$com_out"
}

# A folder that cannot be made: said at once, with the path and the reason, and nothing done.
printf 'not a folder' >"$drive_c/bk-not-a-folder"
com 2 /backup /backupdir 'C:\bk-not-a-folder\Backup'
grep -qF '无法使用备份文件夹 C:\bk-not-a-folder\Backup\：' <<<"$com_out" || fail "no reason given:"$'\n'"$com_out"
[ "$(wc -l <<<"$com_out")" = 1 ] || fail "more than the reason was printed:"$'\n'"$com_out"
expect_cli 2 /list /backupdir 'C:\bk-not-a-folder\Backup'
expect_output '无法使用备份文件夹 C:\bk-not-a-folder\Backup\：'
[ ! -e "$backup" ] || fail "the default backup folder was made"

# The installation differs from the seeded one: a package rebuilt, one added and registered.
printf 'rebuilt in the first prefix' >>"$bpl/SynEdit_R7.bpl"
printf 'MZ extra' >"$bpl/Extra7.bpl"
wine reg add "$d7_key\\Known Packages" /v "$bpl_win\\Extra7.bpl" /d "Extra package" /f >/dev/null

com 0 /backup "Delphi 7" /backupdir "$second_win"
expect_files "$second/7" KnownPackages.reg SearchPath.reg Config.dat Bpl.dat
expect_files "$second" System32Bpl.dat Bokarin.log
grep -q '| backup | Delphi 7 | .*Bpl.dat | 完成' <(tr -d '\r' <"$second/Bokarin.log") || fail "the second folder's log"
[ ! -e "$backup" ] || fail "the default backup folder was used"
# The variable names the same folder, for Bokarin.exe too.
(cd "$app_dir" && BOKARIN_BACKUP=$second_win LC_ALL=C.UTF-8 wine Bokarin.exe /list </dev/null \
    >"$drive_c/bk-exe.out" 2>/dev/null) || fail "Bokarin.exe /list with BOKARIN_BACKUP failed"
grep -A7 $'^Delphi 7\r$' "$drive_c/bk-exe.out" | grep -q '  备份：有，' ||
    fail "/list does not see the second folder:"$'\n'"$(cat "$drive_c/bk-exe.out")"
[ ! -e "$backup" ] || fail "the default backup folder was made by /list"
first_sums=$(cd "$bpl" && sha256sum -- *.bpl)

# A fresh prefix, made and run in English; its Delphi 7 is the seeded one.
fresh=$build/e2e-fresh-prefix
rm -rf "$fresh"
trap 'WINEPREFIX="$fresh" wineserver -k 2>/dev/null || true; rm -rf "$fresh" "$second"; cleanup' EXIT
LC_ALL=C.UTF-8 "$top/scripts/demo-prefix" "$fresh" --seed >/dev/null
WINEPREFIX=$fresh wineserver -p </dev/null >/dev/null 2>&1 || true
english() { LC_ALL=C.UTF-8 WINEPREFIX=$fresh "$@"; }
mkdir -p "$fresh/drive_c/bk"
cp "$build/Bokarin.com" "$fresh/drive_c/bk/"
fresh_reg() { english wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | awk -v v="$2" '$1 == v {print $3}'; }
fresh_locale=$(fresh_reg 'HKCU\Control Panel\International' LocaleName)
fresh_acp=$(fresh_reg 'HKLM\System\CurrentControlSet\Control\Nls\CodePage' ACP)
fresh_oemcp=$(fresh_reg 'HKLM\System\CurrentControlSet\Control\Nls\CodePage' OEMCP)
echo "fresh prefix: locale $fresh_locale, ANSI code page $fresh_acp, OEM code page $fresh_oemcp"
[ "$fresh_locale" = en-US ] && [ "$fresh_acp" = 1252 ] && [ "$fresh_oemcp" = 437 ] ||
    fail "the fresh prefix is not English"
fresh_bpl="$fresh/drive_c/Program Files (x86)/Borland/Delphi7/Projects/Bpl"
[ "$(cd "$fresh_bpl" && sha256sum -- *.bpl)" != "$first_sums" ] || fail "the fresh prefix is not fresh"
# english_com EXIT_CODE ARGUMENT...: Bokarin.com in the fresh prefix, the second folder named
# by the variable, output to a file (no conversion: it must be UTF-8 as it is).
english_com() {
    local want=$1 rc=0
    shift
    (cd "$fresh/drive_c/bk" && BOKARIN_BACKUP=$second_win english wine Bokarin.com "$@" \
        </dev/null >"$fresh/drive_c/out.txt" 2>/dev/null) || rc=$?
    [ "$rc" = "$want" ] || fail "Bokarin.com $* in the fresh prefix exited $rc, not $want:"$'\n'"$(cat "$fresh/drive_c/out.txt")"
}

english_com 0 /restore "Delphi 7"
[ "$(cd "$fresh_bpl" && sha256sum -- *.bpl)" = "$first_sums" ] ||
    fail "the packages did not come back as backed up:"$'\n'"$(cd "$fresh_bpl" && sha256sum -- *.bpl)"
WINEPREFIX=$fresh wine reg query "$d7_key\\Known Packages" 2>/dev/null | grep -qF 'Extra7.bpl' ||
    fail "the package list did not come back"
expect_files "$second/7/Undo" KnownPackages.reg SearchPath.reg
grep -q '| restore | Delphi 7 | ' <(tr -d '\r' <"$second/Bokarin.log") || fail "the restore is not in the second folder's log"

# Code page 1252 cannot hold the program's Chinese texts: the file is UTF-8 throughout, the
# path's 'é' included, and holds no '?'.
utf8_without_question_marks() { # FILE WHAT
    iconv -f UTF-8 -t UTF-8 "$1" >/dev/null 2>&1 || fail "$2 is not UTF-8:"$'\n'"$(cat -v "$1")"
    ! grep -q '?' "$1" || fail "$2 holds '?':"$'\n'"$(cat "$1")"
}
english_com 0 /list
utf8_without_question_marks "$fresh/drive_c/out.txt" "/list > out.txt"
grep -qx $'  版本：7\r' "$fresh/drive_c/out.txt" || fail "no version line:"$'\n'"$(cat "$fresh/drive_c/out.txt")"
grep -q $'^  备份：有，20[0-9-]* [0-9:]*\r$' "$fresh/drive_c/out.txt" || fail "no backup line"
echo "--- /list > out.txt in the English prefix:"
tr -d '\r' <"$fresh/drive_c/out.txt" | head -n 6
echo "---"
english_com 0 /verify "Delphi 7"
utf8_without_question_marks "$fresh/drive_c/out.txt" "/verify > out.txt"
grep -qF "正常 $second_win\\7\\Bpl.dat：正常" "$fresh/drive_c/out.txt" ||
    fail "the path with 'é' is not there:"$'\n'"$(cat "$fresh/drive_c/out.txt")"

english_com 0 /list /json
python3 -m json.tool "$fresh/drive_c/out.txt" >/dev/null || fail "/list /json is no JSON:"$'\n'"$(cat "$fresh/drive_c/out.txt")"
python3 - "$fresh/drive_c/out.txt" "$second_win\\" <<'PY' || fail "/list /json:"$'\n'"$(cat "$fresh/drive_c/out.txt")"
import json, sys
doc = json.load(open(sys.argv[1], encoding="utf-8"))
names = [i["name"] for i in doc["installations"]]
assert names == ["Delphi 7", "Delphi XE", "Delphi 12 Athens", "Delphi 13 Florence"], names
assert doc["backupFolder"] == sys.argv[2], doc["backupFolder"]
d7 = doc["installations"][0]
assert d7["backup"]["exists"] and d7["packageFiles"] == 5 and d7["version"] == "7", d7
assert d7["packageFolder"].endswith("\\Delphi7\\Projects\\Bpl\\"), d7
PY
