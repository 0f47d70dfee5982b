#!/bin/bash
# Renders a review picture of the kit under an Xvfb display of its own, in
# the test bed's p64 prefix, and writes it as PNG: by default the host's
# sheet (the fixture layout and the layout-101 host); other test programs
# name their own test and the picture it writes below the prefix's D:
# (a BMP is turned into PNG, a PNG is copied). Run it after tools/test.sh
# has made the test bed, not while a test run is going on.
#   render_sheet.sh <test.exe> <testbed> <out.png> [<gtest filter> <picture below D:>]
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
USAGE="usage: render_sheet.sh <test.exe> <testbed> <out.png> [<gtest filter> <picture below D:>]"
EXE=${1:?$USAGE}
TB=${2:?$USAGE}
OUT=${3:?$USAGE}
FILTER=${4:-HostSheet.*}
PICTURE=${5:-tests/kit_host_sheet/host_sheet.png}
[ -f "$TB/ready" ] || { echo "render_sheet: no test bed at $TB (run tools/test.sh first)" >&2; exit 1; }
[ -d "$TB/fixtures/kit_host" ] || bash "$ROOT/tools/make-fixtures.sh" "$TB/fixtures"

source "$ROOT/tools/lib/session.sh"
trap session_stop EXIT
session_start_single "$TB"
[ -n "${BRENVOX_XVFB_DISPLAY:-}" ] || { echo "render_sheet: no Xvfb display could be started" >&2; exit 1; }

sheet="$TB/p64-d/$PICTURE"
rm -f "$sheet"
BRENVOX_TESTBED="$TB" BRENVOX_PREFIX_NAME=p64 BRENVOX_NEEDS_DISPLAY=1 \
  "$ROOT/tools/wine-run.sh" "$EXE" --gtest_filter="$FILTER" </dev/null
mkdir -p "$(dirname "$OUT")"
case "$sheet" in
  *.bmp) python3 "$(dirname "$0")/bmp_to_png.py" "$sheet" "$OUT" ;;
  *) cp "$sheet" "$OUT" ;;
esac
echo "sheet: $OUT"
