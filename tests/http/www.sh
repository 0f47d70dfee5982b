#!/bin/bash
# Generates the download test files into the web root's http/ folder (run by
# tools/services.sh start): seeded pseudo-random bytes and their MD5SUMS.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
python3 "$here/../../tools/testserver/gen_files.py" "${1:?usage: www.sh <folder>}" "$here/files.txt"
