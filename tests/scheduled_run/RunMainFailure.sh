#!/usr/bin/env bash
# The main job's failed step says what failed and where the job's log is: a build folder whose
# sample tool is not a program makes the first step fail.
#   RunMainFailure.sh SOURCE_DIR SCRATCH_DIR
set -u
source_dir=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch/stage" "$scratch/tests"
for file in "stage/Kelto Ferncastle.exe" "stage/Kelto Ferncastle Daemon.exe" "tests/sample-tool.exe"; do
  echo "not a program" >"$scratch/$file"
done
printf '[Recorders]\r\nCount=0\r\n' >"$scratch/stage/VirtualRecorders.ini"
unset DISPLAY
errors=$("$source_dir/tools/run-main" "$scratch" 2>&1 >/dev/null)
status=$?
echo "$errors"
fail=0
[ "$status" -eq 1 ] || { echo "expected exit status 1, got $status"; fail=1; }
grep -q "run-main: preparing the sample backup set failed" <<<"$errors" || { echo "the failed step is not named"; fail=1; }
grep -qF "$scratch/run-main/wine.log" <<<"$errors" || { echo "the log is not named"; fail=1; }
[ -f "$scratch/run-main/wine.log" ] || { echo "no log was written"; fail=1; }
rm -rf "$scratch"
exit $fail
