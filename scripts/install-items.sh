#!/usr/bin/env bash
# Gives a program folder its Items and Skins folders from install/, keeping
# every file a user has already changed there. The files that hold a secret
# (the database password) are made readable by their owner only, also when an
# earlier build left them readable by everyone.
#   install-items.sh PROGRAM_FOLDER
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dest="${1:?usage: install-items.sh PROGRAM_FOLDER}"
SECRET_FILES=(serverdb.txt dbaccount.txt)
for d in Items Skins; do
  [ -d "$root/install/$d" ] || continue
  mkdir -p "$dest/$d"
  if [ "$d" = Items ]; then
    # Secrets first, created owner-only from the start.
    for f in "${SECRET_FILES[@]}"; do
      if [ -f "$root/install/Items/$f" ] && [ ! -e "$dest/Items/$f" ]; then
        (umask 077 && cp "$root/install/Items/$f" "$dest/Items/$f")
      fi
    done
  fi
  cp -rn "$root/install/$d/." "$dest/$d/"
done
for f in "${SECRET_FILES[@]}"; do
  if [ -f "$dest/Items/$f" ]; then chmod 600 "$dest/Items/$f"; fi
done
