#!/usr/bin/env bash
# Runs a test program in a mount namespace of its own with a small file system (tmpfs) mounted at a
# folder, so that its jobs meet a destination that fills up; no root needed. The programs get a
# wineserver of their own for the given prefix, which sees the mount.
#   SmallDiskRun.sh SOURCE_DIR PREFIX MOUNT_FOLDER SIZE PROGRAM [ARGS...]
# The program finds the folder in FC_SMALL_DISK (its Windows form). Exits 77 (skipped) where user
# namespaces are not available.
set -euo pipefail
source_dir=$1 prefix=$2 mount=$3 size=$4
shift 4
mkdir -p "$mount" "$prefix"
if ! unshare -Urm true 2>/dev/null; then
  echo "SmallDiskRun: user namespaces are not available; the small file system tests are skipped"
  exit 77
fi
# The prefix is made out here and its server has ended before the namespace starts: a prefix
# made inside it is still starting its system processes when the first job runs, and that job
# could not open its destination on the small file system.
(
  source "$source_dir/tools/wine-env.sh"
  wine_env "$prefix"
  wine_prefix_ensure
  timeout 60 wineserver -w || true
)
export FC_SMALL_DISK="Z:${mount//\//\\}"
export SMALL_DISK_PREFIX=$prefix
exec unshare -Urm bash -c '
  set -e
  size=$1 mount=$2
  shift 2
  mount -t tmpfs -o size="$size" tmpfs "$mount"
  # Wine keeps its server sockets here: a private folder makes this run start its own server.
  mkdir -p "/tmp/.wine-$(id -u)"
  mount -t tmpfs tmpfs "/tmp/.wine-$(id -u)"
  rc=0
  "$@" || rc=$?
  WINEPREFIX=$SMALL_DISK_PREFIX wineserver -k 2>/dev/null || true
  exit $rc' small-disk "$size" "$mount" "$source_dir/tools/wine-run" --prefix="$prefix" "$@"
