#!/bin/bash
# The restore next to the archivers' extraction on the same 1 GiB tree, and 100,000 small files
# next to the plain Win32 write walker, on all cores and pinned to two (both sides), the sides
# interleaved round after round (A B A B) so that a busy machine weighs on both alike. The backups
# are made once, before the rounds, each restore goes into an empty folder; no side's time
# includes writing the page cache back. Prints every run (the restore's own line with its peak
# working set), then the min/median/max of each side and the ratios of the medians.
#   tools/bench/restore/compare.sh [build dir] [rounds] [small files]
# Needs pigz (apt-get install pigz); the trees are made under $TMPDIR.
set -e
root=$(cd "$(dirname "$0")/../../.." && pwd)
build=${1:-$root/build/x86_64}
rounds=${2:-3}
small=${3:-100000}
case $build in /*) ;; *) build=$root/$build ;; esac
bench=$build/bench/restore_bench.exe
walker=$build/bench/write_walker.exe
[ -f "$bench" ] || cmake --build "$build" --target restore_bench
[ -f "$walker" ] || cmake --build "$build" --target write_walker
run="$root/tools/wine-run --prefix=$build/wineprefix"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
win() { printf 'Z:%s' "$(printf '%s' "$1" | tr / '\\')"; }
results=$work/results.txt

python3 "$root/tools/bench/backup/gen_tree.py" mixed "$work/src" 1024
python3 "$root/tools/bench/backup/gen_tree.py" small "$work/small" "$small"
tar -cf - -C "$work" src | gzip -6 > "$work/src.tgz"
$run "$bench" backup "$(win "$work/src")" "$(win "$work/dest")" "$(win "$work/work")" zlib blowfish
$run "$bench" backup "$(win "$work/small")" "$(win "$work/dest-small")" "$(win "$work/work")" zlib none
sync

# side NAME COMMAND...: times a shell side.
side() {
    local name=$1
    shift
    local start end
    rm -rf "$work/out"
    mkdir "$work/out"
    sync
    start=$(date +%s.%N)
    "$@"
    end=$(date +%s.%N)
    awk -v n="$name" -v a="$start" -v e="$end" 'BEGIN { printf "%-28s seconds %7.2f\n", n, e - a }' | tee -a "$results"
}
# own NAME PIN PROGRAM ARGS...: a program that times itself; its line is kept.
own() {
    local name=$1 pin=$2
    shift 2
    rm -rf "$work/out"
    sync
    # shellcheck disable=SC2086
    $pin $run "$@" > "$work/line.txt"
    sed "s/^/$name  /" "$work/line.txt"
    awk -v n="$name" '{ for (k = 1; k < NF; ++k) if ($k == "seconds") printf "%-28s seconds %7.2f\n", n, $(k + 1) }' \
        "$work/line.txt" >> "$results"
}
untar_pigz() { $1 pigz -d < "$work/src.tgz" | $1 tar -xf - -C "$work/out"; }

uptime
for round in $(seq "$rounds"); do
    echo "round $round"
    for cores in all two; do
        pin=
        [ $cores = two ] && pin="taskset -c 0,1"
        side "$cores: pigz -d | tar -x" untar_pigz "$pin"
        own "$cores: zlib blowfish" "$pin" "$bench" restore "$(win "$work/src")" "$(win "$work/dest")" \
            "$(win "$work/work")" "$(win "$work/out")" zlib blowfish
        own "$cores: write walker" "$pin" "$walker" "$(win "$work/small")" "$(win "$work/out")"
        own "$cores: small files" "$pin" "$bench" restore "$(win "$work/small")" "$(win "$work/dest-small")" \
            "$(win "$work/work")" "$(win "$work/out")" zlib none
    done
    uptime
done
if diff -r "$work/small" "$work/out/Z$work/small" > /dev/null; then echo "restored tree matches"; else echo "restored tree DIFFERS"; fi

echo "side                          min     median  max"
awk '{ n = substr($0, 1, 28); sub(/ +$/, "", n); t[n] = t[n] " " $(NF) }
     END { for (n in t) print n "\t" t[n] }' "$results" | sort | while IFS=$'\t' read -r name times; do
    # shellcheck disable=SC2086
    printf '%s\n' $times | sort -n | awk -v n="$name" '{ v[NR] = $1 }
        END { printf "%-28s %7.2f %7.2f %7.2f\n", n, v[1], (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2), v[NR] }'
done | tee "$work/summary.txt"
awk 'function r(a, b, label) { if ((a in med) && (b in med)) printf "%-48s %.2f\n", label, med[a] / med[b] }
     { n = substr($0, 1, 28); sub(/ +$/, "", n); med[n] = $(NF - 1) }
     END {
       r("all: zlib blowfish", "all: pigz -d | tar -x", "all cores: zlib blowfish / pigz -d | tar -x (time)")
       r("two: zlib blowfish", "two: pigz -d | tar -x", "two cores: zlib blowfish / pigz -d | tar -x (time)")
       r("all: small files", "all: write walker", "all cores: small files / write walker (time)")
       r("two: small files", "two: write walker", "two cores: small files / write walker (time)")
     }' "$work/summary.txt"
