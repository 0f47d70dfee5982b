#!/bin/bash
# Fixtures of the configuration tests, made on the host (see make_fixtures.py).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
seven_zip=$(command -v 7zz || command -v 7z || command -v 7za) || { echo "config fixtures: no 7-Zip" >&2; exit 1; }
python3 "$here/make_fixtures.py" "$1" "$here/../.." "$seven_zip"
