#!/usr/bin/env python3
"""The zip checker finds each broken rule: the real zip passes, and each copy
of it with one rule broken fails, naming that rule.

    tests/port/check_zip_test.py CHECK_ZIP ZIP
"""
import json
import os
import re
import struct
import subprocess
import sys
import tempfile
import zipfile


def rewrite(src, dst, change):
    """Copies the zip, passing each (name, data, info) through change, which
    returns the entries to write instead (none drops it)."""
    with zipfile.ZipFile(src) as zin, zipfile.ZipFile(dst, "w") as zout:
        for info in zin.infolist():
            for name, data, mode in change(info.filename, zin.read(info), info.external_attr >> 16):
                out = zipfile.ZipInfo(name, info.date_time)
                out.external_attr = mode << 16
                out.create_system = 3
                zout.writestr(out, data)


def keep(name, data, mode):
    return [(name, data, mode)]


def drop(path):
    return lambda n, d, m: [] if n == path else keep(n, d, m)


def edit_json(change):
    def edit(n, d, m):
        if n != "velo/port.json":
            return keep(n, d, m)
        port = json.loads(d)
        change(port)
        return keep(n, json.dumps(port).encode(), m)
    return edit


def png_size(w, h):
    def edit(n, d, m):
        if n != "velo/screenshot.png":
            return keep(n, d, m)
        return keep(n, d[:16] + struct.pack(">II", w, h) + d[24:], m)
    return edit


def rename_folder(n, d, m):
    return keep(re.sub(r"^velo/", "Velo/", n), d, m)


def script_edit(old, new):
    def edit(n, d, m):
        return keep(n, d.replace(old, new), m) if n == "Velo.sh" else keep(n, d, m)
    return edit


CASES = [
    ("no screenshot", drop("velo/screenshot.png"), "no velo/screenshot.png"),
    ("no port.json", drop("velo/port.json"), "no velo/port.json"),
    ("no README", drop("velo/README.md"), "velo/README.md"),
    ("no gameinfo.xml", drop("velo/gameinfo.xml"), "no velo/gameinfo.xml"),
    ("no licence", lambda n, d, m: [] if "LICENSE" in n or "licences/" in n else keep(n, d, m), "no licence"),
    ("upper-case port name", rename_folder, "lower case"),
    ("screenshot 320x240", png_size(320, 240), "320x240, not 640x480"),
    ("a genre of its own", edit_json(lambda p: p["attr"].update(genres=["digging"])), "genre 'digging'"),
    ("no title", edit_json(lambda p: p["attr"].pop("title")), "attr.title"),
    ("no porter", edit_json(lambda p: p["attr"].update(porter=[])), "attr.porter is empty"),
    ("a runtime", edit_json(lambda p: p["attr"].update(runtime=["mono-6.12"])), "runtime"),
    ("wrong name", edit_json(lambda p: p.update(name="Velo.zip")), "name 'Velo.zip'"),
    ("one architecture's game missing", drop("velo/armhf/velo"), "no velo/armhf/velo"),
    ("script not executable", lambda n, d, m: keep(n, d, 0o644 | 0o100000) if n == "Velo.sh" else keep(n, d, m),
     "not executable"),
    ("script with a key mapping", script_edit(b'$GPTOKEYB "velo" &', b'$GPTOKEYB "velo" -c velo.gptk &'),
     "key mapping"),
    ("script calling sudo", script_edit(b'cd "$GAMEDIR"', b'sudo cd "$GAMEDIR"'), "sudo"),
    ("script without pm_finish", script_edit(b"pm_finish", b"true"), "pm_finish"),
    ("velo-packs missing for one architecture", drop("velo/aarch64/velo-packs"), "no velo/aarch64/velo-packs"),
    ("a script port.json does not list",
     lambda n, d, m: keep(n, d, m) + ([("Other.sh", d, m)] if n == "Velo.sh" else []), "not the scripts"),
    ("the packs launcher without pm_finish",
     lambda n, d, m: keep(n, d.replace(b"pm_finish", b"true") if n == "VeloPacks.sh" else d, m), "pm_finish"),
    ("a script inside the folder", lambda n, d, m: keep(n, d, m) + ([("velo/run.sh", d, m)] if n == "Velo.sh" else []),
     "inside the game's folder"),
]


def check(checker, path):
    run = subprocess.run([sys.executable, checker, path], capture_output=True, text=True)
    return run.returncode, run.stdout


def main():
    checker, real = sys.argv[1], sys.argv[2]
    failed = 0
    status, out = check(checker, real)
    if status != 0:
        print(f"the real zip fails:\n{out}")
        failed += 1
    with tempfile.TemporaryDirectory() as scratch:
        for name, change, expected in CASES:
            broken = os.path.join(scratch, "velo.zip")
            rewrite(real, broken, change)
            status, out = check(checker, broken)
            faults = [line for line in out.splitlines() if line.startswith("FAULT")]
            if status == 1 and any(expected in line for line in faults):
                print(f"ok: {name}: {next(line for line in faults if expected in line)}")
            else:
                print(f"MISSED: {name}: status {status}, expected a fault naming {expected!r}:\n{out}")
                failed += 1
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
