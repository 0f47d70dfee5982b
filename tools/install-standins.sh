#!/bin/bash
# Puts the project's stand-ins for system tools that Wine lacks into every
# prefix of the test bed, where Windows keeps them: the 64-bit system folder
# (system32; a 32-bit program reaches it with the file-system redirection
# turned off, as the boot preparation does), and into the pristine copies
# the test beds are made from. Run on every test run, so a rebuilt
# stand-in is in place before the tests start.
#   install-standins.sh <testbed> <build-tree>
set -euo pipefail
TB=${1:?usage: install-standins.sh <testbed> <build-tree>}
TREE=${2:?usage: install-standins.sh <testbed> <build-tree>}
for tool in bcdedit.exe; do
  source_exe="$TREE/standins/$tool"
  [ -f "$source_exe" ] || { echo "install-standins: $source_exe was not built" >&2; exit 1; }
  for prefix in "$TB"/p64 "$TB"/p32 "$TB"/pristine/p64 "$TB"/pristine/p32; do
    [ -d "$prefix/drive_c/windows/system32" ] || continue
    cp -f "$source_exe" "$prefix/drive_c/windows/system32/$tool"
  done
done
