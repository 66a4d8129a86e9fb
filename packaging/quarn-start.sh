#!/bin/sh
# Starts an installed quarn program (installed as both `quarn` and `quarn-shell`) in the user's
# own studio folder. The installed studio under lib/quarn/studio is read-only and shared; every
# user gets a writable copy of its data in $XDG_DATA_HOME/quarn/studio (or $QUARN_STUDIO), made
# on first start. Later starts add the files a newer package ships and the user does not have
# yet; a file the user already has, changed or not, is never replaced. The programs themselves
# are linked, not copied, so that an upgrade reaches every user's studio.
set -eu

program=$(basename "$0")
here=$(dirname "$(readlink -f "$0")")
installed=$(readlink -f "$here/../lib/quarn/studio")
if [ ! -x "$installed/quarn" ]; then
  echo "$program: the installed studio is missing ($installed/quarn); reinstall the quarn package" >&2
  exit 1
fi
studio=${QUARN_STUDIO:-${XDG_DATA_HOME:-${HOME:?HOME is not set}/.local/share}/quarn/studio}

first=no
[ -d "$studio/data" ] || first=yes
mkdir -p "$studio" || { echo "$program: cannot make the studio folder $studio" >&2; exit 1; }
(
  cd "$installed"
  find . -mindepth 1 -type d ! -path ./runtime ! -path './runtime/*' -print | while IFS= read -r d; do
    mkdir -p "$studio/$d"
  done
  find . -type f ! -path ./quarn ! -path ./quarn-shell ! -path './runtime/*' -print | while IFS= read -r f; do
    [ -e "$studio/$f" ] || [ -L "$studio/$f" ] || cp -p "$f" "$studio/$f"
  done
)
for link in quarn quarn-shell runtime; do
  [ -e "$installed/$link" ] && ln -sfn "$installed/$link" "$studio/$link"
done
[ "$first" = yes ] && echo "$program: made your studio folder $studio" >&2

export QUARN_STUDIO="$studio"
if [ "$program" = quarn ]; then
  # The engine works in its program folder: every relative path starts there.
  cd "$studio"
fi
exec "$installed/$program" "$@"
