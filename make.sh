#!/usr/bin/env bash
# ./make.sh run   sets up the machine, builds and runs the suite's main job
# ./make.sh test  sets up the machine, builds both architectures and runs all tests
set -euo pipefail
cd "$(dirname "$0")"
root=$PWD

export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1 \
  CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
jobs=$(nproc)

# Builds quietly: the compiler's output goes to build/ARCH/build.log and is shown only when the
# build fails.
build() {  # build ARCH [cmake options...]
  local arch=$1; shift
  local dir=build/$arch
  mkdir -p "$dir"
  local log="$dir/build.log"
  echo "== Building $arch (output in $log)"
  : >"$log"
  if [ ! -f "$dir/build.ninja" ]; then
    if ! cmake -S . -B "$dir" -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$root/tools/cmake/mingw-$arch.cmake" \
      -DCMAKE_BUILD_TYPE=Release "$@" >>"$log" 2>&1; then
      cat "$log" >&2
      echo "make.sh: configuring the $arch build failed" >&2
      exit 1
    fi
  fi
  if ! cmake --build "$dir" -j "$jobs" >>"$log" 2>&1; then
    grep -v '^\[[0-9]*/[0-9]*\] ' "$log" >&2   # the failures, without the progress lines
    echo "make.sh: the $arch build failed (output above and in $log)" >&2
    exit 1
  fi
}

case "${1:-}" in
  run)
    tools/setup.sh
    build x86_64
    exec tools/run-main "$root/build/x86_64"
    ;;
  test)
    tools/setup.sh
    # The 32-bit build is compiled and linked only (it cannot run here): unoptimised, for speed.
    build i686 -DFC_TESTS=OFF -DCMAKE_BUILD_TYPE=None
    build x86_64
    ctest --test-dir build/x86_64 --output-on-failure -j "$jobs"
    ;;
  *)
    echo "usage: ./make.sh run | test" >&2
    exit 2
    ;;
esac
