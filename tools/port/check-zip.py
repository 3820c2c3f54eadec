#!/usr/bin/env python3
"""Checks a port's zip against the rules port collections document for the
ports they ship, and velo's own for its folder. Prints what it found and
every broken rule, one line each; exits 1 when any is broken.

    tools/port/check-zip.py ZIP
"""
import json
import re
import stat
import struct
import sys
import zipfile
import xml.etree.ElementTree as ET

PORT_NAME = re.compile(r"^[a-z0-9._]+$")
SCREENSHOT_SIZE = (640, 480)
GENRES = {"action", "adventure", "arcade", "casino/card", "fps", "platformer", "puzzle", "racing",
          "rhythm", "rpg", "simulation", "sports", "strategy", "visual novel", "other"}
ARCHES = {"aarch64": 183, "armhf": 40, "x86_64": 62}  # with their ELF machine numbers
CONTROL_FOLDERS = ["/opt/system/Tools/PortMaster", "/opt/tools/PortMaster", "$XDG_DATA_HOME/PortMaster",
                   "/roms/ports/PortMaster"]
# attr's fields: the type each must have, and whether it may be empty.
ATTR_FIELDS = {"title": (str, False), "porter": (list, False), "desc": (str, False), "inst": (str, False),
               "genres": (list, False), "image": ((dict, str), True), "rtr": (bool, True),
               "exp": (bool, True), "runtime": (list, True), "reqs": (list, True),
               "arch": (list, False), "min_glibc": (str, True)}


class Report:
    def __init__(self):
        self.faults = 0

    def fault(self, text):
        self.faults += 1
        print(f"FAULT: {text}")

    def ok(self, text):
        print(f"ok: {text}")


def picture_size(data):
    """(width, height) of a PNG or JPEG, or None."""
    if data[:8] == b"\x89PNG\r\n\x1a\n" and data[12:16] == b"IHDR":
        return struct.unpack(">II", data[16:24])
    if data[:2] == b"\xff\xd8":
        i = 2
        while i + 9 < len(data) and data[i] == 0xFF:
            marker, length = data[i + 1], struct.unpack(">H", data[i + 2:i + 4])[0]
            if marker in (0xC0, 0xC1, 0xC2):
                h, w = struct.unpack(">HH", data[i + 5:i + 9])
                return (w, h)
            i += 2 + length
    return None


def check_layout(z, r):
    """The launch scripts and the game's folder: returns (scripts, folder)."""
    names = z.namelist()
    for n in names:
        if n.startswith("/") or ".." in n.split("/") or "\\" in n:
            r.fault(f"{n}: a path that leaves the folder it is unpacked in")
    tops = sorted({n.split("/")[0] for n in names})
    scripts = [t for t in tops if t.endswith(".sh") and t in names]
    folders = [t for t in tops if any(n.startswith(t + "/") for n in names)]
    others = [t for t in tops if t not in scripts and t not in folders]
    # A port may bring more than one launch script (velo: the game, and the
    # game on level packs); each is listed in port.json and gameinfo.xml.
    if not scripts:
        r.fault("the top holds no launch script (*.sh)")
    if len(folders) != 1:
        r.fault(f"the top holds {len(folders)} folders, not one: {folders}")
    if others:
        r.fault(f"the top holds more than scripts and a folder: {others}")
    if not scripts or not folders:
        return None, None
    folder = folders[0]
    if not PORT_NAME.match(folder):
        r.fault(f"{folder}/: a port's name is lower case letters, digits, '.' and '_' only")
    else:
        r.ok(f"launch scripts {', '.join(scripts)}, and one folder, {folder}/")
    inner_scripts = [n for n in names if n.startswith(folder + "/") and n.endswith(".sh")]
    if inner_scripts:
        r.fault(f"launch scripts inside the game's folder: {inner_scripts}")
    return scripts, folder


def check_script(z, r, script):
    before = r.faults
    info = z.getinfo(script)
    text = z.read(script).decode("utf-8", "replace")
    mode = info.external_attr >> 16
    if info.create_system == 3 and not mode & stat.S_IXUSR:
        r.fault(f"{script} is not executable")
    if "\r" in text:
        r.fault(f"{script} has carriage returns: a handheld's shell reads them as part of each command")
    if not text.startswith("#!"):
        r.fault(f"{script} does not start with #!")
    if not any(f in text for f in CONTROL_FOLDERS):
        r.fault(f"{script} looks for no collection's control folder")
    for needed in ["control.txt", "get_controls", "$GPTOKEYB", "pm_finish", "SDL_GAMECONTROLLERCONFIG",
                   "$sdl_controllerconfig", "log.txt"]:
        if needed not in text:
            r.fault(f"{script} never uses {needed}")
    if re.search(r"(^|[\s;&|])sudo\s", text, re.M):
        r.fault(f"{script} calls sudo itself: $ESUDO is the collection's way")
    if re.search(r"\$GPTOKEYB[^\n]*\s-c\s", text):
        r.fault(f"{script} gives the key helper a key mapping: the game reads the pad itself")
    if r.faults == before:
        r.ok(f"{script}: executable, finds the control folder, uses control.txt, get_controls, "
             "the key helper without a mapping, log.txt and pm_finish")


def check_port_json(z, r, scripts, folder, names):
    path = f"{folder}/port.json"
    try:
        port = json.loads(z.read(path))
    except KeyError:
        r.fault(f"no {path}")
        return None
    except ValueError as e:
        r.fault(f"{path} is not JSON: {e}")
        return None
    before = r.faults
    if port.get("version") != 4:
        r.fault(f"{path}: version {port.get('version')!r}, not 4")
    if port.get("name") != f"{folder}.zip":
        r.fault(f"{path}: name {port.get('name')!r}, not {folder + '.zip'!r}")
    items = [i.rstrip("/") for i in port.get("items") or []]
    if sorted(items) != sorted(scripts + [folder]):
        r.fault(f"{path}: items {port.get('items')!r}, not the scripts {scripts!r} and the folder")
    attr = port.get("attr")
    if not isinstance(attr, dict):
        r.fault(f"{path}: no attr")
        return None
    for key, (kind, may_be_empty) in ATTR_FIELDS.items():
        value = attr.get(key)
        if not isinstance(value, kind):
            r.fault(f"{path}: attr.{key} is {value!r}")
        elif not may_be_empty and not value:
            r.fault(f"{path}: attr.{key} is empty")
    for genre in attr.get("genres") or []:
        if genre not in GENRES:
            r.fault(f"{path}: genre {genre!r} is not one of the collection's")
    for arch in attr.get("arch") or []:
        if arch not in ARCHES:
            r.fault(f"{path}: architecture {arch!r} is not one the collections know")
    if attr.get("runtime"):
        r.fault(f"{path}: runtime {attr.get('runtime')!r}: velo brings all it needs")
    glibc = attr.get("min_glibc")
    if isinstance(glibc, str) and glibc and not re.match(r"^\d+\.\d+$", glibc):
        r.fault(f"{path}: min_glibc {glibc!r} is no version")
    if any(not isinstance(p, str) or not p for p in attr.get("porter") or []):
        r.fault(f"{path}: a porter without a name")
    if r.faults == before:
        r.ok(f"{path}: version 4, {attr['title']!r} by {', '.join(attr['porter'])}, genres "
             f"{', '.join(attr['genres'])}, for {', '.join(attr['arch'])}, runtime none, "
             f"reqs {attr['reqs'] or 'none'}, glibc {attr['min_glibc'] or 'any'}")
    return attr


def programs_started(z, scripts):
    """The programs the scripts start from the folder: ./$arch/NAME."""
    found = set()
    for script in scripts:
        found.update(re.findall(r"\./\$arch/([\w.-]+)", z.read(script).decode("utf-8", "replace")))
    return sorted(found) or ["velo"]


def check_games(z, r, folder, attr, names, programs):
    """velo's own rule: each architecture named has each program a script
    starts, an ELF file for it."""
    for arch in (attr or {}).get("arch") or []:
        for program in programs:
            game = f"{folder}/{arch}/{program}"
            if game not in names:
                r.fault(f"port.json names {arch}, but there is no {game}")
                continue
            head = z.read(game)[:20]
            machine = struct.unpack("<H", head[18:20])[0] if head[:4] == b"\x7fELF" else None
            if machine != ARCHES.get(arch):
                r.fault(f"{game} is not a program for {arch}")
            elif not (z.getinfo(game).external_attr >> 16) & stat.S_IXUSR:
                r.fault(f"{game} is not executable")
            else:
                libs = [n for n in names if n.startswith(f"{folder}/{arch}/lib/") and not n.endswith("/")]
                r.ok(f"{game}: a program for {arch}, with {len(libs)} libraries beside it")


def check_folder_files(z, r, scripts, folder, names):
    readme = f"{folder}/README.md"
    if readme not in names or not z.read(readme).strip():
        r.fault(f"no {readme}, or an empty one")
    else:
        r.ok(f"{readme}")
    shots = [n for n in (f"{folder}/screenshot.png", f"{folder}/screenshot.jpg") if n in names]
    if not shots:
        r.fault(f"no {folder}/screenshot.png or .jpg")
    for shot in shots:
        size = picture_size(z.read(shot))
        if size is None:
            r.fault(f"{shot} is no PNG or JPEG picture")
        elif tuple(size) != SCREENSHOT_SIZE:
            r.fault(f"{shot} is {size[0]}x{size[1]}, not {SCREENSHOT_SIZE[0]}x{SCREENSHOT_SIZE[1]}")
        else:
            r.ok(f"{shot}: {size[0]}x{size[1]}")
    licences = [n for n in names if n.startswith(folder + "/") and not n.endswith("/") and
                re.search(r"(licen[cs]e|copying)", n.lower())]
    if not licences:
        r.fault(f"no licence in {folder}/")
    else:
        r.ok(f"{len(licences)} licence files")
    info = f"{folder}/gameinfo.xml"
    if info not in names:
        r.fault(f"no {info}")
        return
    try:
        tree = ET.fromstring(z.read(info))
    except ET.ParseError as e:
        r.fault(f"{info} is not XML: {e}")
        return
    games = tree.findall("game")
    if tree.tag != "gameList" or len(games) != len(scripts):
        r.fault(f"{info}: not one game for each of the {len(scripts)} scripts in a gameList")
        return
    before = r.faults
    paths = sorted(game.findtext("path") or "" for game in games)
    if paths != sorted(f"./{script}" for script in scripts):
        r.fault(f"{info}: paths {paths!r}, not the scripts {scripts!r}")
    for game in games:
        for key in ("name", "desc", "developer", "publisher", "genre", "releasedate", "image"):
            if not (game.findtext(key) or "").strip():
                r.fault(f"{info}: {game.findtext('path')}: no {key}")
        image = (game.findtext("image") or "").removeprefix("./")
        if image and image not in names:
            r.fault(f"{info}: image {image} is not in the zip")
    if r.faults == before:
        r.ok(f"{info}: " + ", ".join(f"{g.findtext('name')!r} at {g.findtext('path')}" for g in games) +
             ", their images in the zip")


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip())
        return 2
    r = Report()
    try:
        z = zipfile.ZipFile(sys.argv[1])
    except (OSError, zipfile.BadZipFile) as e:
        print(f"FAULT: {sys.argv[1]}: {e}")
        return 1
    with z:
        names = z.namelist()
        scripts, folder = check_layout(z, r)
        if scripts:
            for script in scripts:
                check_script(z, r, script)
            attr = check_port_json(z, r, scripts, folder, names)
            check_games(z, r, folder, attr, names, programs_started(z, scripts))
            check_folder_files(z, r, scripts, folder, names)
        size = sum(i.file_size for i in z.infolist())
    print(f"{sys.argv[1]}: {len(names)} entries, {size} bytes unpacked, "
          f"{r.faults} fault{'s' if r.faults != 1 else ''}")
    return 1 if r.faults else 0


if __name__ == "__main__":
    sys.exit(main())
