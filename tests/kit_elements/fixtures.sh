#!/bin/bash
# The resource folder of the element tests (T:\kit_elements inside Wine).
set -euo pipefail
python3 "$(dirname "$0")/make_fixtures.py" "$1"
