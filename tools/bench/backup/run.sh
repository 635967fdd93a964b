#!/bin/sh
# Backup throughput next to tar | gzip -6 on the same tree; for many small files the time next to a
# plain Win32 walk that only reads them, the peak working set and an incremental backup after 1% of
# the files changed.
#   tools/bench/backup/run.sh [build dir] [MiB] [small files]   (defaults: build/x86_64, 1024, 100000)
set -e
root=$(cd "$(dirname "$0")/../../.." && pwd)
build=${1:-$root/build/x86_64}
mib=${2:-1024}
small=${3:-100000}
case $build in /*) ;; *) build=$root/$build ;; esac
bench=$build/bench/backup_bench.exe
[ -f "$bench" ] || cmake --build "$build" --target backup_bench
run="$root/tools/wine-run --prefix=$build/wineprefix"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
win() { printf 'Z:%s' "$(printf '%s' "$1" | tr / '\\')"; }

python3 "$root/tools/bench/backup/gen_tree.py" mixed "$work/src" "$mib"
bytes=$(du -sb "$work/src" | cut -f1)
tar -cf - -C "$work" src > /dev/null   # warm the page cache
sync   # no write-back of the generated tree during the timed runs

start=$(date +%s.%N)
tar -cf - -C "$work" src | gzip -6 > /dev/null
end=$(date +%s.%N)
awk -v b="$bytes" -v a="$start" -v e="$end" \
    'BEGIN { printf "%-16s bytes %12d  seconds %7.2f  %8.1f MB/s\n", "tar | gzip -6", b, e - a, b / 1e6 / (e - a) }'

for chain in "none none" "zlib none" "zlib blowfish"; do
    rm -rf "$work/dest" "$work/work"
    sync
    # shellcheck disable=SC2086
    $run "$bench" "$(win "$work/src")" "$(win "$work/dest")" "$(win "$work/work")" $chain
done

rm -rf "$work/src" "$work/dest" "$work/work"
python3 "$root/tools/bench/backup/gen_tree.py" small "$work/small" "$small"
tar -cf - -C "$work" small > /dev/null   # warm the page cache
sync
walker=$build/bench/read_walker.exe
[ -f "$walker" ] || cmake --build "$build" --target read_walker
$run "$walker" "$(win "$work/small")" | tee "$work/walker.txt"
$run "$bench" "$(win "$work/small")" "$(win "$work/dest")" "$(win "$work/work")" zlib none incremental \
    | tee "$work/bench.txt"
awk 'function secs(  k) { for (k = 1; k < NF; ++k) if ($k == "seconds") return $(k + 1); return 0 }
     FNR == NR && /read walker/ { w = secs() }
     FNR != NR && /^zlib/ { b = secs() }
     FNR != NR && /^incremental/ { i = secs() }
     END { if (w > 0 && b > 0) printf "small files: backup %.2f s / read walker %.2f s = %.2f;  incremental / full = %.2f\n", b, w, b / w, i / b }' \
    "$work/walker.txt" "$work/bench.txt"
