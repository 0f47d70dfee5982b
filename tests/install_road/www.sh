#!/bin/bash
# The install road's images in the web root (run by tools/services.sh start).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
python3 "$here/../../tools/testserver/gen_files.py" "${1:?usage: www.sh <folder>}" "$here/files.txt"
