#!/bin/bash
# Fixtures of the backup tests that only the host can make (T:\backup):
#   looptree/     links that loop (sub/up -> .., self -> .) and a link to a file;
#                 Wine shows the folder links as reparse points
#   aliased/      a user folder holding the backup folder user/bk, and bk-link,
#                 a link to that backup folder: the same folder under a
#                 spelling that no normalisation of the text resolves
#   linktree/     a user folder whose links lead into itself (inner -> sub),
#                 nowhere (gone -> ../nothing) and out of it (away ->
#                 ../elsewhere, a folder with a file that no kind copies)
#   largebackup/velmarch_backup_desktop/big.bin
#                 a 1 GiB sparse file with random blocks at both ends and in
#                 the middle, and its digest by the host's md5sum (big.md5)
set -euo pipefail
out=$(cd "${1:?usage: fixtures.sh <folder>}" && pwd)

mkdir -p "$out/looptree/sub"
printf 'top of the loop tree\n' > "$out/looptree/a.txt"
printf 'below the loop\n' > "$out/looptree/sub/b.txt"
ln -sfn .. "$out/looptree/sub/up"
ln -sfn . "$out/looptree/self"
ln -sfn a.txt "$out/looptree/flink"

mkdir -p "$out/aliased/user/bk"
printf 'a document\n' > "$out/aliased/user/doc.txt"
ln -sfn user/bk "$out/aliased/bk-link"

mkdir -p "$out/linktree/user/sub" "$out/linktree/elsewhere"
printf 'a document\n' > "$out/linktree/user/doc.txt"
printf 'in a subfolder\n' > "$out/linktree/user/sub/s.txt"
printf 'only behind the link\n' > "$out/linktree/elsewhere/data.txt"
ln -sfn sub "$out/linktree/user/inner"
ln -sfn ../nothing "$out/linktree/user/gone"
ln -sfn ../elsewhere "$out/linktree/user/away"

large="$out/largebackup/velmarch_backup_desktop"
mkdir -p "$large"
truncate -s 1G "$large/big.bin"
for offset_mib in 0 511 1020; do
  head -c 4M /dev/urandom | dd of="$large/big.bin" bs=1M seek="$offset_mib" conv=notrunc status=none
done
(cd "$large" && md5sum big.bin | cut -d' ' -f1 > "$out/largebackup/big.md5")
