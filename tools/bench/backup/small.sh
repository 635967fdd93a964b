#!/bin/bash
# 100,000 small files backed up next to the plain Win32 read walker (and the previous build's
# backup, when given), on all cores and pinned to two (both sides), the sides interleaved round
# after round; each run's line with its peak working set, then the min/median/max of each side and
# the ratios of the medians, with the load average.
#   tools/bench/backup/small.sh [build dir] [rounds] [previous backup_bench.exe] [files]
set -e
root=$(cd "$(dirname "$0")/../../.." && pwd)
build=${1:-$root/build/x86_64}
rounds=${2:-3}
previous=${3:-}
count=${4:-100000}
case $build in /*) ;; *) build=$root/$build ;; esac
bench=$build/bench/backup_bench.exe
walker=$build/bench/read_walker.exe
[ -f "$bench" ] || cmake --build "$build" --target backup_bench
[ -f "$walker" ] || cmake --build "$build" --target read_walker
run="$root/tools/wine-run --prefix=$build/wineprefix"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
win() { printf 'Z:%s' "$(printf '%s' "$1" | tr / '\\')"; }
results=$work/results.txt

python3 "$root/tools/bench/backup/gen_tree.py" small "$work/small" "$count"
tar -cf - -C "$work" small > /dev/null   # warm the page cache
sync

# own NAME PIN PROGRAM ARGS...: a program that times itself; its line is kept.
own() {
    local name=$1 pin=$2
    shift 2
    rm -rf "$work/dest" "$work/work"
    sync
    # shellcheck disable=SC2086
    $pin $run "$@" > "$work/line.txt"
    sed "s/^/$name  /" "$work/line.txt"
    awk -v n="$name" '{ for (k = 1; k < NF; ++k) if ($k == "seconds") printf "%-28s seconds %7.2f\n", n, $(k + 1) }' \
        "$work/line.txt" >> "$results"
}

uptime
for round in $(seq "$rounds"); do
    echo "round $round"
    for cores in all two; do
        pin=
        [ $cores = two ] && pin="taskset -c 0,1"
        own "$cores: read walker" "$pin" "$walker" "$(win "$work/small")"
        own "$cores: backup" "$pin" "$bench" "$(win "$work/small")" "$(win "$work/dest")" "$(win "$work/work")" zlib none
        [ -n "$previous" ] && own "$cores: previous backup" "$pin" "$previous" "$(win "$work/small")" \
            "$(win "$work/dest")" "$(win "$work/work")" zlib none
    done
    uptime
done

echo "side                          min     median  max"
awk '{ n = substr($0, 1, 28); sub(/ +$/, "", n); t[n] = t[n] " " $(NF) }
     END { for (n in t) print n "\t" t[n] }' "$results" | sort | while IFS=$'\t' read -r name times; do
    # shellcheck disable=SC2086
    printf '%s\n' $times | sort -n | awk -v n="$name" '{ v[NR] = $1 }
        END { printf "%-28s %7.2f %7.2f %7.2f\n", n, v[1], (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2), v[NR] }'
done | tee "$work/summary.txt"
awk 'function r(a, b, label) { if ((a in med) && (b in med)) printf "%-44s %.2f\n", label, med[a] / med[b] }
     { n = substr($0, 1, 28); sub(/ +$/, "", n); med[n] = $(NF - 1) }
     END {
       r("all: backup", "all: read walker", "all cores: backup / read walker")
       r("two: backup", "two: read walker", "two cores: backup / read walker")
       r("all: previous backup", "all: read walker", "all cores: previous backup / read walker")
       r("two: previous backup", "two: read walker", "two cores: previous backup / read walker")
     }' "$work/summary.txt"
