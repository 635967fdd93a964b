#!/bin/bash
# The backup next to the archivers on the same 1 GiB tree, on all cores and pinned to two, the
# sides interleaved round after round (A B A B) so that a busy machine weighs on both alike; then a
# single 1 GiB file backed up next to pigz -6 (and by the previous build, when given). Besides the
# time, each side's processor time: the archivers' processes, the job's process plus the Wine
# server of the build's prefix (kept running for the whole script, and pinned with the job).
# Prints every run, then the min/median/max of each side and the ratios of the medians.
#   tools/bench/backup/compare.sh [build dir] [rounds] [previous backup_bench.exe]   (FC_BENCH_MIB: the tree's MiB, 1024)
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
win() { printf 'Z:%s' "$(printf '%s' "$1" | tr / '\\')"; }
results=$work/results.txt
cpus=$work/cpus.txt

# The prefix's Wine server stays up from run to run so that its processor time can be read.
source "$root/tools/wine-env.sh"
(wine_env "$build/wineprefix" && wine_prefix_ensure && wineserver -p) < /dev/null > /dev/null 2>&1
server_pid() {
    local p
    for p in $(pgrep -x wineserver; pgrep -x wineserver64); do
        tr '\0' '\n' < "/proc/$p/environ" 2>/dev/null | grep -qx "WINEPREFIX=$build/wineprefix" && { echo "$p"; return; }
    done
}
server=$(server_pid)
[ -n "$server" ] || { echo "no Wine server for $build/wineprefix" >&2; exit 1; }
stop_server() { (wine_env "$build/wineprefix" && wineserver -k) 2>/dev/null || true; }
trap 'stop_server; rm -rf "$work"' EXIT
server_seconds() { awk -v t="$(getconf CLK_TCK)" '{ printf "%.2f\n", ($14 + $15) / t }' "/proc/$server/stat"; }

python3 "$root/tools/bench/backup/gen_tree.py" mixed "$work/src" "${FC_BENCH_MIB:-1024}"
tar -cf - -C "$work" src > /dev/null   # warm the page cache
sync

# side NAME COMMAND...: times a shell side; its processor time is its processes'.
side() {
    local name=$1
    shift
    local start end
    start=$(date +%s.%N)
    ( "$@"; times > "$work/times.txt" )
    end=$(date +%s.%N)
    awk -v n="$name" -v a="$start" -v e="$end" 'BEGIN { printf "%-28s seconds %7.2f\n", n, e - a }' | tee -a "$results"
    sed -n 2p "$work/times.txt" | awk -v n="$name" '{ split($1, u, "[ms]"); split($2, s, "[ms]");
        printf "%-28s cpu %7.2f\n", n, u[1] * 60 + u[2] + s[1] * 60 + s[2] }' | tee -a "$cpus"
}
# job NAME PIN FOLDER CHAIN...: times the backup job (its own measure) and keeps its line.
job() {
    local name=$1 pin=$2
    shift 2
    local from=$1
    shift
    rm -rf "$work/dest" "$work/work"
    sync
    if [ -n "$pin" ]; then taskset -p -c 0,1 "$server" > /dev/null; else taskset -p -c 0-"$(($(nproc) - 1))" "$server" > /dev/null; fi
    local before
    before=$(server_seconds)
    # shellcheck disable=SC2086
    $pin $run "$bench" "$(win "$from")" "$(win "$work/dest")" "$(win "$work/work")" "$@" > "$work/line.txt"
    local spent
    spent=$(awk -v a="$before" -v b="$(server_seconds)" 'BEGIN { printf "%.2f", b - a }')
    sed "s/^/$name  /; s/\$/  server cpu $spent/" "$work/line.txt"
    awk -v n="$name" '{ for (k = 1; k < NF; ++k) if ($k == "seconds") printf "%-28s seconds %7.2f\n", n, $(k + 1) }' \
        "$work/line.txt" >> "$results"
    awk -v n="$name" -v s="$spent" '{ for (k = 1; k < NF; ++k) if ($k == "cpu") { printf "%-28s cpu %7.2f\n", n, $(k + 1) + s; exit } }' \
        "$work/line.txt" >> "$cpus"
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
        job "$cores: zlib" "$pin" "$work/src" zlib none
        [ $cores = two ] && side "$cores: tar | gzip -6" tar_gzip "$pin"
        job "$cores: zlib blowfish" "$pin" "$work/src" zlib blowfish
        side "$cores: tar -c file" tar_file "$pin"
        job "$cores: none" "$pin" "$work/src" none none
    done
    uptime
done

mkdir -p "$work/one"
find "$work/src" -type f | sort | xargs cat | head -c $((${FC_BENCH_MIB:-1024} << 20)) > "$work/one/single.bin"
rm -rf "$work/src"
sync
pigz_file() { $1 pigz -6 < "$work/one/single.bin" > /dev/null; }
for round in $(seq "$rounds"); do
    for cores in all two; do
        pin=
        [ $cores = two ] && pin="taskset -c 0,1"
        side "$cores: file pigz -6" pigz_file "$pin"
        job "$cores: file this" "$pin" "$work/one" zlib none
        if [ -n "$previous" ]; then
            bench_this=$bench
            bench=$previous
            job "$cores: file previous" "$pin" "$work/one" zlib none
            bench=$bench_this
        fi
    done
done
uptime

summary() {
    awk '{ n = substr($0, 1, 28); sub(/ +$/, "", n); t[n] = t[n] " " $(NF) }
         END { for (n in t) print n "\t" t[n] }' "$1" | sort | while IFS=$'\t' read -r name times; do
        # shellcheck disable=SC2086
        printf '%s\n' $times | sort -n | awk -v n="$name" '{ v[NR] = $1 }
            END { printf "%-28s %7.2f %7.2f %7.2f\n", n, v[1], (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2), v[NR] }'
    done
}
ratios() {
    awk 'function r(a, b, label) { sub(/ +$/, "", a); if ((a in med) && (b in med)) printf "%-50s %.2f\n", label, med[a] / med[b] }
         { n = substr($0, 1, 28); sub(/ +$/, "", n); med[n] = $(NF - 1) }
         END {
           r("all: zlib", "all: tar | pigz -6", "all cores: zlib / tar | pigz -6")
           r("all: zlib blowfish", "all: tar | pigz -6", "all cores: zlib blowfish / tar | pigz -6")
           r("two: zlib", "two: tar | pigz -6", "two cores: zlib / tar | pigz -6")
           r("two: zlib blowfish", "two: tar | pigz -6", "two cores: zlib blowfish / tar | pigz -6")
           r("two: tar | gzip -6", "two: zlib", "two cores: speed of zlib / tar | gzip -6")
           r("two: tar | gzip -6", "two: zlib blowfish", "two cores: speed of zlib blowfish / gzip")
           r("all: none", "all: tar -c file", "all cores: none / tar -c file")
           r("two: none", "two: tar -c file", "two cores: none / tar -c file")
           r("all: file this", "all: file pigz -6", "all cores: single 1 GiB file / pigz -6")
           r("two: file this", "two: file pigz -6", "two cores: single 1 GiB file / pigz -6")
           r("all: file this", "all: file previous", "all cores: single 1 GiB file, this / previous")
           r("two: file this", "two: file previous", "two cores: single 1 GiB file, this / previous")
         }' "$1"
}
echo "time (s)                      min     median  max"
summary "$results" | tee "$work/summary.txt"
echo "processor time (s)            min     median  max"
summary "$cpus" | tee "$work/cpu-summary.txt"
echo "ratios of the medians, time"
ratios "$work/summary.txt"
echo "ratios of the medians, processor time (the job's with the Wine server's)"
ratios "$work/cpu-summary.txt"
