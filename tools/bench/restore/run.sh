#!/bin/sh
# Restore throughput next to gzip -d | tar -x on the same tree, in the same run.
#   tools/bench/restore/run.sh [build dir] [MiB]   (defaults: build/x86_64, 1024)
set -e
root=$(cd "$(dirname "$0")/../../.." && pwd)
build=${1:-$root/build/x86_64}
mib=${2:-1024}
case $build in /*) ;; *) build=$root/$build ;; esac
bench=$build/bench/restore_bench.exe
[ -f "$bench" ] || cmake --build "$build" --target restore_bench
run="$root/tools/wine-run --prefix=$build/wineprefix"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
win() { printf 'Z:%s' "$(printf '%s' "$1" | tr / '\\')"; }

python3 "$root/tools/bench/backup/gen_tree.py" mixed "$work/src" "$mib"
bytes=$(du -sb "$work/src" | cut -f1)
tar -cf - -C "$work" src | gzip -6 > "$work/src.tgz"
mkdir "$work/untar"
sync   # no write-back of the generated tree during the timed runs
start=$(date +%s.%N)
gzip -d < "$work/src.tgz" | tar -xf - -C "$work/untar"
sync
end=$(date +%s.%N)
awk -v b="$bytes" -v a="$start" -v e="$end" \
    'BEGIN { printf "%-16s bytes %12d  seconds %7.2f  %8.1f MB/s\n", "gzip -d | tar -x", b, e - a, b / 1e6 / (e - a) }'
rm -rf "$work/untar" "$work/src.tgz"

for chain in "zlib none" "zlib blowfish"; do
    rm -rf "$work/dest" "$work/work" "$work/out"
    sync
    # shellcheck disable=SC2086
    $run "$bench" "$(win "$work/src")" "$(win "$work/dest")" "$(win "$work/work")" "$(win "$work/out")" $chain
    if diff -r "$work/src" "$work/out/Z$work/src" > /dev/null; then echo "restored tree matches"; else echo "restored tree DIFFERS"; fi
done
