#!/usr/bin/env bash
# What a command costs against what it changes: Bokarin.com under Wine on a Delphi 13 Florence
# whose Win32 package folder holds a large vendor set-up (Wine's own Windows DLLs, renamed .bpl:
# real PE files of every size). Prints each command's wall time, the ratios a user feels
# (an unchanged backup against /list, a restore with nothing to do against /diff, ...), the undo
# data a small restore keeps, and the peak resident memory of backup and restore.
#
# usage: bench/command_cost.sh [PACKAGES] [BUILD_TREE]   (default 549 packages, build/win; build it
# first). The prefix is made once below the build tree (bench-prefix) and reseeded each run.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
count=${1:-549}
build=${2:-$top/build/win}
[ -f "$build/Bokarin.com" ] || { echo "no $build/Bokarin.com: run scripts/build win first" >&2; exit 2; }

export WINEPREFIX=$build/bench-prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
"$top/scripts/demo-prefix" "$WINEPREFIX" --seed >/dev/null
drive_c=$WINEPREFIX/drive_c
bpl=$drive_c/users/Public/Documents/Embarcadero/Studio/37.0/Bpl
app=$drive_c/bk-bench
name="Delphi 13 Florence"
wineserver -p </dev/null >/dev/null 2>&1 || true
trap 'wineserver -k 2>/dev/null || true' EXIT

# The set-up: the largest DLLs first, as a big vendor's packages are.
find /usr/lib/x86_64-linux-gnu/wine/x86_64-windows -name '*.dll' -type f -printf '%s %p\n' |
    sort -rn | head -n "$count" | while read -r _ path; do
        cp "$path" "$bpl/$(basename "$path" .dll).bpl"
    done
rm -rf "$app" && mkdir -p "$app" && cp "$build/Bokarin.com" "$app/"
echo "set-up: $(ls "$bpl" | wc -l) packages, $(du -sm "$bpl" | cut -f1) MB in $bpl"

# run LABEL ARGUMENT...: one Bokarin.com command, its wall time in seconds kept as t_LABEL and
# its peak resident memory (KiB, the Wine process tree's largest) as m_LABEL.
run() {
    local label=$1 start end rss
    shift
    start=$(date +%s.%N)
    rss=$( (cd "$app" && /usr/bin/time -f %M wine Bokarin.com "$@" </dev/null >/dev/null 2>"$app/time.err") ||
        true; tail -n1 "$app/time.err")
    end=$(date +%s.%N)
    printf -v "t_$label" '%s' "$(echo "$end - $start" | bc)"
    printf -v "m_$label" '%s' "$rss"
    printf '%-26s %8.2f s %8s KiB\n' "$label" "$(echo "$end - $start" | bc)" "$rss"
}
folder_hash() { (cd "$bpl" && find . -type f -print0 | sort -z | xargs -0 sha1sum | sha1sum | cut -c1-40); }
ratio() { echo "scale=2; $1 / $2" | bc; }
megabytes() { du -sm "$1" 2>/dev/null | cut -f1; }

# Wine's first start in a session costs seconds that belong to no command.
(cd "$app" && wine Bokarin.com /list >/dev/null 2>&1) || true
run list /list "$name"
run first_backup /backup "$name"
archive=$app/Backup/BDS37.0/Bpl.dat
# Every file of the set (archive, key files, root record) by time, size and inode: an unchanged
# backup must leave each one as it was, the archive above all.
set_state() { (cd "$app/Backup/BDS37.0" && find . -maxdepth 1 -type f -printf '%p %T@ %s %i\n' | sort); }
before=$(stat -c '%Y %s %i' "$archive")
set_before=$(set_state)
run unchanged_backup /backup "$name"
after=$(stat -c '%Y %s %i' "$archive")
set_after=$(set_state)
[ "$before" = "$after" ] && archive_kept=untouched || archive_kept=REWRITTEN
if [ "$set_before" = "$set_after" ]; then
    set_kept=untouched
else
    set_kept="CHANGED: $(diff <(echo "$set_before") <(echo "$set_after") | grep '^>' | cut -d' ' -f2 | tr '\n' ' ')"
fi
run diff /diff "$name"
run restore_unchanged /restore "$name"
undo_unchanged=$(megabytes "$app/Backup/BDS37.0/Undo")

# Five packages rebuilt since the backup: a restore puts five back.
changed=0
five_bytes=0
for file in "$bpl"/*.bpl; do
    [ "$changed" -lt 5 ] || break
    head -c 65536 /dev/urandom >>"$file"
    five_bytes=$((five_bytes + $(stat -c %s "$file")))
    changed=$((changed + 1))
done
five_changed=$(folder_hash)
five_size=$(((five_bytes + 1048575) / 1048576))
run diff_five /diff "$name"
run restore_five /restore "$name"
undo_five=$(megabytes "$app/Backup/BDS37.0/Undo")
run undo_five /undo "$name"
[ "$(folder_hash)" = "$five_changed" ] && undone=identical || undone=DIFFERENT

echo
echo "unchanged /backup          $(ratio "$t_unchanged_backup" "$t_list") x /list      (goal <= 3)"
echo "   archive before/after    $before / $after (time size inode): $archive_kept"
echo "   backup set's files      $set_kept"
echo "/restore, nothing differs  $(ratio "$t_restore_unchanged" "$t_diff") x /diff      (goal <= 3)"
echo "   undo data kept          ${undo_unchanged:-0} MB"
echo "/restore, 5 packages       $(ratio "$t_restore_five" "$t_diff_five") x /diff      (goal <= 5)"
echo "   undo data kept          ${undo_five:-0} MB (goal <= the 5 files, ${five_size} MB, + 1 MB)"
echo "/undo of it                $(ratio "$t_undo_five" "$t_diff_five") x /diff      (goal <= 5), folder $undone"
echo "peak memory                backup $((m_first_backup / 1024)) MiB (unchanged $((m_unchanged_backup / 1024)) MiB), restore $((m_restore_five / 1024)) MiB (goal < 64)"
[ "$archive_kept" = untouched ] && [ "$set_kept" = untouched ] || { echo "an unchanged backup wrote its set" >&2; exit 1; }
