# The run-time around the tests: the project's test services, one Wine
# session per prefix that stays up for the whole run, and an Xvfb display for
# the tests that show windows. Everything is stopped by its process id.
SESSION_PREFIXES=()
SESSION_XVFB_PID=
SESSION_SERVICES=
SESSION_ARCH=

session_wine() {
  if [ "$SESSION_ARCH" = x86_64 ]; then echo /usr/lib/wine/wine64; else echo wine; fi
}

session_start() {  # <testbed> <arch> <services-state-dir>
  local testbed=$1 state=$3 prefix
  SESSION_ARCH=$2
  if [ -x "$ROOT/tools/services.sh" ] || [ -f "$ROOT/tools/services.sh" ]; then
    SESSION_SERVICES=$state
    bash "$ROOT/tools/services.sh" start "$state"
    # shellcheck disable=SC1091
    [ -f "$state/env" ] && source "$state/env"
  fi
  session_start_display
  for prefix in "$testbed"/p64 "$testbed"/p32; do
    [ -d "$prefix/drive_c" ] || continue
    SESSION_PREFIXES+=("$prefix")
    # Started with its output away from ctest's pipes: Wine's background
    # processes inherit it, and ctest would wait for them to close it.
    local arch_env=()
    [ "$(basename "$prefix")" = p32 ] && arch_env=(WINEARCH=win32)
    local display_env=()
    [ -n "${BRENVOX_XVFB_DISPLAY:-}" ] && display_env=(DISPLAY="$BRENVOX_XVFB_DISPLAY")
    env WINEPREFIX="$prefix" WINEDEBUG=-all HOME="$testbed/home" "${arch_env[@]}" "${display_env[@]}" wineserver -p
    env WINEPREFIX="$prefix" WINEDEBUG=-all HOME="$testbed/home" WINELOADER="$(session_wine)" "${arch_env[@]}" \
        "${display_env[@]}" "$(session_wine)" wineboot </dev/null >/dev/null 2>&1 || true
  done
  export BRENVOX_TESTBED="$testbed"
}

# The session's display, made first: Wine's desktop process binds to the
# display of the first program of a session, and a desktop started without
# one refuses every window later. So every program of the session, wineboot
# included, gets the same display (BRENVOX_XVFB_DISPLAY). A caller's own
# display (the demo on a desktop, BRENVOX_SESSION_DISPLAY) wins over a
# private Xvfb.
session_start_display() {
  if [ -n "${BRENVOX_SESSION_DISPLAY:-}" ]; then
    export BRENVOX_XVFB_DISPLAY=$BRENVOX_SESSION_DISPLAY
  else
    local display
    for display in $(seq 90 140); do
      [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ] && continue
      Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp </dev/null >/dev/null 2>&1 &
      SESSION_XVFB_PID=$!
      # Ready once its socket is there; another run may have taken the same
      # number a moment before, and then this Xvfb ends and the next is tried.
      local tries
      for tries in $(seq 50); do
        [ -e "/tmp/.X11-unix/X$display" ] && break
        kill -0 "$SESSION_XVFB_PID" 2>/dev/null || break
        sleep 0.1
      done
      if ! kill -0 "$SESSION_XVFB_PID" 2>/dev/null || [ ! -e "/tmp/.X11-unix/X$display" ]; then
        kill "$SESSION_XVFB_PID" 2>/dev/null || true
        SESSION_XVFB_PID=
        continue
      fi
      export BRENVOX_XVFB_DISPLAY=":$display"
      break
    done
  fi
}

session_stop() {
  # Runs from exit traps: every step is tried, whatever failed before it.
  set +e
  local prefix
  for prefix in "${SESSION_PREFIXES[@]}"; do
    WINEPREFIX="$prefix" wineserver -k >/dev/null 2>&1 || true
  done
  [ -n "$SESSION_XVFB_PID" ] && kill "$SESSION_XVFB_PID" 2>/dev/null || true
  [ -n "$SESSION_SERVICES" ] && bash "$ROOT/tools/services.sh" stop "$SESSION_SERVICES" || true
}
