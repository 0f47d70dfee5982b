#!/bin/bash
# The resource folder of the drawing tests (T:\kit_draw inside Wine).
set -euo pipefail
python3 "$(dirname "$0")/make_images.py" folder "$1"
