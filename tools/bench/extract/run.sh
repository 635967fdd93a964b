#!/bin/sh
# Extraction of a 70-minute audio CD (14 tracks of 5 minutes) from a virtual recorder into WAV
# files, next to cd-read reading the same disc image through its cue sheet.
#   tools/bench/extract/run.sh [build dir] [minutes]   (defaults: build/x86_64, 70)
set -e
root=$(cd "$(dirname "$0")/../../.." && pwd)
build=${1:-$root/build/x86_64}
minutes=${2:-70}
case $build in /*) ;; *) build=$root/$build ;; esac
[ -f "$build/bench/extract_bench.exe" ] || cmake --build "$build" --target extract_bench
run="$root/tools/wine-run --prefix=$build/wineprefix"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
win() { printf 'Z:%s' "$(printf '%s' "$1" | tr / '\\')"; }
cp "$build/bench/extract_bench.exe" "$build/stage/OVENGINE.dll" "$build/stage/OVDEVICE.dll" "$work/"
mkdir "$work/medium" "$work/out"
printf '[Recorders]\r\nCount=1\r\n[Recorder1]\r\nVendor=KELTO\r\nProduct=VIRTUAL CD\r\nMedia=CD-R\r\nMaxReadSpeed=48\r\nMediumFolder=medium\r\n' \
    > "$work/VirtualRecorders.ini"

# The disc: tracks of 5 minutes (22500 sectors), each behind a 2-second pause.
python3 - "$work/medium" "$minutes" <<'PY'
import os, sys
folder, minutes = sys.argv[1], int(sys.argv[2])
count = max(1, minutes // 5)
length, pause = 22500, 150
block = bytes((i * 7 + i // 251) & 255 for i in range(2352 * 75))
tracks, cue, sector = [], ['FILE "Disc.bin" BINARY'], 0
with open(os.path.join(folder, "Disc.bin"), "wb") as f:
    for n in range(count):
        gap = 0 if n == 0 else pause
        start = sector + gap
        tracks.append("Track%d=0 %d %d %d 0 -" % (n + 1, start, length, gap))
        cue.append("  TRACK %02d AUDIO" % (n + 1))
        msf = lambda s: "%02d:%02d:%02d" % (s // 4500, s // 75 % 60, s % 75)
        if gap:
            cue.append("    INDEX 00 " + msf(sector))
        cue.append("    INDEX 01 " + msf(start))
        for _ in range((gap + length) // 75):
            f.write(block)
        sector = start + length
with open(os.path.join(folder, "Medium.ini"), "w") as f:
    f.write("[Medium]\nTray=Closed\nLoaded=1\nKind=CD-R\nState=Closed\nSessions=1\n")
    f.write("[Session1]\nStart=0\nLength=%d\nComplete=1\nTracks=%d\n" % (sector, count))
    f.write("\n".join(tracks) + "\n")
with open(os.path.join(folder, "Disc.cue"), "w") as f:
    f.write("\n".join(cue) + "\n")
with open(os.path.join(folder, "sectors"), "w") as f:
    f.write(str(sector))
PY
sectors=$(cat "$work/medium/sectors")
cat "$work/medium/Disc.bin" > /dev/null   # warm the page cache
sync

# Both write into the page cache; neither waits for the disk.
start=$(date +%s.%N)
cd-read --cue-file "$work/medium/Disc.cue" --mode audio --start 0 --number "$sectors" --no-hexdump \
    --output-file "$work/out/cd-read.bin" > /dev/null 2>&1
end=$(date +%s.%N)
bytes=$(stat -c %s "$work/out/cd-read.bin")
awk -v b="$bytes" -v a="$start" -v e="$end" \
    'BEGIN { printf "%-16s bytes %12d  seconds %7.2f  %8.1f MB/s\n", "cd-read", b, e - a, b / 1e6 / (e - a) }'
rm -f "$work/out/cd-read.bin"
sync

(cd "$work" && $run ./extract_bench.exe "$(win "$work/out")")
