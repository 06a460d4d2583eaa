# e2e scenario (sourced by run-scenario): Delphi 13 Florence with both IDEs: Bokarin.com /backup saves each platform's compiled units (.dcp, .bpi, .lib, Win64's .a) and C++ headers into archives of their own and the C++ search paths (C++\Paths\Win32, \Win64) into CppPaths.reg; the folders deleted and the paths changed since, /restore brings every file back byte for byte into its own platform's folder and the paths as they were; /undo puts the changed state back.
reset_delphi
seed_delphi
install_bokarin
cp "$build/Bokarin.com" "$app_dir/"

studio="$public_docs/Embarcadero/Studio/37.0"
dcp="$studio/Dcp"
dcp64="$dcp/Win64"
hpp="$studio/hpp/Win32"
hpp64="$studio/hpp/Win64"
# The names of a folder's files with the given extensions, sorted, in the form archive_names gives.
names_of() { # names_of FOLDER EXT...
    local folder=$1 ext args=()
    shift
    for ext in "$@"; do args+=(-o -iname "*.$ext"); done
    (cd "$folder" && find . -maxdepth 1 -type f \( -false "${args[@]}" \) -printf '%f\n') |
        LC_ALL=C sort | tr '\n' ' '
}
[ -n "$(names_of "$dcp" dcp)" ] && [ -n "$(names_of "$dcp64" a)" ] && [ -n "$(names_of "$hpp64" hpp)" ] ||
    fail "the prefix holds no compiled units or headers to back up"
# One file name in both platforms' folders, other bytes in each.
! cmp -s "$dcp/SynEditDR.dcp" "$dcp64/SynEditDR.dcp" || fail "the seeded Win32 and Win64 SynEditDR.dcp are the same"

com 0 /backup "Delphi 13 Florence"
set_dir=$backup/BDS37.0
expect_files "$set_dir" Bpl.dat Bpl64.dat Dcp.dat Dcp64.dat Hpp.dat Hpp64.dat CppPaths.reg
for archive in Dcp Dcp64 Hpp Hpp64; do archive_ok "$set_dir/$archive.dat"; done
# Each archive holds its own folder's files of its kinds, and nothing of the other platform.
check_archive() { # check_archive ARCHIVE FOLDER EXT...
    local archive=$1 folder=$2
    shift 2
    [ "$(archive_names "$set_dir/$archive")" = "$(names_of "$folder" "$@")" ] ||
        fail "$archive holds '$(archive_names "$set_dir/$archive")', $folder '$(names_of "$folder" "$@")'"
}
check_archive Dcp.dat "$dcp" dcp bpi lib
check_archive Dcp64.dat "$dcp64" dcp bpi a
check_archive Hpp.dat "$hpp" hpp
check_archive Hpp64.dat "$hpp64" hpp
for platform in Win32 Win64; do
    grep -qF "\\37.0\\C++\\Paths\\$platform]" "$set_dir/CppPaths.reg" ||
        fail "CppPaths.reg does not hold C++\\Paths\\$platform: $(cat "$set_dir/CppPaths.reg")"
done
com 0 /verify "Delphi 13 Florence"

cpp_paths=("C++\\Paths\\Win32" "C++\\Paths\\Win64")
snapshot() { # snapshot FILE: both C++ path keys as the registry editor exports them, every file below Dcp and hpp (either may be gone)
    local name
    for name in "${cpp_paths[@]}"; do
        rm -f "$drive_c/bk-keys.reg"
        wine regedit /e 'C:\bk-keys.reg' "HKEY_CURRENT_USER\\${florence_key#HKCU\\}\\$name"
        [ -s "$drive_c/bk-keys.reg" ] || fail "regedit cannot export $name"
        iconv -f UTF-16 -t UTF-8 "$drive_c/bk-keys.reg" | tr -d '\r'
    done >"$1"
    tree_sums "$studio" | grep -E ' \./(Dcp|hpp)/' >>"$1"
}
snapshot "$drive_c/bk-backed-up.snap"

# Since the backup: the compiled units' folders and the Win64 headers gone, a Win32 header
# rebuilt, the include path of each platform changed and a library path deleted.
rm -rf "$dcp" "$hpp64"
echo "// rebuilt" >"$hpp/SynEdit.hpp"
wine reg add "$florence_key\\C++\\Paths\\Win32" /v IncludePath /d 'C:\Elsewhere\include' /f >/dev/null
wine reg add "$florence_key\\C++\\Paths\\Win64" /v IncludePath /d 'C:\Elsewhere\include64' /f >/dev/null
wine reg delete "$florence_key\\C++\\Paths\\Win64" /v LibraryPath /f >/dev/null
snapshot "$drive_c/bk-changed.snap"
! cmp -s "$drive_c/bk-backed-up.snap" "$drive_c/bk-changed.snap" || fail "the snapshot does not see the changes"

com 0 /diff "Delphi 13 Florence"
for change in "DCP文件 添加 SynEditDR.lib" "Win64 DCP文件 添加 SynEditDR.a" "HPP文件 替换 SynEdit.hpp" \
    "Win64 HPP文件 添加 VirtualTrees.hpp" 'C++\Paths 更改 Win32\IncludePath' 'C++\Paths 添加 Win64\LibraryPath'; do
    grep -qF -- "$change" <<<"$com_out" || fail "/diff does not name '$change':"$'\n'"$com_out"
done

com 0 /restore "Delphi 13 Florence"
grep -qxF '提示：执行任务完成！' <<<"$com_out" || fail "/restore printed:"$'\n'"$com_out"
snapshot "$drive_c/bk-restored.snap"
cmp -s "$drive_c/bk-backed-up.snap" "$drive_c/bk-restored.snap" ||
    fail "the restore did not bring the paths and files back as backed up:"$'\n'"$(diff "$drive_c/bk-backed-up.snap" "$drive_c/bk-restored.snap" | head -n 40)"
# Each platform's files in its own folder: no Win64 .a among the Win32 units, no .lib among the Win64 ones.
[ -z "$(names_of "$dcp" a)" ] || fail "a Win64 import library came back into the Win32 folder: $(names_of "$dcp" a)"
[ -z "$(names_of "$dcp64" lib)" ] || fail "a Win32 import library came back into the Win64 folder: $(names_of "$dcp64" lib)"
grep -q '^DcpFolder64=.*\\Dcp\\Win64\\$' <(tr -d '\r' <"$set_dir/Undo/Undo.ini") ||
    fail "the undo set does not record the Win64 DCP folder:"$'\n'"$(cat "$set_dir/Undo/Undo.ini")"

com 0 /undo
grep -qxF '提示：执行任务完成！' <<<"$com_out" || fail "/undo printed:"$'\n'"$com_out"
snapshot "$drive_c/bk-undone.snap"
cmp -s "$drive_c/bk-changed.snap" "$drive_c/bk-undone.snap" ||
    fail "/undo did not put the paths and files back as before the restore:"$'\n'"$(diff "$drive_c/bk-changed.snap" "$drive_c/bk-undone.snap" | head -n 40)"
