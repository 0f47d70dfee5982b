#!/bin/bash
# The resource folder of the value-element tests (T:\kit_values inside Wine).
set -euo pipefail
python3 "$(dirname "$0")/make_fixtures.py" "$1"
