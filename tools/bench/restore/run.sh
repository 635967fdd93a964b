#!/bin/sh
# Restore throughput next to gzip -d | tar -x and pigz -d | tar -x on the same tree, in the same run;
# for many small files the time next to a plain Win32 program that creates and writes the same files.
# Each backup is made by a run of its own before the restore, whose peak working set is then its
# own. FC_BENCH_THREADS sets the decoding threads. Needs pigz (apt-get install pigz).
#   tools/bench/restore/run.sh [build dir] [MiB] [small files]   (defaults: build/x86_64, 1024, 100000)
set -e
root=$(cd "$(dirname "$0")/../../.." && pwd)
build=${1:-$root/build/x86_64}
mib=${2:-1024}
small=${3:-100000}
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
rm -rf "$work/untar"
mkdir "$work/untar"
sync
start=$(date +%s.%N)
pigz -d < "$work/src.tgz" | tar -xf - -C "$work/untar"
sync
end=$(date +%s.%N)
awk -v b="$bytes" -v a="$start" -v e="$end" \
    'BEGIN { printf "%-16s bytes %12d  seconds %7.2f  %8.1f MB/s\n", "pigz -d | tar -x", b, e - a, b / 1e6 / (e - a) }'
rm -rf "$work/untar" "$work/src.tgz"

for chain in "zlib none" "zlib blowfish"; do
    rm -rf "$work/dest" "$work/work" "$work/out"
    # shellcheck disable=SC2086
    $run "$bench" backup "$(win "$work/src")" "$(win "$work/dest")" "$(win "$work/work")" $chain
    sync
    # shellcheck disable=SC2086
    $run "$bench" restore "$(win "$work/src")" "$(win "$work/dest")" "$(win "$work/work")" "$(win "$work/out")" $chain
    if diff -r "$work/src" "$work/out/Z$work/src" > /dev/null; then echo "restored tree matches"; else echo "restored tree DIFFERS"; fi
done

rm -rf "$work/src" "$work/dest" "$work/work" "$work/out"
python3 "$root/tools/bench/backup/gen_tree.py" small "$work/small" "$small"
sync
walker=$build/bench/write_walker.exe
[ -f "$walker" ] || cmake --build "$build" --target write_walker
$run "$walker" "$(win "$work/small")" "$(win "$work/written")" | tee "$work/walker.txt"
rm -rf "$work/written"
$run "$bench" backup "$(win "$work/small")" "$(win "$work/dest")" "$(win "$work/work")" zlib none
sync
$run "$bench" restore "$(win "$work/small")" "$(win "$work/dest")" "$(win "$work/work")" "$(win "$work/out")" zlib none \
    | tee "$work/bench.txt"
if diff -r "$work/small" "$work/out/Z$work/small" > /dev/null; then echo "restored tree matches"; else echo "restored tree DIFFERS"; fi
awk 'function secs(  k) { for (k = 1; k < NF; ++k) if ($k == "seconds") return $(k + 1); return 0 }
     FNR == NR && /write walker/ { w = secs() }
     FNR != NR && /^zlib/ { r = secs() }
     END { if (w > 0 && r > 0) printf "small files: restore %.2f s / write walker %.2f s = %.2f\n", r, w, r / w }' \
    "$work/walker.txt" "$work/bench.txt"
