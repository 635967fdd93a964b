#!/usr/bin/env bash
# Writing a mixed-mode layout (data files and WAV files, 600 MB by default) onto a virtual CD
# recorder, next to copying the same files with cp, in turns, with the page cache warm for both.
# Each round prints both times and the disc writer's speed as a share of cp's; the last line
# gives the smallest, median and largest share of the rounds.
#   tools/bench/disc/run.sh [build dir] [MB] [rounds]   (defaults: build/x86_64, 600, 3)
set -e
root=$(cd "$(dirname "$0")/../../.." && pwd)
build=${1:-$root/build/x86_64}
mb=${2:-600}
rounds=${3:-3}
case $build in /*) ;; *) build=$root/$build ;; esac
bench=$build/bench/disc_bench.exe
[ -f "$bench" ] || cmake --build "$build" --target disc_bench

# A prefix of the bench's own whose server and helper processes stay up for all rounds, started
# before the first one: the rounds time the disc writer, not Wine starting beside it.
. "$root/tools/wine-env.sh"
wine_env "$build/bench-wineprefix"
wine_prefix_ensure
own_xvfb=""
[ -n "${DISPLAY:-}" ] || session_display || xvfb_start own_xvfb
work=$(mktemp -d)
trap 'wineserver -k 2>/dev/null; [ -z "$own_xvfb" ] || kill "$own_xvfb" 2>/dev/null; rm -rf "$work"' EXIT
wineserver -p
wine cmd /c exit >/dev/null 2>&1 || true
run=wine
win() { printf 'Z:%s' "$(printf '%s' "$1" | tr / '\\')"; }

# Half data files, half audio: 10 MB files of each.
python3 - "$work/src" "$mb" <<'PY'
import os, struct, sys
folder, mb = sys.argv[1], int(sys.argv[2])
os.makedirs(folder)
per = 10 * 1000 * 1000
count = max(1, mb * 1000 * 1000 // per // 2)
block = bytes((i * 7 + i // 251) & 255 for i in range(1 << 20))
for n in range(count):
    with open(os.path.join(folder, "DATA%03d.DAT" % n), "wb") as f:
        left = per
        while left:
            chunk = block[: min(left, len(block))]
            f.write(chunk)
            left -= len(chunk)
    frames = per // 4
    with open(os.path.join(folder, "track%02d.wav" % n), "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 36 + frames * 4) + b"WAVEfmt " +
                struct.pack("<IHHIIHH", 16, 1, 2, 44100, 176400, 4, 16) + b"data" + struct.pack("<I", frames * 4))
        left = frames * 4
        while left:
            chunk = block[: min(left, len(block))]
            f.write(chunk)
            left -= len(chunk)
PY
# The bytes of the files, as the disc writer counts them.
bytes=$(find "$work/src" -type f -printf '%s\n' | awk '{ s += $1 } END { print s }')

shares=""
round=1
while [ "$round" -le "$rounds" ]; do
    # Both read the files from the page cache and write into it; neither waits for the disk.
    cat "$work/src"/* > /dev/null
    sync
    start=$(date +%s.%N)
    cp -r --reflink=never "$work/src" "$work/copy"
    end=$(date +%s.%N)
    cps=$(awk -v a="$start" -v e="$end" 'BEGIN { printf "%.3f", e - a }')
    awk -v b="$bytes" -v s="$cps" \
        'BEGIN { printf "%-16s files %8s  bytes %12d  seconds %7.3f  %8.1f MB/s\n", "cp -r", "", b, s, b / 1e6 / s }'
    rm -rf "$work/copy"
    sync
    line=$($run "$bench" "$(win "$work/src")" 2>/dev/null | grep '^disc writer') || true
    echo "$line"
    dws=$(printf '%s\n' "$line" | awk '{ for (i = 1; i < NF; ++i) if ($i == "seconds") print $(i + 1) }')
    case $line in *"result ok"*) ;; *) echo "round $round: the disc writer failed" >&2; exit 1 ;; esac
    share=$(awk -v c="$cps" -v d="$dws" 'BEGIN { printf "%.0f", (d > 0) ? 100 * c / d : 0 }')
    echo "round $round: cp ${cps} s, disc writer ${dws} s: the disc writer runs at ${share}% of cp's speed"
    shares="$shares $share"
    round=$((round + 1))
done
printf '%s\n' $shares | sort -n | awk '{ v[NR] = $1 } END {
    printf "disc writer speed as a share of cp over %d rounds: min %d%%  median %d%%  max %d%%\n",
           NR, v[1], (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2, v[NR] }'
