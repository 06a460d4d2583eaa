#!/usr/bin/env bash
# Extraction benchmark: bkzip x against unzip, 7zz x and bsdtar -x on one archive, and the
# floor (raw zlib inflate of the same entries in memory). Corpus: the PE files (.dll) that
# Debian's wine64 installs, renamed .bpl: every third file by size, largest first, 180 files.
# Usage: bench/extract_bench.sh [BUILD_TREE]   (default build/native; build it first)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
tree=${1:-$top/build/native}
bkzip=$tree/tools/bkzip/bkzip
floor=$tree/bench/extract_floor
work=$(mktemp -d /tmp/bk-extract-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT

corpus=$work/corpus
mkdir -p "$corpus"
find /usr/lib/x86_64-linux-gnu/wine/x86_64-windows -name '*.dll' -type f -printf '%s %p\n' | sort -rn |
    awk 'NR % 3 == 1' | head -180 | while read -r _ path; do
        cp "$path" "$corpus/$(basename "$path" .dll).bpl"
    done
archive=$work/corpus.zip
(cd "$corpus" && zip -q -r "$archive" .)
echo "corpus: $(ls "$corpus" | wc -l) files, $(du -sm "$corpus" | cut -f1) MB; archive $(du -sm "$archive" | cut -f1) MB"

# Best of three wall-clock runs, each into a fresh folder.
best() {
    local best_time=
    for _ in 1 2 3; do
        rm -rf "$work/out" && mkdir -p "$work/out"
        local start end
        start=$(date +%s.%N)
        "$@" >/dev/null 2>&1
        end=$(date +%s.%N)
        local t
        t=$(echo "$end - $start" | bc)
        if [ -z "$best_time" ] || [ "$(echo "$t < $best_time" | bc)" = 1 ]; then best_time=$t; fi
    done
    echo "$best_time"
}

floor_time=
for _ in 1 2 3; do
    t=$("$floor" "$archive" | cut -d' ' -f1)
    if [ -z "$floor_time" ] || [ "$(echo "$t < $floor_time" | bc)" = 1 ]; then floor_time=$t; fi
done
printf '%-12s %8s %6s\n' tool seconds ratio
printf '%-12s %8.3f %6.2f\n' floor "$floor_time" 1
for tool in bkzip unzip 7zz bsdtar; do
    case $tool in
        bkzip) t=$(best "$bkzip" x "$archive" "$work/out") ;;
        unzip) t=$(best unzip -q -o "$archive" -d "$work/out") ;;
        7zz) t=$(best 7zz x -y "-o$work/out" "$archive") ;;
        bsdtar) t=$(best bsdtar -xf "$archive" -C "$work/out") ;;
    esac
    printf '%-12s %8.3f %6.2f\n' "$tool" "$t" "$(echo "$t / $floor_time" | bc -l)"
done
