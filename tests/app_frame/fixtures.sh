#!/bin/bash
# What the window tests compare with, made by independent tools: the
# read-me's bytes as Python's GBK codec writes the text (with the zero byte
# the program writes after it).
set -euo pipefail
python3 - "$1/readme.gbk" <<'PY'
import sys
text = "这是ziro的系统备份目录，用于存放我的文档、桌面、首次、系统等备份文件，请勿删除，以免造成备份文件丢失！"
open(sys.argv[1], "wb").write(text.encode("gbk") + b"\0")
PY
