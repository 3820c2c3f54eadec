#!/bin/bash
# tools/install-packages.sh against a made-up package database: which of a
# list's packages it takes as installed on an amd64 machine, seen through
# what it asks apt-get to install. dpkg, dpkg-query, apt-get and sudo are
# stand-ins on PATH; dpkg-query matches names as the real one does (a bare
# name or NAME:* any architecture, NAME:ARCH only that one).
set -euo pipefail
script="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tools" "$work/bin"
cp "$script" "$work/tools/install-packages.sh"

# package architecture status
cat > "$work/db" <<'EOF'
native-only amd64 install ok installed
foreign-only armhf install ok installed
both amd64 install ok installed
both armhf install ok installed
for-all all install ok installed
removed amd64 deinstall ok config-files
removed armhf install ok installed
cross-tool armhf install ok installed
cross-missing amd64 install ok installed
EOF

cat > "$work/bin/dpkg" <<'EOF'
#!/bin/bash
[ "$1" = --print-architecture ] && echo amd64
EOF
cat > "$work/bin/dpkg-query" <<EOF
#!/bin/bash
format=
names=()
for a in "\$@"; do
    case "\$a" in
        -W) ;;
        -f=*) format="\${a#-f=}" ;;
        *) names+=("\$a") ;;
    esac
done
found=1
for n in "\${names[@]}"; do
    want="\${n%%:*}" arch='*'
    [[ "\$n" == *:* ]] && arch="\${n#*:}"
    while read -r pkg a status; do
        [ "\$pkg" = "\$want" ] || continue
        [ "\$arch" = '*' ] || [ "\$arch" = "\$a" ] || continue
        line="\${format//'\${Package}'/\$pkg}"
        line="\${line//'\${Architecture}'/\$a}"
        printf '%b' "\${line//'\${Status}'/\$status}"
        found=0
    done < "$work/db"
done
[ \$found = 0 ] || echo "dpkg-query: no packages found matching \${names[*]}" >&2
exit \$found
EOF
cat > "$work/bin/apt-get" <<EOF
#!/bin/bash
for a in "\$@"; do [ "\$a" = install ] && printf '%s\n' "\$@" > "$work/installed"; done
exit 0
EOF
printf '#!/bin/bash\nexec "$@"\n' > "$work/bin/sudo"
chmod +x "$work/bin/"*

failures=0
# Runs the script on a list; $expected is what apt-get should be asked for.
check() {
    local what="$1" list="$2" expected="$3" got
    printf '%s\n' $list > "$work/tools/packages-case.txt"
    rm -f "$work/installed"
    if ! PATH="$work/bin:$PATH" bash "$work/tools/install-packages.sh" packages-case.txt > "$work/log" 2>&1; then
        echo "FAIL: $what: the script failed"; cat "$work/log"; failures=$((failures + 1)); return
    fi
    got=
    if [ -f "$work/installed" ]; then
        got="$(sed -n '/^--no-install-recommends$/,$p' "$work/installed" | tail -n +2 | tr '\n' ' ')"
    fi
    if [ "$got" != "$expected" ]; then
        echo "FAIL: $what: asked apt-get for '$got', expected '$expected'"; failures=$((failures + 1))
    else
        echo "ok: $what"
    fi
}

check "installed for this machine, for both, for every architecture" \
    "native-only both for-all" ""
check "only another architecture's copy is missing" \
    "foreign-only" "foreign-only "
check "removed here with its config left, installed for another" \
    "removed" "removed "
check "unknown" "nowhere" "nowhere "
check "an explicit architecture keeps its own" \
    "cross-tool:armhf cross-missing:armhf" "cross-missing:armhf "
check "a whole list asks for the missing ones only, in order" \
    "native-only foreign-only for-all nowhere both cross-tool:armhf removed" \
    "foreign-only nowhere removed "

# A list that is not there fails in one line and installs nothing, even
# beside a good list.
printf 'nowhere\n' > "$work/tools/packages-case.txt"
rm -f "$work/installed"
if PATH="$work/bin:$PATH" bash "$work/tools/install-packages.sh" packages-case.txt packages-misspelt.txt > "$work/log" 2>&1; then
    echo "FAIL: a missing list: the script succeeded"; failures=$((failures + 1))
elif [ -f "$work/installed" ] || [ "$(wc -l < "$work/log")" != 1 ] || ! grep -q 'packages-misspelt.txt' "$work/log"; then
    echo "FAIL: a missing list: not one line naming it, or something installed:"; cat "$work/log"; failures=$((failures + 1))
else
    echo "ok: a missing list fails: $(cat "$work/log")"
fi
[ "$failures" = 0 ]
