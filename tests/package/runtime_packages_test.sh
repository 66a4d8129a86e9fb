#!/usr/bin/env bash
# The runtime packages a game folder needs, as its readme.txt and the README list them, against
# what its two programs really load: every library that the game program and the launcher name
# (their ELF NEEDED entries) comes from a listed package or from the C runtime every system has;
# the two lists agree; and every listed package is one this system knows.
# Usage: runtime_packages_test.sh SOURCE_DIR STUDIO_DIR
set -euo pipefail
src=$1
studio=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in readelf ldd dpkg dpkg-query apt-cache; do
  command -v "$tool" > /dev/null || { echo "no $tool here: skipped"; exit 77; }
done

# The package names of the readme's install command and of the README's indented block.
readme=$(sed -n '/apt-get install/,/^$/p' "$src/launcher/readme.txt" | sed 's/.*apt-get install//; s/\\//g' |
  tr -s ' \n' '\n\n' | sed '/^$/d' | sort -u)
manual=$(awk '/A game folder runs on Debian/ {f = 1; next} f && /^    / {print; g = 1; next} g {exit}' \
  "$src/README.md" | tr -s ' ' '\n' | sed '/^$/d' | sort -u)
[[ -n "$readme" ]] || fail "readme.txt lists no packages"
[[ "$readme" == "$manual" ]] || fail "readme.txt and README list different packages: $(diff <(echo "$readme") <(echo "$manual"))"

for package in $readme; do
  dpkg-query -W "$package" > /dev/null 2>&1 || apt-cache show "$package" > /dev/null 2>&1 ||
    fail "$package is listed but no such package is known here"
done

# The C runtime comes with every Debian system.
listed=$(printf '%s\n' $readme libc6 libgcc-s1)
for program in "$studio/runtime/quarnexe" "$studio/runtime/launcher"; do
  [[ -x "$program" ]] || fail "$program is not built"
  needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
  [[ -n "$needed" ]] || fail "$program names no libraries"
  # One look-up in the package database for all of them: "owner[, owner]: path" lines.
  patterns=()
  resolved=$(ldd "$program")
  for soname in $needed; do
    path=$(awk -v s="$soname" '$1 == s {print $3}' <<< "$resolved")
    [[ "$path" == /* ]] || fail "$soname of $program is not found on this system"
    patterns+=("*/$(basename "$(dirname "$path")")/$soname")
  done
  owned=$(dpkg -S "${patterns[@]}" 2> /dev/null || true)
  for pattern in "${patterns[@]}"; do
    soname=${pattern##*/}
    owners=$(grep -F "/${pattern#*/}" <<< "$owned" | grep "/$soname\$" | sed 's/: .*//' | tr ',' '\n' |
      sed 's/^ *//; s/:.*//' | sort -u)
    [[ -n "$owners" ]] || fail "no package holds $soname of $program"
    found=no
    for owner in $owners; do grep -qx "$owner" <<< "$listed" && found=yes; done
    [[ $found == yes ]] || fail "$(basename "$program") loads $soname from $(echo $owners), which the lists lack"
  done
done
echo "runtime packages test passed"
