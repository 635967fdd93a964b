#!/bin/sh
# Backup throughput next to tar | gzip -6 on the same tree, and the peak working set for many small
# files.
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
sync
$run "$bench" "$(win "$work/small")" "$(win "$work/dest")" "$(win "$work/work")" zlib none
