#!/bin/bash
# The statistics server's replies, encrypted on the host with an independent
# implementation (tools/testserver/report_codec.py): run by services.sh into
# the web root's report/ folder.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
python3 "$here/make_replies.py" "${1:?usage: www.sh <folder>}"
