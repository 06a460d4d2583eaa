# e2e scenario (sourced by run-scenario): Delphi 13 Florence with a vendor's design package registered in both IDEs from the vendor's own folder and two GetIt packages is backed up; on the "new machine" the vendor's files and one GetIt package are missing: /list counts the two packages, /diff and the window's preview name them and the GetItCmd line, the window's restore ends with a warning naming them (a screenshot is kept), restores the registrations, never writes GetIt's record, and logs each missing package; once the vendor's files are back /diff no longer names them.
reset_delphi
seed_delphi
# A vendor installs its packages into a folder of its own below Program Files (x86), not into
# the IDE's package folder, so no backup archive holds them.
vendor_win='C:\Program Files (x86)\Vendor\Bpl'
vendor="$drive_c/Program Files (x86)/Vendor"
rm -rf "$vendor"
mkdir -p "$vendor/Bpl/Win64"
printf 'MZ vendor design package, Win32' >"$vendor/Bpl/dclVendor370.bpl"
printf 'MZ vendor design package, Win64' >"$vendor/Bpl/Win64/dclVendor370.bpl"
vendor32="$vendor_win\\dclVendor370.bpl"
vendor64="$vendor_win\\Win64\\dclVendor370.bpl"

# What the vendor's installer and GetIt leave in Florence's key.
florence_reg="HKEY_CURRENT_USER\\${florence_key#HKCU\\}"
elements="$florence_reg\\CatalogRepository\\Elements"
cat >"$drive_c/bk-vendor.reg" <<REG
REGEDIT4

[$florence_reg\\Known Packages]
"C:\\\\Program Files (x86)\\\\Vendor\\\\Bpl\\\\dclVendor370.bpl"="Vendor Design Components"

[$florence_reg\\Known Packages x64]
"C:\\\\Program Files (x86)\\\\Vendor\\\\Bpl\\\\Win64\\\\dclVendor370.bpl"="Vendor Design Components"

[$elements\\Skia4Delphi-6.4]
"Name"="Skia4Delphi"
"Version"="6.4"
"Description"="Skia4Delphi is a cross-platform 2D graphics API for Delphi"

[$elements\\VCLStylesPack-2.0]
"Name"="VCL Styles Pack"
"Version"="2.0"
"Description"="Additional VCL styles for Windows applications"
REG
wine regedit /s 'C:\bk-vendor.reg'
reg_query "$florence_key\\Known Packages x64" | grep -qF "$vendor64" || fail "the vendor's .reg was not imported"

has_line() { # has_line LINE WHAT: the last command printed LINE whole
    grep -qxF -- "$1" <<<"$com_out" || fail "$2 has no line '$1':"$'\n'"$com_out"
}
install_bokarin
cp "$build/Bokarin.com" "$app_dir/"

com 0 /backup "Delphi 13 Florence"
getit_ini=$backup/BDS37.0/GetIt.ini
[ -s "$getit_ini" ] || fail "the backup saved no GetIt.ini: $(ls "$backup/BDS37.0")"
for id in Skia4Delphi-6.4 VCLStylesPack-2.0; do
    grep -qx "Id=$id" <(tr -d '\r' <"$getit_ini") || fail "GetIt.ini lacks $id:"$'\n'"$(cat "$getit_ini")"
done
com 0 /verify "Delphi 13 Florence"
has_line "  正常 C:\\bk-e2e\\$scenario\\Backup\\BDS37.0\\GetIt.ini：正常，2 个GetIt包" /verify

# The new machine: the vendor's files not installed, one GetIt package not installed.
rm "$vendor/Bpl/dclVendor370.bpl" "$vendor/Bpl/Win64/dclVendor370.bpl"
printf 'REGEDIT4\n\n[-%s\\VCLStylesPack-2.0]\n' "$elements" >"$drive_c/bk-getit.reg"
wine regedit /s 'C:\bk-getit.reg'
! wine reg query "$florence_key\\CatalogRepository\\Elements\\VCLStylesPack-2.0" >/dev/null 2>&1 ||
    fail "VCLStylesPack-2.0's key is still there"

com 0 /list
florence_block=$(sed -n '/^Delphi 13 Florence$/,/^  备份：/p' <<<"$com_out")
grep -qxF '  缺少文件的注册包：2' <<<"$florence_block" || fail "/list for Florence:"$'\n'"$com_out"
com 0 /list /json
python3 - "$drive_c/bk-com.out" <<'PY' || fail "/list /json:"$'\n'"$com_out"
import json, sys
doc = json.load(open(sys.argv[1], encoding="utf-8"))
missing = {i["name"]: i["missingPackages"] for i in doc["installations"]}
assert missing == {"Delphi 7": 0, "Delphi XE": 0, "Delphi 12 Athens": 0, "Delphi 13 Florence": 2}, missing
PY

# The findings as /diff, and the window's preview, print them.
findings=("  注册包 缺少文件 $vendor32" "  Known Packages x64 缺少文件 $vendor64"
    "  GetIt 未安装 VCL Styles Pack 2.0 (VCLStylesPack-2.0)" "  GetIt 安装命令：GetItCmd -i=VCLStylesPack-2.0")
com 0 /diff "Delphi 13 Florence"
echo "--- /diff with the vendor's files missing:"
echo "$com_out"
echo "---"
for line in "${findings[@]}"; do
    has_line "$line" /diff
done
! grep -q 'Skia4Delphi' <<<"$com_out" || fail "/diff names the installed GetIt package:"$'\n'"$com_out"
[ "$(grep -c '缺少文件' <<<"$com_out")" = 2 ] || fail "/diff names other missing files:"$'\n'"$com_out"
com 0 /diff "Delphi 13 Florence" /json
python3 - "$drive_c/bk-com.out" "$vendor32" "$vendor64" <<'PY' || fail "/diff /json:"$'\n'"$com_out"
import json, sys
doc = json.load(open(sys.argv[1], encoding="utf-8"))
found = [(f["installation"], f["finding"]) for f in doc["findings"]]
assert found == [("Delphi 13 Florence", "注册包 缺少文件 " + sys.argv[2]),
                 ("Delphi 13 Florence", "Known Packages x64 缺少文件 " + sys.argv[3]),
                 ("Delphi 13 Florence", "GetIt 未安装 VCL Styles Pack 2.0 (VCLStylesPack-2.0)"),
                 ("Delphi 13 Florence", "GetIt 安装命令：GetItCmd -i=VCLStylesPack-2.0")], found
PY

# A freshly installed IDE registers none of the vendor's packages either: the restore has them
# to add.
wine reg delete "$florence_key\\Known Packages" /v "$vendor32" /f >/dev/null
wine reg delete "$florence_key\\Known Packages x64" /v "$vendor64" /f >/dev/null

# The same folder, so the backup is there.
reopen_bokarin
expect_state "entry 3 \[ \] Delphi 13 Florence"
drive tick 3
drive click restore-preview
shown=$(drive preview restore)
echo "--- the preview shows:"
echo "$shown"
echo "---"
for line in "  注册包 添加 $vendor32 = \"Vendor Design Components\"" \
    "  Known Packages x64 添加 $vendor64 = \"Vendor Design Components\"" "${findings[@]}"; do
    grep -qxF -- "$line" <<<"$shown" || fail "the preview has no line '$line'"
done

# The closing message, left open for its picture, then read and answered.
for _ in $(seq 120); do
    drive no-box 1 >/dev/null || break
done
shots=$build/e2e-shots
mkdir -p "$shots"
import -window root "$shots/florence_missing.png" || fail "cannot take a screenshot of the display"
# The whole box on the screen: a message taller than the screen hides its button.
screen=$(xwininfo -root)
screen_w=$(sed -n 's/^ *Width: //p' <<<"$screen")
screen_h=$(sed -n 's/^ *Height: //p' <<<"$screen")
read -r box_w box_h box_x box_y <<<"$(xwininfo -root -children | grep -F '"提示":' | head -n1 |
    sed -n 's/.* \([0-9]*\)x\([0-9]*\)+\(-\?[0-9]*\)+\(-\?[0-9]*\) .*/\1 \2 \3 \4/p')"
[ -n "$box_w" ] || fail "the closing message's window is not on the display: $(xwininfo -root -children)"
[ "$box_x" -ge 0 ] && [ "$box_y" -ge 0 ] && [ $((box_x + box_w)) -le "$screen_w" ] &&
    [ $((box_y + box_h)) -le "$screen_h" ] ||
    fail "the closing message (${box_w}x$box_h at $box_x,$box_y) does not fit the ${screen_w}x$screen_h screen"
closing=$(box_text 10)
echo "--- the closing message:"
echo "$closing"
echo "---"
closing_lines=("title 提示" "执行任务完成！"
    "Delphi 13 Florence：以下已注册的包在本机上没有文件，Delphi启动时将无法加载："
    "  $vendor32" "  $vendor64"
    "Delphi 13 Florence：以下GetIt包在备份时已安装，本机上未安装（Bokarin不会安装，请在Delphi的bin文件夹中运行下面的命令）："
    "  GetItCmd -i=VCLStylesPack-2.0" "  VCL Styles Pack 2.0 (VCLStylesPack-2.0)")
for line in "${closing_lines[@]}"; do
    grep -qxF -- "$line" <<<"$closing" || fail "the closing message has no line '$line'"
done
! grep -q 'Skia4Delphi' <<<"$closing" || fail "the closing message names the installed GetIt package"
expect_state "restore enabled"
close_bokarin

# The registrations are back, GetIt's record is as the machine had it, the log names each package.
registered() { reg_query "$florence_key\\Known Packages" | grep -qF "$vendor32" &&
    reg_query "$florence_key\\Known Packages x64" | grep -qF "$vendor64"; }
eventually registered || fail "the restore did not bring the vendor's registrations back"
! wine reg query "$florence_key\\CatalogRepository\\Elements\\VCLStylesPack-2.0" >/dev/null 2>&1 ||
    fail "the restore wrote GetIt's record of VCLStylesPack-2.0"
[ "$(reg_string "$florence_key\\CatalogRepository\\Elements\\Skia4Delphi-6.4" Version)" = 6.4 ] ||
    fail "Skia4Delphi-6.4's record changed"
log=$(tr -d '\r' <"$backup/Bokarin.log")
for path in "$vendor32" "$vendor64"; do
    grep -qF -- " | restore | Delphi 13 Florence | $path | 注意：已注册，但本机上没有此文件" <<<"$log" ||
        fail "the log does not name $path:"$'\n'"$(grep -F '| restore |' <<<"$log")"
done

# The vendor's installer run on this machine: nothing is missing but the GetIt package.
printf 'MZ vendor design package, Win32' >"$vendor/Bpl/dclVendor370.bpl"
printf 'MZ vendor design package, Win64' >"$vendor/Bpl/Win64/dclVendor370.bpl"
com 0 /diff "Delphi 13 Florence"
! grep -q '缺少文件' <<<"$com_out" || fail "/diff still names missing files:"$'\n'"$com_out"
has_line "  GetIt 安装命令：GetItCmd -i=VCLStylesPack-2.0" "the second /diff"
com 0 /list
florence_block=$(sed -n '/^Delphi 13 Florence$/,/^  备份：/p' <<<"$com_out")
grep -qxF '  缺少文件的注册包：0' <<<"$florence_block" || fail "/list for Florence:"$'\n'"$com_out"
rm -rf "$vendor"
