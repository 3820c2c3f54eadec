#!/bin/bash
# Prints, for every ELF file under FOLDER, the newest glibc version it needs,
# and fails when one needs a newer one than MAX (2.31, Debian 11's): a
# handheld whose C library is older than a file needs does not load it.
set -euo pipefail
folder="${1:?usage: $0 FOLDER [MAX]}"
max="${2:-2.31}"
status=0
newer() { [ "$(printf '%s\n%s\n' "$1" "$2" | sort -V | tail -1)" != "$2" ]; }
printf '%-8s %s\n' glibc file
while IFS= read -r -d '' file; do
    [ "$(head -c 4 "$file" | od -An -c | tr -d ' ')" = '177ELF' ] || continue
    need=$(readelf --version-info --wide "$file" | grep -o 'Name: GLIBC_[0-9.]*' |
        sed 's/.*GLIBC_//' | sort -V | tail -1)
    printf '%-8s %s\n' "${need:-none}" "${file#"$folder"/}"
    if [ -n "$need" ] && newer "$need" "$max"; then
        echo "  needs glibc $need, newer than $max" >&2
        status=1
    fi
done < <(find "$folder" -type f -print0 | sort -z)
[ "$status" = 0 ] && echo "Every ELF file needs glibc $max or older."
exit "$status"
