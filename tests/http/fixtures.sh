#!/bin/bash
# Gives the tests the digests of the files that services.sh serves (T:\http\
# MD5SUMS), computed on the host independently of the code under test.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
python3 "$here/../../tools/testserver/gen_files.py" --manifest-only "${1:?usage: fixtures.sh <folder>}" "$here/files.txt"
