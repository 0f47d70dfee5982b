#!/bin/bash
# Renders the host's review sheet (the fixture layout and the layout-101
# host) under an Xvfb display of its own, in the test bed's p64 prefix, and
# writes it as PNG. Run it after tools/test.sh has made the test bed, not
# while a test run is going on.
#   render_sheet.sh <test_kit_host.exe> <testbed> <out.png>
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
EXE=${1:?usage: render_sheet.sh <test_kit_host.exe> <testbed> <out.png>}
TB=${2:?usage: render_sheet.sh <test_kit_host.exe> <testbed> <out.png>}
OUT=${3:?usage: render_sheet.sh <test_kit_host.exe> <testbed> <out.png>}
[ -f "$TB/ready" ] || { echo "render_sheet: no test bed at $TB (run tools/test.sh first)" >&2; exit 1; }
[ -d "$TB/fixtures/kit_host" ] || bash "$ROOT/tools/make-fixtures.sh" "$TB/fixtures"

source "$ROOT/tools/lib/session.sh"
trap session_stop EXIT
session_start_display
[ -n "${BRENVOX_XVFB_DISPLAY:-}" ] || { echo "render_sheet: no Xvfb display could be started" >&2; exit 1; }

sheet="$TB/p64-d/tests/kit_host_sheet/host_sheet.bmp"
rm -f "$sheet"
BRENVOX_TESTBED="$TB" BRENVOX_PREFIX_NAME=p64 BRENVOX_NEEDS_DISPLAY=1 \
  "$ROOT/tools/wine-run.sh" "$EXE" --gtest_filter='HostSheet.*' </dev/null
mkdir -p "$(dirname "$OUT")"
python3 "$(dirname "$0")/bmp_to_png.py" "$sheet" "$OUT"
echo "host sheet: $OUT"
