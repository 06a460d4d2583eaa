# e2e scenario (sourced by run-scenario): a backup commit cut short (old files set aside as .old, two new files moved in, the rest still in Staging\) is settled by the next command into the whole old set, or, with the commit record written, the whole new one; /verify, /restore and /backup (a file held open) each see a whole set.
reset_delphi
seed_delphi
install_bokarin
cp "$build/Bokarin.com" "$app_dir/"
read_delphi7_folders
bpl_dir="$d7/Projects/Bpl"
set_dir=$backup/7
files="KnownPackages.reg SearchPath.reg Config.dat Bpl.dat"

com 0 /backup "Delphi 7"
mkdir -p "$app_dir/old" "$app_dir/new"
for f in $files; do cp -p "$set_dir/$f" "$app_dir/old/"; done
# Since: a package registered and its file built; the next backup's files are the new set.
wine reg add "$d7_key\\Known Packages" /v "$bpl_win\\Extra.bpl" /d "Extra package" /f >/dev/null
printf 'MZ extra package' >"$bpl_dir/Extra.bpl"
com 0 /backup "Delphi 7"
for f in $files; do cp -p "$set_dir/$f" "$app_dir/new/"; done
cmp -s "$app_dir/old/Bpl.dat" "$app_dir/new/Bpl.dat" && fail "the second backup wrote the same archive"

set_sums() { (cd "$set_dir" && sha256sum $files); }
old_sums=$(cd "$app_dir/old" && sha256sum $files)
new_sums=$(cd "$app_dir/new" && sha256sum $files)
# The state a kill in the middle of the commit leaves: every old file aside, the package list and
# the library moved in, the root record and the archive still staged; with the record or not.
cut_commit() { # cut_commit [record]
    rm -rf "$set_dir/Staging"
    mkdir -p "$set_dir/Staging"
    for f in $files; do
        cp -p "$app_dir/old/$f" "$set_dir/$f.old"
        rm -f "$set_dir/$f"
    done
    cp -p "$app_dir/new/KnownPackages.reg" "$app_dir/new/SearchPath.reg" "$set_dir/"
    cp -p "$app_dir/new/Config.dat" "$app_dir/new/Bpl.dat" "$set_dir/Staging/"
    rm -f "$set_dir/Commit.ready"
    [ "${1:-}" = record ] && : >"$set_dir/Commit.ready"
    return 0
}
whole() { # whole old|new WHEN: the set is that whole set, nothing of the commit left
    local want=$old_sums
    [ "$1" = new ] && want=$new_sums
    [ "$(set_sums)" = "$want" ] ||
        fail "the set is not the whole $1 one $2:"$'\n'"$(diff <(echo "$want") <(set_sums))"
    [ -z "$(find "$set_dir" -maxdepth 1 -name '*.old' -o -maxdepth 1 -name Commit.ready)" ] ||
        fail "left over $2: $(ls "$set_dir")"
}

# No record: the commit was not decided, the old set is the backup.
cut_commit
com 0 /verify "Delphi 7"
whole old "after /verify of an undecided commit"
echo "--- /verify after a commit cut short printed:"
echo "$com_out"
echo "---"

# The record written: the new set is the backup, the rest of it put in.
cut_commit record
com 0 /verify "Delphi 7"
whole new "after /verify of a decided commit"
[ ! -e "$set_dir/Staging" ] || fail "the staging folder is left: $(ls "$set_dir/Staging")"

# A restore reads the old set whole: Extra.bpl is no longer registered.
cut_commit
com 0 /restore "Delphi 7"
whole old "after /restore"
! reg_query "$d7_key\\Known Packages" | grep -qF 'Extra.bpl' ||
    fail "the restore registered Extra.bpl from a new package list"

# A backup with a moved-in file held open cannot settle the set: it fails, changes nothing of the
# set, and the next command settles it whole.
cut_commit
lock_file "C:\\bk-e2e\\$scenario\\Backup\\7\\KnownPackages.reg"
com 1 /backup "Delphi 7"
unlock_file
echo "--- /backup with KnownPackages.reg held open over a cut commit printed:"
echo "$com_out"
echo "---"
for f in $files; do
    cmp -s "$set_dir/$f.old" "$app_dir/old/$f" || fail "$f.old was lost by the failed backup"
done
com 0 /verify "Delphi 7"
whole old "after the failed /backup and /verify"

# Without a file held open, the backup settles and goes through: the new set again.
cut_commit
com 0 /backup "Delphi 7"
[ -z "$(find "$set_dir" -maxdepth 1 -name '*.old' -o -maxdepth 1 -name Commit.ready)" ] ||
    fail "left over after /backup: $(ls "$set_dir")"
# The restore above unregistered Extra.bpl: the new backup holds the list as it is now.
! grep -qF 'Extra.bpl' <(iconv -f GBK -t UTF-8 "$set_dir/KnownPackages.reg" 2>/dev/null || cat "$set_dir/KnownPackages.reg") ||
    fail "the backup holds a package no longer registered"
[ "$(set_sums)" != "$old_sums" ] && [ "$(set_sums)" != "$new_sums" ] ||
    fail "the backup did not write a set of its own"
com 0 /verify "Delphi 7"
