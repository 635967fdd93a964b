#!/bin/sh
# Throughput of the converter chains next to gzip -6 and openssl's Blowfish on the same data.
#   tools/bench/converters/run.sh [build dir] [MiB]      (defaults: build/x86_64, 256)
set -e
root=$(cd "$(dirname "$0")/../../.." && pwd)
build=${1:-$root/build/x86_64}
mib=${2:-256}
case $build in /*) ;; *) build=$root/$build ;; esac
bench=$build/bench/converters_bench.exe
[ -f "$bench" ] || cmake --build "$build" --target converters_bench
run="$root/tools/wine-run --prefix=$build/wineprefix"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
data=$work/mixed.bin
windows_data="Z:$(echo "$data" | tr / '\\')"
$run "$bench" write "$windows_data" "$mib"
bytes=$(stat -c %s "$data")
cat "$data" > /dev/null

rate() { # seconds -> MB/s
    awk -v b="$bytes" -v s="$1" 'BEGIN { printf "%8.1f MB/s", b / 1e6 / s }'
}
timed() { # command... -> seconds
    start=$(date +%s.%N)
    "$@"
    end=$(date +%s.%N)
    awk -v a="$start" -v b="$end" 'BEGIN { print b - a }'
}

echo "data: $mib MiB mixed"
echo "--- converter chains (under Wine, memory to memory) ---"
$run "$bench" run "$windows_data"
echo "--- reference tools (native, file to /dev/null) ---"
if command -v gzip >/dev/null; then
    s=$(timed sh -c "gzip -6 -c '$data' > '$work/gz'")
    printf '%-16s encode %s' "gzip -6" "$(rate "$s")"
    s=$(timed sh -c "gzip -d -c '$work/gz' > /dev/null")
    printf '   decode %s\n' "$(rate "$s")"
fi
if command -v openssl >/dev/null; then
    key=00112233445566778899aabbccddeeff
    prov=
    openssl enc -bf-ecb -K $key -nopad -in /dev/null -out /dev/null 2>/dev/null ||
        prov="-provider legacy -provider default"
    if openssl enc -bf-ecb $prov -K $key -nopad -in /dev/null -out /dev/null 2>/dev/null; then
        s=$(timed sh -c "openssl enc -bf-ecb $prov -K $key -in '$data' -out '$work/bf'")
        printf '%-16s encode %s' "openssl bf-ecb" "$(rate "$s")"
        s=$(timed sh -c "openssl enc -d -bf-ecb $prov -K $key -in '$work/bf' -out /dev/null")
        printf '   decode %s\n' "$(rate "$s")"
    fi
fi
