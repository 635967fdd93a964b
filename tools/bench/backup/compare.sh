#!/bin/bash
# The backup next to the archivers on the same 1 GiB tree, on all cores and pinned to two, the
# sides interleaved round after round (A B A B) so that a busy machine weighs on both alike; then a
# single 1 GiB file backed up by the previous build and this one. Prints every run, then the
# min/median/max of each side and the ratios of the medians.
#   tools/bench/backup/compare.sh [build dir] [rounds] [previous backup_bench.exe]
# Needs pigz (apt-get install pigz); the tree is made under $TMPDIR, the tar file next to it.
set -e
root=$(cd "$(dirname "$0")/../../.." && pwd)
build=${1:-$root/build/x86_64}
rounds=${2:-3}
previous=${3:-}
case $build in /*) ;; *) build=$root/$build ;; esac
bench=$build/bench/backup_bench.exe
[ -f "$bench" ] || cmake --build "$build" --target backup_bench
run="$root/tools/wine-run --prefix=$build/wineprefix"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
win() { printf 'Z:%s' "$(printf '%s' "$1" | tr / '\\')"; }
results=$work/results.txt

python3 "$root/tools/bench/backup/gen_tree.py" mixed "$work/src" 1024
tar -cf - -C "$work" src > /dev/null   # warm the page cache
sync

# side NAME COMMAND...: times a shell side.
side() {
    local name=$1
    shift
    local start end
    start=$(date +%s.%N)
    "$@"
    end=$(date +%s.%N)
    awk -v n="$name" -v a="$start" -v e="$end" 'BEGIN { printf "%-28s seconds %7.2f\n", n, e - a }' | tee -a "$results"
}
# job NAME PIN CHAIN...: times the backup job (its own measure) and keeps its line.
job() {
    local name=$1 pin=$2
    shift 2
    rm -rf "$work/dest" "$work/work"
    sync
    # shellcheck disable=SC2086
    $pin $run "$bench" "$(win "$work/src")" "$(win "$work/dest")" "$(win "$work/work")" "$@" > "$work/line.txt"
    sed "s/^/$name  /" "$work/line.txt"
    awk -v n="$name" '{ for (k = 1; k < NF; ++k) if ($k == "seconds") printf "%-28s seconds %7.2f\n", n, $(k + 1) }' \
        "$work/line.txt" >> "$results"
}
tar_gzip() { tar -cf - -C "$work" src | $1 gzip -6 > /dev/null; }
tar_pigz() { tar -cf - -C "$work" src | $1 pigz -6 > /dev/null; }
tar_file() { rm -f "$work/src.tar"; sync; $1 tar -cf "$work/src.tar" -C "$work" src; sync; rm -f "$work/src.tar"; }

uptime
for round in $(seq "$rounds"); do
    echo "round $round"
    for cores in all two; do
        pin=
        [ $cores = two ] && pin="taskset -c 0,1"
        side "$cores: tar | pigz -6" tar_pigz "$pin"
        job "$cores: zlib" "$pin" zlib none
        [ $cores = two ] && side "$cores: tar | gzip -6" tar_gzip "$pin"
        job "$cores: zlib blowfish" "$pin" zlib blowfish
        side "$cores: tar -c file" tar_file "$pin"
        job "$cores: none" "$pin" none none
    done
    uptime
done

if [ -n "$previous" ]; then
    mkdir -p "$work/one"
    find "$work/src" -type f | sort | xargs cat | head -c 1073741824 > "$work/one/single.bin"
    rm -rf "$work/src"
    sync
    for round in $(seq "$rounds"); do
        for build_side in previous this; do
            exe=$bench
            [ $build_side = previous ] && exe=$previous
            rm -rf "$work/dest" "$work/work"
            sync
            $run "$exe" "$(win "$work/one")" "$(win "$work/dest")" "$(win "$work/work")" zlib none > "$work/line.txt"
            sed "s/^/single file, $build_side  /" "$work/line.txt"
            awk -v n="single file $build_side" \
                '{ for (k = 1; k < NF; ++k) if ($k == "seconds") printf "%-28s seconds %7.2f\n", n, $(k + 1) }' \
                "$work/line.txt" >> "$results"
        done
    done
    uptime
fi

echo "side                          min     median  max"
awk '{ n = substr($0, 1, 28); sub(/ +$/, "", n); t[n] = t[n] " " $(NF) }
     END { for (n in t) print n "\t" t[n] }' "$results" | sort | while IFS=$'\t' read -r name times; do
    # shellcheck disable=SC2086
    printf '%s\n' $times | sort -n | awk -v n="$name" '{ v[NR] = $1 }
        END { printf "%-28s %7.2f %7.2f %7.2f\n", n, v[1], (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2), v[NR] }'
done | tee "$work/summary.txt"
awk 'function r(a, b, label) { sub(/ +$/, "", a); if ((a in med) && (b in med)) printf "%-44s %.2f\n", label, med[a] / med[b] }
     { n = substr($0, 1, 28); sub(/ +$/, "", n); med[n] = $(NF - 1) }
     END {
       r("all: zlib", "all: tar | pigz -6", "all cores: zlib / tar | pigz -6 (time)")
       r("all: zlib blowfish", "all: tar | pigz -6", "all cores: zlib blowfish / tar | pigz -6")
       r("two: zlib", "two: tar | pigz -6", "two cores: zlib / tar | pigz -6")
       r("two: zlib blowfish", "two: tar | pigz -6", "two cores: zlib blowfish / tar | pigz -6")
       r("two: tar | gzip -6", "two: zlib", "two cores: speed of zlib / tar | gzip -6")
       r("two: tar | gzip -6", "two: zlib blowfish", "two cores: speed of zlib blowfish / gzip")
       r("all: none", "all: tar -c file", "all cores: none / tar -c file (time)")
       r("two: none", "two: tar -c file", "two cores: none / tar -c file (time)")
       r("single file this", "single file previous", "single 1 GiB file: this / previous (time)")
     }' "$work/summary.txt"
