#!/bin/bash
# The resource folder of the window tests (T:\kit_lists inside Wine): the
# same skins and styles as the value-element tests.
set -euo pipefail
python3 "$(dirname "$0")/../kit_values/make_fixtures.py" "$1"
