#!/bin/bash
# Renders the image and button gallery (one of each element in a real host
# window) under an Xvfb display of its own, in the test bed's p64 prefix,
# and copies the PNG it writes. Run it after tools/test.sh has made the
# test bed, not while a test run is going on.
#   render_gallery.sh <test_kit_images.exe> <testbed> <out.png>
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
EXE=${1:?usage: render_gallery.sh <test_kit_images.exe> <testbed> <out.png>}
TB=${2:?usage: render_gallery.sh <test_kit_images.exe> <testbed> <out.png>}
OUT=${3:?usage: render_gallery.sh <test_kit_images.exe> <testbed> <out.png>}
[ -f "$TB/ready" ] || { echo "render_gallery: no test bed at $TB (run tools/test.sh first)" >&2; exit 1; }
[ -d "$TB/fixtures/kit_images" ] || bash "$ROOT/tools/make-fixtures.sh" "$TB/fixtures"

source "$ROOT/tools/lib/session.sh"
trap session_stop EXIT
session_start_display
[ -n "${BRENVOX_XVFB_DISPLAY:-}" ] || { echo "render_gallery: no Xvfb display could be started" >&2; exit 1; }

picture="$TB/p64-d/tests/kit_images_gallery/gallery.png"
rm -f "$picture"
BRENVOX_TESTBED="$TB" BRENVOX_PREFIX_NAME=p64 BRENVOX_NEEDS_DISPLAY=1 \
  "$ROOT/tools/wine-run.sh" "$EXE" --gtest_filter='GalleryTest.*' </dev/null
mkdir -p "$(dirname "$OUT")"
cp "$picture" "$OUT"
echo "gallery: $OUT"
