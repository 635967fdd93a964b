# Sourced by the set-up scripts that build a library for the Windows targets from the
# distribution's source package.
#   fetch_source_package PACKAGE WORK LOG
# Fetches and unpacks PACKAGE into WORK/src through a private source list made from the
# machine's own package sources (deb -> deb-src), so that the system's apt configuration stays
# untouched; the newest version first, then older ones, since a mirror may list a version whose
# files it no longer serves. Sets src (the unpacked folder) and version; returns 1 with a reason
# in fetch_error when it cannot.
fetch_source_package() {
  local package=$1 work=$2 log=$3 v fetched=0
  mkdir -p "$work/apt/parts" "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/src"
  [ -f /etc/apt/sources.list.d/debian.sources ] &&
    sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources >"$work/apt/parts/debian.sources"
  [ -f /etc/apt/sources.list ] &&
    sed -n 's/^deb \(.*\)$/deb-src \1/p' /etc/apt/sources.list >"$work/apt/parts/debian.list"
  local apt_opts=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$work/apt/parts"
    -o Dir::State::Lists="$work/apt/lists" -o Dir::Cache="$work/apt/cache" -o APT::Sandbox::User=root)
  if ! apt-get -q "${apt_opts[@]}" update >>"$log" 2>&1; then
    fetch_error="reading the source package lists"
    return 1
  fi
  for v in "" $(apt-cache "${apt_opts[@]}" showsrc "$package" 2>>"$log" | sed -n 's/^Version: //p' | sort -u -r -V); do
    rm -rf "${work:?}/src"/*
    (cd "$work/src" && apt-get -q "${apt_opts[@]}" source "$package${v:+=$v}") >>"$log" 2>&1 && { fetched=1; break; }
  done
  if [ "$fetched" -ne 1 ]; then
    fetch_error="fetching the source package"
    return 1
  fi
  src=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name "$package-*" | head -n 1)
  if [ -z "$src" ]; then
    fetch_error="the source package did not unpack"
    return 1
  fi
  version=$(sed -n 's/^Version: //p' "$work"/src/*.dsc | head -n 1)
}
