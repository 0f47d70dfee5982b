#!/bin/bash
# Makes the Wine test bed: prefixes that never see the host outside the test
# bed folder.
#   p64  a 64-bit prefix (the common user machine; a 32-bit program runs in WOW64)
#   p32  a 32-bit prefix, only where this machine can run 32-bit code
# Usage: testbed.sh <folder> <i686|x86_64>  (the architecture of the tests)
# In each: no z: drive (Wine maps it to the host's root), d: is a scratch data
# drive, t: holds read-only test fixtures (typed as a CD-ROM so it never
# qualifies as a data drive), e: is typed a RAM disk (each test bed mounts
# a small drive of its own there, tools/lib/session.sh, which never
# qualifies as a data drive either unless a test says so), every shell
# folder is a real folder inside the prefix, HOME is scratch, Chinese fonts
# are substituted for the faces the program asks for. Made once per build
# folder; "ready" marks a finished bed.
#
# The prefixes and home as made are kept in pristine/: the test beds are
# copies of those (tools/lib/session.sh), and whatever ran in the bed's own
# prefixes since (a benchmark, a review sheet, a program run by hand, each
# leaving files and registry values there) is undone at the next run of
# this script, before anything else uses them.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/wine_layout.sh"
TB=${1:?usage: testbed.sh <folder> <i686|x86_64>}
ARCH=${2:?usage: testbed.sh <folder> <i686|x86_64>}
mkdir -p "$TB"
TB=$(cd "$TB" && pwd)
# Bumped whenever the bed's make-up changes, so older beds are made again.
BED_VERSION=5
if [ "$(cat "$TB/ready" 2>/dev/null)" = "$BED_VERSION $ARCH" ]; then
  for name in p64 p32 home; do
    [ -d "$TB/pristine/$name" ] || continue
    # The drives lead to the bed's own folders, as they were made.
    rsync -a --delete "$TB/pristine/$name/" "$TB/$name/"
  done
  echo "testbed: $TB is ready"
  exit 0
fi
rm -f "$TB/ready"

export HOME="$TB/home" WINEDEBUG=-all
unset DISPLAY
mkdir -p "$HOME" "$TB/fixtures"

FONT_KEY='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes'

make_prefix() {
  local name=$1 arch=$2
  local started=$SECONDS
  export WINEPREFIX="$TB/$name" WINEARCH=$arch
  rm -rf "$WINEPREFIX"
  env LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 "${WINE_FIXED_LAYOUT[@]}" $WINE wineboot --init </dev/null >/dev/null 2>&1
  wineserver -w
  # The first thing after creation: cut the host's root out.
  rm -f "$WINEPREFIX/dosdevices/z:"
  mkdir -p "$TB/$name-d"
  ln -sfn "$TB/$name-d" "$WINEPREFIX/dosdevices/d:"
  ln -sfn "$TB/fixtures" "$WINEPREFIX/dosdevices/t:"
  # A new prefix links the shell folders to $HOME; make each a real folder.
  local user_dir
  for user_dir in "$WINEPREFIX"/drive_c/users/*; do
    [ -d "$user_dir" ] || continue
    local entry
    for entry in "$user_dir"/* "$user_dir"/AppData/*/* ; do
      if [ -L "$entry" ]; then
        rm -f "$entry"
        mkdir -p "$entry"
      fi
    done
    mkdir -p "$user_dir"/{Desktop,Documents,Favorites,Music,Pictures,Videos,Downloads}
  done
  local reg64=()
  [ "$arch" = win64 ] && reg64=(/reg:64)
  {
    $WINE reg add "$FONT_KEY" /v 'Microsoft YaHei' /d 'WenQuanYi Micro Hei' /f
    $WINE reg add "$FONT_KEY" /v '微软雅黑' /d 'WenQuanYi Micro Hei' /f
    # Zen Hei's outlines lose strokes at the interface's 12-pixel size
    # under Wine's renderer; Micro Hei stays legible.
    $WINE reg add "$FONT_KEY" /v 'SimSun' /d 'WenQuanYi Micro Hei' /f
    $WINE reg add "$FONT_KEY" /v '宋体' /d 'WenQuanYi Micro Hei' /f
    $WINE reg add 'HKLM\Software\Wine\Drives' /v 't:' /d cdrom /f "${reg64[@]}"
    $WINE reg add 'HKLM\Software\Wine\Drives' /v 'e:' /d ramdisk /f "${reg64[@]}"
    # The session's Xvfb has no window manager: Wine would wait two seconds
    # for one at every hidden or destroyed window. tools/demo.sh puts this
    # back when it runs on the user's own desktop.
    $WINE reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f
  } </dev/null >/dev/null 2>&1
  wineserver -k || true
  wineserver -w || true
  [ -e "$WINEPREFIX/dosdevices/z:" ] && { echo "testbed: z: came back in $name" >&2; exit 1; }
  echo "testbed: $name made in $((SECONDS - started)) s"
}

if [ "$ARCH" = x86_64 ]; then
  # 64-bit test programs run on Wine's 64-bit loader alone.
  WINE=/usr/lib/wine/wine64
  export WINELOADER=$WINE
  make_prefix p64 win64
else
  WINE=wine
  make_prefix p64 win64 &
  p64_pid=$!
  make_prefix p32 win32 &
  p32_pid=$!
  wait $p64_pid
  wait $p32_pid
fi
rm -rf "$TB/pristine"
mkdir -p "$TB/pristine"
for name in p64 p32 home; do
  [ -d "$TB/$name" ] && cp -a --reflink=auto "$TB/$name" "$TB/pristine/$name"
done
echo "$ARCH" > "$TB/arch"
echo "$BED_VERSION $ARCH" > "$TB/ready"
echo "testbed: $TB is ready"
