# Shared helpers of wine-run and test-session (sourced, not run).

wine_env() {
  export WINEPREFIX
  WINEPREFIX=$(mkdir -p "$1" && cd "$1" && pwd)
  export WINEDEBUG=${WINEDEBUG:--all}
  export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml="}
  export WINEARCH=win64
  export LC_ALL=${LC_ALL:-C.UTF-8}
  SESSION_FILE="$WINEPREFIX.session"
}

# Debian's wine command prints a notice about the missing 32-bit Wine at every start unless all
# of Wine's debug output is off; only 64-bit programs run here, so where the 32-bit loader is
# missing the 64-bit one is started directly, as that command would.
if [ ! -x /usr/lib/wine/wine ] && [ -x /usr/lib/wine/wine64 ]; then
  export WINELOADER=/usr/lib/wine/wine64
  wine() { "$WINELOADER" "$@"; }
  export -f wine
fi

# Creates the prefix once (6 s), pinned to Windows 7; concurrent callers wait on a lock.
# Wine draws caption buttons and dialogs with its own fonts (Marlett, Tahoma); Debian ships them
# in fonts-wine under Wine's data folder, but Wine only reads the prefix's Fonts folder and the
# system's fontconfig fonts, so they are copied into the prefix. Drive Z: (the Linux root) gets
# /dev/null as its device: Wine would otherwise try to read the root file system's block device
# for the volume label, which users may not read, and print "Read access denied for device" at
# every volume query; label, serial, file system and drive type stay the same.
# Windows are unmanaged: with no window manager on the virtual display, Wine would otherwise
# wait about two seconds for each window to be mapped. The user's folders (Documents and the
# like) are folders of the prefix, not links into the home folder: programs under test write
# there, and every prefix keeps its own.
# With FC_PREFIX_TEMPLATE naming a ready prefix, the prefix is made from that one instead.
wine_prefix_ensure() {
  [ -f "$WINEPREFIX/.ready5" ] && { wine_register_stage; return 0; }
  (
    flock 9
    if [ ! -f "$WINEPREFIX/.ready5" ] && [ -n "${FC_PREFIX_TEMPLATE:-}" ] && [ -f "$FC_PREFIX_TEMPLATE/.ready5" ]; then
      wine_prefix_clone "$FC_PREFIX_TEMPLATE"
    elif [ ! -f "$WINEPREFIX/.ready5" ]; then
      wineboot -i >/dev/null 2>&1 || true
      wine reg add 'HKCU\Software\Wine' /v Version /d win7 /f >/dev/null 2>&1
      wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
      # A program that crashes ends with its backtrace on standard error: no crash dialog
      # is left on the shared display to take other programs' focus.
      wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
      wineserver -w
      local link
      for link in "$WINEPREFIX"/drive_c/users/*/*; do
        if [ -L "$link" ]; then rm -f "$link" && mkdir -p "$link"; fi
      done
      cp -f /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
      ln -sfn /dev/null "$WINEPREFIX/dosdevices/z::"
      touch "$WINEPREFIX/.ready5"
    fi
  ) 9>"$WINEPREFIX.lock"
  wine_register_stage
}

# The programs of the build beside the prefix (build/ARCH/stage) are recorded as installed there,
# in the values a set-up program writes: the launcher finds and starts them through these. Tests
# may remove the keys; they are written again when the prefix's machine registry lacks them.
wine_register_stage() {
  local stage
  stage=$(cd "$WINEPREFIX/.." && pwd)/stage
  [ -d "$stage" ] || return 0
  local folder="Z:${stage//\//\\}" key
  for key in 'Kelto Ferncastle' 'Kelto Glimmerton Lite'; do
    registry_holds "Software\\Orven\\$key" InstallPath "$folder" && continue
    (
      flock 9
      # Without the lock: a Wine server this starts lives on and would hold it.
      wine reg add "HKLM\\Software\\Orven\\$key" /v InstallPath /d "$folder" /f >/dev/null 2>&1 9>&-
    ) 9>"$WINEPREFIX.lock"
  done
}

# Whether the prefix's machine registry file holds the text value in the key. The Wine server
# writes that file as it runs: a value set or removed a moment ago may not show there yet.
registry_holds() {  # key, value name, text
  local key="[${1//\\/\\\\}]" value="\"$2\"=\"${3//\\/\\\\}\""
  [ -f "$WINEPREFIX/system.reg" ] || return 1
  # Through the environment: awk would read escapes in -v values.
  KEY="$key" VALUE="$value" awk '
    index($0, ENVIRON["KEY"]) == 1 { inside = 1; next }
    /^\[/ { inside = 0 }
    inside && $0 == ENVIRON["VALUE"] { found = 1 }
    END { exit found ? 0 : 1 }' "$WINEPREFIX/system.reg"
}

# Makes the prefix from a ready one in a few seconds, where a new Wine set-up takes half a minute
# on a loaded machine: the system's programs and libraries (system32, winsxs), which nothing
# writes, are hard links; the registry and everything else are copies, without the users'
# temporary files. A test program that runs in a prefix of its own has a Wine server of its own:
# its programs' named objects, window classes and clipboard meet no other program's.
wine_prefix_clone() {
  local from=$1 windows=drive_c/windows
  tar -C "$from" --exclude=./.ready5 --exclude="./$windows/system32" --exclude="./$windows/winsxs" \
    --exclude='./drive_c/users/*/Temp/*' -cf - . | tar -C "$WINEPREFIX" -xf -
  cp -al "$from/$windows/system32" "$from/$windows/winsxs" "$WINEPREFIX/$windows/"
  touch "$WINEPREFIX/.ready5"
}

# Starts Xvfb on a free display; exports DISPLAY and stores the pid in the named variable.
xvfb_start() {
  local fifo; fifo=$(mktemp -u); mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  local xpid=$!
  # A loaded machine may take long to start it: a minute, times the whole part of FC_TEST_TIME_SCALE.
  local limit=60
  [[ ${FC_TEST_TIME_SCALE:-1} =~ ^([1-9][0-9]*) ]] && limit=$((60 * BASH_REMATCH[1]))
  local num; read -r -t "$limit" num <"$fifo" || true
  rm -f "$fifo"
  [ -n "$num" ] || { echo "wine-run: Xvfb did not start" >&2; return 1; }
  export DISPLAY=":$num"
  printf -v "$1" "%s" "$xpid"
}

# Uses the display of a running test session when there is one.
session_display() {
  [ -f "$SESSION_FILE" ] || return 1
  local disp pid
  read -r disp pid <"$SESSION_FILE" || return 1
  kill -0 "$pid" 2>/dev/null || return 1
  export DISPLAY="$disp"
}
