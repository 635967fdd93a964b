#!/bin/sh
# Reading large catalogs, documents and histories: 400,000 records of the smallest kinds, 100,000
# files with their pieces, and a document and a history that repeat one field 150,000 times.
#   tools/bench/catalog/run.sh [build dir]   (default: build/x86_64)
set -e
root=$(cd "$(dirname "$0")/../../.." && pwd)
build=${1:-$root/build/x86_64}
case $build in /*) ;; *) build=$root/$build ;; esac
bench=$build/bench/catalog_bench.exe
[ -f "$bench" ] || cmake --build "$build" --target catalog_bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$root/tools/wine-run" --prefix="$build/wineprefix" "$bench" "Z:$(printf '%s' "$work" | tr / '\\')"
