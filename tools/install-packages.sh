#!/bin/bash
# Installs the Debian packages named in the given lists, when any is missing.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
wanted=()
for list in "$@"; do
    # A misspelt list would install nothing and say nothing.
    [ -f "$here/$list" ] || { echo "install-packages: no package list tools/$list" >&2; exit 1; }
    while read -r pkg; do
        [ -n "$pkg" ] && [ "${pkg:0:1}" != "#" ] && wanted+=("$pkg")
    done < "$here/$list"
done
# A bare name is this machine's package: another architecture's copy (a
# cross build's, say) does not count, one for every architecture does. A
# name with its own :ARCH keeps it.
native="$(dpkg --print-architecture)"
installed() {
    local name="${1%%:*}" arch="$native" states
    [[ "$1" == *:* ]] && arch="${1#*:}"
    states="$(dpkg-query -W -f='${Architecture} ${Status}\n' "$name:*" 2>/dev/null)" || return 1
    grep -Eqx "($arch|all) install ok installed" <<<"$states"
}
missing=()
for pkg in "${wanted[@]}"; do
    installed "$pkg" || missing+=("$pkg")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
"${sudo[@]}" apt-get -o DPkg::Lock::Timeout=1200 update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=1200 install -y -qq --no-install-recommends "${missing[@]}"
