#!/bin/bash
# The end-to-end road's images in the web root (run by tools/services.sh
# start). The test copies them under names of its own while it runs, so
# that an image can be missing first and come later.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
python3 "$here/../../tools/testserver/gen_files.py" "${1:?usage: www.sh <folder>}" "$here/files.txt"
