#!/usr/bin/env bash
# Builds the compression library (static, -O3) for both Windows targets from the distribution's
# source package, into $FC_DEPS_DIR/<target>/zlib/{include,lib}: under Wine it deflates in about
# four fifths of the processor time of the cross-compiled package's build. Does nothing when it
# is built already. Called by tools/setup.sh; prints one line when it builds, the log on failure.
set -euo pipefail
deps=${FC_DEPS_DIR:-/opt/fc-deps}
targets=(x86_64-w64-mingw32 i686-w64-mingw32)
sources=(adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees
  uncompr zutil)

missing=0
for t in "${targets[@]}"; do
  [ -f "$deps/$t/zlib/lib/libz.a" ] && [ -f "$deps/$t/zlib/zlib.version" ] || missing=1
done
[ "$missing" -eq 1 ] || exit 0

sudo_cmd=""
[ "$(id -u)" -eq 0 ] || sudo_cmd=sudo
echo "setup: building zlib for the Windows targets (into $deps)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
log=$work/log
fail() {
  cat "$log" >&2
  echo "setup: building zlib failed: $1" >&2
  exit 1
}

source "$(dirname "$0")/source-package.sh"
fetch_source_package zlib "$work" "$log" || fail "$fetch_error"

for t in "${targets[@]}"; do
  b=$work/build-$t
  mkdir -p "$b"
  for f in "${sources[@]}"; do
    "$t-gcc" -O3 -DNDEBUG -c "$src/$f.c" -o "$b/$f.o" >>"$log" 2>&1 || fail "compiling $f.c for $t"
  done
  "$t-ar" rcs "$b/libz.a" "$b"/*.o >>"$log" 2>&1 || fail "archiving for $t"
  $sudo_cmd mkdir -p "$deps/$t/zlib/include" "$deps/$t/zlib/lib"
  $sudo_cmd cp "$src/zlib.h" "$src/zconf.h" "$deps/$t/zlib/include/"
  $sudo_cmd cp "$b/libz.a" "$deps/$t/zlib/lib/"
  $sudo_cmd cp "$src/LICENSE" "$deps/$t/zlib/zlib.license" 2>/dev/null ||
    sed -n '/Copyright/,/madler/p' "$src/README" | $sudo_cmd tee "$deps/$t/zlib/zlib.license" >/dev/null
  echo "$version" | $sudo_cmd tee "$deps/$t/zlib/zlib.version" >/dev/null
done
