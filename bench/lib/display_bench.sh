# Builds a benchmark program of the test tree and runs it under Wine in the
# test bed on an Xvfb display of its own (or BRENVOX_XVFB_DISPLAY); prints
# its output without carriage returns. Call it in a command substitution:
# the display and the Wine session end with that subshell.
#   out=$(display_bench_run <target> [arguments...])
#   needs ROOT and BUILD set
display_bench_run() (
  local target=$1
  shift
  die() { echo "bench/$target: $*" >&2; exit 1; }
  export BRENVOX_TESTBED=${BRENVOX_TESTBED:-$BUILD/test/testbed}
  [ -f "$BRENVOX_TESTBED/ready" ] || die "no test bed at $BRENVOX_TESTBED (run tools/test.sh first)"
  cmake --build "$BUILD/test" --target "$target" >/dev/null 2>&1 || die "building the benchmark failed"
  XVFB_PID=
  cleanup() {
    WINEPREFIX="$BRENVOX_TESTBED/${BRENVOX_PREFIX_NAME:-p64}" wineserver -k >/dev/null 2>&1 || true
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  }
  trap cleanup EXIT
  if [ -z "${BRENVOX_XVFB_DISPLAY:-}" ]; then
    for display in $(seq 150 199); do
      [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ] && continue
      Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp </dev/null >/dev/null 2>&1 &
      XVFB_PID=$!
      export BRENVOX_XVFB_DISPLAY=":$display"
      break
    done
    # Wine keeps the display it first meets for the whole session.
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${BRENVOX_XVFB_DISPLAY#:}" ] && break; sleep 0.1; done
  fi
  BRENVOX_NEEDS_DISPLAY=1 bash "$ROOT/tools/wine-run.sh" "$BUILD/test/bin/$target.exe" "$@" | tr -d '\r'
)
