#!/usr/bin/env bash
# ./make.sh [-j N] run   sets up the machine, builds and runs the suite's main job
# ./make.sh [-j N] test  sets up the machine, builds both architectures and runs all tests
# -j N (or FC_JOBS=N): build jobs and test programs run at once; the machine's cores by default.
set -euo pipefail
cd "$(dirname "$0")"
root=$PWD

export CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1 \
  CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}

usage() {
  echo "usage: ./make.sh [-j N] run | test" >&2
  exit 2
}
jobs=${FC_JOBS:-$(nproc)}
while [ $# -gt 0 ]; do
  case "$1" in
    -j) [ $# -ge 2 ] || usage; jobs=$2; shift 2 ;;
    -j*) jobs=${1#-j}; shift ;;
    *) break ;;
  esac
done
[[ $jobs =~ ^[1-9][0-9]*$ ]] || { echo "make.sh: the number of jobs must be a whole number above 0, not \"$jobs\"" >&2; exit 2; }
export FC_JOBS=$jobs

# Minutes and seconds since the shell's start, or since a given SECONDS value.
elapsed() {
  local s=$((SECONDS - ${1:-0}))
  printf '%dm%02ds' $((s / 60)) $((s % 60))
}

# Copies the build's output into the log and prints a progress line every 5 percent of the steps
# and at least every 30 seconds.
progress() {  # progress LOG START
  local log=$1 start=$2 line step=0 total=0 shown=-1 last=$SECONDS percent
  while :; do
    if IFS= read -r -t 30 line; then
      printf '%s\n' "$line" >>"$log"
      # The build tool's own check of the configuration counts steps of its own: not shown.
      if [[ $line =~ ^\[([0-9]+)/([0-9]+)\]\ (.*)$ ]] &&
         [[ ${BASH_REMATCH[3]} != Re-checking\ globbed* && ${BASH_REMATCH[3]} != Re-running\ CMake* ]]; then
        [ "${BASH_REMATCH[2]}" = "$total" ] || shown=-1
        step=${BASH_REMATCH[1]} total=${BASH_REMATCH[2]}
      fi
    else
      # Timed out (a long step prints nothing) or the build ended.
      [ $? -gt 128 ] || break
    fi
    [ "$step" -gt 0 ] || continue
    percent=$((step * 100 / total))
    if [ $((percent / 5)) -gt "$shown" ] || [ $((SECONDS - last)) -ge 30 ]; then
      shown=$((percent / 5)) last=$SECONDS
      echo "   step $step of $total ($percent%), $(elapsed "$start")"
    fi
  done
}

# Builds quietly: the compiler's output goes to build/ARCH/build.log and is shown only when the
# build fails; progress lines show how far it is.
build() {  # build ARCH [cmake options...]
  local arch=$1; shift
  local dir=build/$arch
  mkdir -p "$dir"
  local log="$dir/build.log" start=$SECONDS
  echo "== Building $arch with $jobs jobs (output in $log)"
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
  # The tests' time limits follow FC_TEST_TIME_SCALE of this run (1 when unset).
  if [ -f "$dir/CMakeCache.txt" ] &&
     ! grep -qx "FC_TEST_TIME_SCALE:STRING=${FC_TEST_TIME_SCALE:-1}" "$dir/CMakeCache.txt" &&
     grep -q '^FC_TEST_TIME_SCALE:' "$dir/CMakeCache.txt"; then
    if ! FC_TEST_TIME_SCALE=${FC_TEST_TIME_SCALE:-1} cmake -S . -B "$dir" >>"$log" 2>&1; then
      cat "$log" >&2
      echo "make.sh: configuring the $arch build failed" >&2
      exit 1
    fi
  fi
  set +e
  cmake --build "$dir" -j "$jobs" 2>&1 | progress "$log" "$start"
  local status=${PIPESTATUS[0]}
  set -e
  if [ "$status" -ne 0 ]; then
    grep -v '^\[[0-9]*/[0-9]*\] ' "$log" >&2   # the failures, without the progress lines
    echo "make.sh: the $arch build failed (output above and in $log)" >&2
    exit 1
  fi
  echo "== Built $arch in $(elapsed "$start")"
}

setup() {
  local start=$SECONDS
  echo "== Setting up the machine (tools/setup.sh)"
  tools/setup.sh
  echo "== Set up in $(elapsed "$start")"
}

case "${1:-}" in
  run)
    setup
    build x86_64
    exec tools/run-main "$root/build/x86_64"
    ;;
  test)
    setup
    # The 32-bit build is compiled and linked only (it cannot run here): unoptimised, for speed.
    build i686 -DFC_TESTS=OFF -DCMAKE_BUILD_TYPE=None
    build x86_64
    start=$SECONDS
    echo "== Running the tests, $jobs at a time"
    status=0
    ctest --test-dir build/x86_64 --output-on-failure -j "$jobs" || status=$?
    echo "== Tests ran in $(elapsed "$start"); $(elapsed) in all"
    exit "$status"
    ;;
  *)
    usage
    ;;
esac
