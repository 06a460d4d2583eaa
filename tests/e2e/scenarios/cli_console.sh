# e2e scenario (sourced by run-scenario): Bokarin.com, the console twin: its output in the console it runs in (a progress line there, one line per step in a file), its exit code through cmd's %ERRORLEVEL%, JSON for scripts, the usage text without arguments, a system folder it may not write reported as skipped, and never a window or a box.
reset_delphi
seed_delphi
install_bokarin
cp "$build/Bokarin.com" "$app_dir/"
read_delphi7_folders

# Runs Bokarin.com in its folder as a script would, output to a file: as on a Chinese Windows
# (ANSI code page 936, see cli), so the file is GBK. Sets com_rc and com_out (UTF-8, LF).
com() {
    com_rc=0
    (cd "$app_dir" && LC_ALL=zh_CN.UTF-8 wine Bokarin.com "$@" </dev/null >"$drive_c/bk-com.out" 2>/dev/null) ||
        com_rc=$?
    com_out=$(iconv -f GBK -t UTF-8 <"$drive_c/bk-com.out" | tr -d '\r')
}
expect_com() { # expect_com EXIT_CODE ARGUMENT...
    local want=$1
    shift
    com "$@"
    [ "$com_rc" = "$want" ] || fail "Bokarin.com $* exited $com_rc, not $want:"$'\n'"$com_out"
}
expect_com_output() { grep -qF -- "$1" <<<"$com_out" || fail "no output line holds '$1':"$'\n'"$com_out"; }
# Runs Bokarin.com on a terminal of its own (script's pseudo-terminal): Wine gives it a console
# there, drawn on the terminal by Wine's console host. C.UTF-8 is a locale the machine has, so
# the host writes UTF-8 to the terminal. Sets tty_raw (as the terminal got it) and tty_text
# (without the host's escape sequences, a carriage return taken as a line end).
on_terminal() {
    (cd "$app_dir" && LANG=C.UTF-8 LC_ALL=C.UTF-8 script -qec "wine Bokarin.com $*" /dev/null \
        </dev/null >"$drive_c/bk-tty.out" 2>&1) || true
    tty_raw=$(cat "$drive_c/bk-tty.out")
    tty_text=$(sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' "$drive_c/bk-tty.out" | tr '\r' '\n')
}

# In a console: the listing arrives through the console (the host's escape sequences around
# it), the Chinese texts whole although the session's code page (1252) cannot hold them.
on_terminal /list
grep -qF $'\e[?25' <<<"$tty_raw" || fail "/list did not write to a console:"$'\n'"$tty_raw"
for line in "Delphi 7" "  版本：7" "  根目录：$root_win\\" "  .bpl文件：4 个" "  备份：无"; do
    grep -qxF -- "$line" <<<"$tty_text" || fail "the console shows no line '$line':"$'\n'"$tty_text"
done
! grep -q '?' <<<"$tty_text" || fail "the console shows '?':"$'\n'"$tty_text"

# A backup in a console shows one progress line, drawn over itself: the percentage and the file.
on_terminal /backup '"Delphi 7"'
grep -qF $'\r正在备份 Delphi 7  100%  ' <<<"$tty_raw" ||
    fail "no progress line in the console:"$'\n'"$(cat -v "$drive_c/bk-tty.out")"
grep -qF 'SynEdit_R7.bpl' <<<"$tty_raw" || fail "the progress line names no file"
grep -qxF '提示：执行任务完成！' <<<"$tty_text" || fail "no closing line:"$'\n'"$tty_text"
echo "--- /backup \"Delphi 7\" on a terminal, the last progress line and the closing line:"
tr '\r' '\n' <"$drive_c/bk-tty.out" | sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' | grep -E '100%|提示' | tail -n 3
echo "---"

# Redirected: one line per step, no percentages and no carriage return but the line ends.
expect_com 0 /backup "Delphi 7"
[ "$com_out" = $'正在备份：Delphi 7\n正在备份：系统文件夹\n提示：执行任务完成！' ] ||
    fail "/backup to a file printed:"$'\n'"$com_out"
python3 -c 'import re, sys; sys.exit(re.search(rb"\r(?!\n)", open(sys.argv[1], "rb").read()) is not None)' \
    "$drive_c/bk-com.out" || fail "a carriage return without a line end in the file"

# cmd waits for it and hands its exit code on: 0, then 1 once a byte of the backup changed.
# "Bokarin" without extension is Bokarin.com: .COM comes before .EXE in PATHEXT.
errorlevel_of() { # errorlevel_of COMMAND: the last line cmd prints after it
    (cd "$app_dir" && wine cmd /c "$1 & echo %ERRORLEVEL%" </dev/null 2>/dev/null) | tr -d '\r' | tail -n 1
}
[ "$(errorlevel_of 'Bokarin.com /verify')" = 0 ] || fail "cmd saw /verify end with $(errorlevel_of 'Bokarin.com /verify')"
cp "$backup/7/Bpl.dat" "$app_dir/Bpl.dat.sound"
python3 - "$backup/7/Bpl.dat" <<'PY'
import sys
path = sys.argv[1]
data = bytearray(open(path, "rb").read())
data[len(data) // 3] ^= 0x5A
open(path, "wb").write(data)
PY
[ "$(errorlevel_of 'Bokarin.com /verify')" = 1 ] || fail "cmd did not see /verify end with 1"
[ "$(errorlevel_of 'Bokarin /verify')" = 1 ] || fail "cmd did not run Bokarin.com for 'Bokarin'"

# /json: one document a script parses, whatever the code page; the damaged file named.
expect_com 1 /verify /json
python3 - "$drive_c/bk-com.out" <<'PY' || fail "/verify /json:"$'\n'"$com_out"
import json, sys
doc = json.load(open(sys.argv[1], encoding="ascii"))
assert doc["command"] == "verify" and doc["exitCode"] == 1 and doc["complete"] is False, doc
bad = [f for f in doc["files"] if not f["ok"]]
assert [(f["installation"], f["path"].rsplit("\\", 2)[-2:]) for f in bad] == [("Delphi 7", ["7", "Bpl.dat"])], bad
assert bad[0]["finding"].startswith("损坏："), bad
PY

# No arguments: the usage text and 64.
expect_com 64
expect_com_output "用法：Bokarin.com"
expect_com_output "/backupdir"

# A system folder it may not write (as for a user without elevation): the restore leaves it
# out and says so; everything else is restored. Root passes the Unix permissions, so there the
# folder is made immutable instead.
cp "$app_dir/Bpl.dat.sound" "$backup/7/Bpl.dat"
sys32="$drive_c/windows/syswow64"
rm -f "$sys32/vcl70.bpl" "$bpl/VirtualTreesD7R.bpl"
immutable=
chmod a-w "$sys32"
if touch "$sys32/bk-probe" 2>/dev/null; then
    rm -f "$sys32/bk-probe"
    chattr +i "$sys32" 2>/dev/null && immutable=1
fi
trap '[ -n "$immutable" ] && chattr -i "$sys32"; chmod u+w "$sys32"; cleanup' EXIT
if touch "$sys32/bk-probe" 2>/dev/null; then
    rm -f "$sys32/bk-probe"
    echo "note: the system folder cannot be made unwritable here; the rights check is not run"
else
    expect_com 1 /restore "Delphi 7"
    expect_com_output "没有写入权限，已跳过"
    [ -f "$bpl/VirtualTreesD7R.bpl" ] || fail "Delphi 7's package was not restored"
    [ ! -e "$sys32/vcl70.bpl" ] || fail "the system folder was written"
    expect_com 1 /restore "Delphi 7" /json
    python3 - "$drive_c/bk-com.out" <<'PY' || fail "/restore /json:"$'\n'"$com_out"
import json, sys
doc = json.load(open(sys.argv[1], encoding="ascii"))
assert [s["cause"] for s in doc["skipped"]] == ["noRights"], doc
assert doc["skipped"][0]["path"].lower().endswith("\\syswow64\\"), doc
PY
    grep -q '| restore | System32 | .* | 跳过：没有写入权限' <(tr -d '\r' <"$backup/Bokarin.log") ||
        fail "the log does not say the system folder was skipped"
fi
[ -n "$immutable" ] && chattr -i "$sys32"
chmod u+w "$sys32"
immutable=
expect_com 0 /restore "Delphi 7"
[ -f "$sys32/vcl70.bpl" ] || fail "the system folder was not restored once writable"

# No window and no message box was left behind by any of these.
drive no-box 1
! wine "$driver" state >/dev/null || fail "a main window is open"
