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
  local xvfb_state
  xvfb_state=$(mktemp -d)
  cleanup() {
    WINEPREFIX="$BRENVOX_TESTBED/${BRENVOX_PREFIX_NAME:-p64}" wineserver -k >/dev/null 2>&1 || true
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
    rm -rf "$xvfb_state"
  }
  trap cleanup EXIT
  if [ -z "${BRENVOX_XVFB_DISPLAY:-}" ]; then
    # Wine keeps the display it first meets for the whole session: the
    # display is up before the program starts.
    # shellcheck source=../../tools/lib/session.sh
    source "$ROOT/tools/lib/session.sh"
    BRENVOX_XVFB_DISPLAY=$(session_start_xvfb "$xvfb_state") || die "no Xvfb display could be started"
    XVFB_PID=$(cat "$xvfb_state/xvfb.pid")
    export BRENVOX_XVFB_DISPLAY
  fi
  BRENVOX_NEEDS_DISPLAY=1 bash "$ROOT/tools/wine-run.sh" "$BUILD/test/bin/$target.exe" "$@" | tr -d '\r'
)
