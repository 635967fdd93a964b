#!/usr/bin/env bash
# Builds the JPEG decoder library (libjpeg-turbo, static, no SIMD) for both Windows targets from
# the distribution's source package, into $FC_DEPS_DIR/<target>/{include,lib}. Does nothing when
# it is built already. Called by tools/setup.sh; prints one line when it builds, the log on failure.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
deps=${FC_DEPS_DIR:-/opt/fc-deps}
targets=(x86_64-w64-mingw32 i686-w64-mingw32)

missing=0
for t in "${targets[@]}"; do
  [ -f "$deps/$t/lib/libjpeg.a" ] && [ -f "$deps/$t/libjpeg-turbo.version" ] || missing=1
done
[ "$missing" -eq 1 ] || exit 0

sudo_cmd=""
[ "$(id -u)" -eq 0 ] || sudo_cmd=sudo
echo "setup: building libjpeg-turbo for the Windows targets (into $deps)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
log=$work/log
fail() {
  cat "$log" >&2
  echo "setup: building libjpeg-turbo failed: $1" >&2
  exit 1
}

source "$(dirname "$0")/source-package.sh"
fetch_source_package libjpeg-turbo "$work" "$log" || fail "$fetch_error"

for t in "${targets[@]}"; do
  arch=${t%%-*}
  b=$work/build-$arch
  cmake -S "$src" -B "$b" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/tools/cmake/mingw-$arch.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF \
    -DWITH_TURBOJPEG=OFF -DCMAKE_INSTALL_PREFIX="$deps/$t" >>"$log" 2>&1 || fail "configuring for $t"
  cmake --build "$b" -j "$(nproc)" --target jpeg-static >>"$log" 2>&1 || fail "compiling for $t"
  $sudo_cmd mkdir -p "$deps/$t/include" "$deps/$t/lib"
  $sudo_cmd cp "$src/jpeglib.h" "$src/jerror.h" "$src/jmorecfg.h" "$b/jconfig.h" "$deps/$t/include/"
  $sudo_cmd cp "$b/libjpeg.a" "$deps/$t/lib/"
  $sudo_cmd cp "$src/LICENSE.md" "$deps/$t/libjpeg-turbo.license"
  echo "$version" | $sudo_cmd tee "$deps/$t/libjpeg-turbo.version" >/dev/null
done
