#!/bin/sh
# Writing a mixed-mode layout (data files and WAV files, 600 MB by default) onto a virtual CD
# recorder, next to copying the same files with cp.
#   tools/bench/disc/run.sh [build dir] [MB]   (defaults: build/x86_64, 600)
set -e
root=$(cd "$(dirname "$0")/../../.." && pwd)
build=${1:-$root/build/x86_64}
mb=${2:-600}
case $build in /*) ;; *) build=$root/$build ;; esac
bench=$build/bench/disc_bench.exe
[ -f "$bench" ] || cmake --build "$build" --target disc_bench
run="$root/tools/wine-run --prefix=$build/wineprefix"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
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
bytes=$(du -sb "$work/src" | cut -f1)
cat "$work/src"/* > /dev/null   # warm the page cache
sync

# Both runs write into the page cache; neither waits for the disk.
start=$(date +%s.%N)
cp -r --reflink=never "$work/src" "$work/copy"
end=$(date +%s.%N)
awk -v b="$bytes" -v a="$start" -v e="$end" \
    'BEGIN { printf "%-16s bytes %12d  seconds %7.2f  %8.1f MB/s\n", "cp -r", b, e - a, b / 1e6 / (e - a) }'
rm -rf "$work/copy"
sync

$run "$bench" "$(win "$work/src")"
