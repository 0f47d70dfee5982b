#!/bin/bash
# The resource folder of the image and button element tests (T:\kit_images inside Wine).
set -euo pipefail
python3 "$(dirname "$0")/make_fixtures.py" folder "$1"
