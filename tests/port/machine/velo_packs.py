"""velo-packs on the emulated handheld (run.py's "packs" start): VeloPacks.sh
from the collection, the pad the collection's mapping names, and the pack
tests/port/fixtures/one-ledge.pack in the folder's packs/, where it sorts
first, so the chooser's first choice. The chooser; START chooses the pack,
START on the title begins a game, RIGHT held clears its one level to the
ending, START ends that; the chooser is back with the pack chosen. The
progress and both records are in the folder's conf/ and nothing else is
written in the folder; the native velo-replay confirms both records and
takes the clear as the level's proof. START again shows the level choice,
R plays the clear back (the level in play, past its title) to the level
choice as it was, B goes back to the chooser as it was, B leaves velo-packs.

Every step waits for what the screen or the folder shows, with a deadline;
a press lasts as long as the guest takes to note it and its release, as
under emulation a short one would fall between the game's polls. B, R and
the title's START act as pressed and are held until the screen shows what
they did: the screens they lead to take a button held on arrival as none.
The chooser's START acts as it is let go, and the ending's only once its
wait is over, which the screen does not show: these are pressed and let go,
again only when their deadline passed with nothing shown or kept."""
import hashlib
import os
import re
import shutil
import subprocess
import time
from pathlib import Path

import match_screen

TOP = Path(__file__).resolve().parents[3]
PACK = TOP / "tests/port/fixtures/one-ledge.pack"
PACK_NAME = "one-ledge.pack"
# The chooser's map of the chosen pack, and the level choice's, in the
# game's pixels.
MAP_PART = (4, 108, 90, 90)
# The panel's title, over which the ending's banner is matched.
PANEL_TITLE = (240, 0, 80, 33)
# The game's own buttons on the collection's mapping (run.py's PAD_MAPPING).
PAD_B, PAD_R = "SOUTH", "TR"


def ending_banner():
    """PIC_ENDING of the picture sheet, as match_screen.look's overlay."""
    text = (TOP / "src/layout/sheet_layout.h").read_text()
    found = re.search(r'PIC_ENDING\{"PIC_ENDING", *([0-9]+), *([0-9]+), *([0-9]+), *([0-9]+), *([0-9]+), *([0-9]+)\}',
                      text)
    sx, sy, w, h, x, y = (int(v) for v in found.groups())
    return True, x, y, match_screen.read_sheet_part(str(TOP / "velodat/logo.chr"), sx, sy, w, h)


def place_pack(roms):
    shutil.copy(PACK, roms / "ports/velo/packs" / PACK_NAME)


def folder_files(roms):
    ports = roms / "ports"
    return {str(p.relative_to(ports)) for p in ports.rglob("*") if p.is_file() and p.parts[len(ports.parts)] != "PortMaster"}


class Walk:
    def __init__(self, run, start, replay):
        self.run, self.start, self.replay = run, start, replay
        w, h = (int(v) for v in start.screen.split("x"))
        self.size = (w, h)
        self.scale, self.left, self.up = match_screen.placement(w, h)
        self.conf = run.roms / "ports/velo/conf"
        self.pack = run.roms / "ports/velo/packs" / PACK_NAME
        self.digest = hashlib.sha256(self.pack.read_bytes()).hexdigest()
        self.screen = run.scratch / "screen.ppm"
        self.seen = self.shot = None  # the last screen taken: its file's bytes, its pixels
        self.before = None
        self.began = now_ms()

    def say(self, what):
        print(f"{self.start.label}: {what}, {(now_ms() - self.began) // 1000} s after the launch script started",
              flush=True)

    def gone(self):
        return not self.run.running() or self.run.event(f"exited {self.start.name} ")

    # The pad: BUTTONS held ("-" none) once the guest says they are.
    def hold(self, buttons):
        said = f"{self.start.name}: pad holds {buttons}"
        count = self.count(said)
        self.run.ask(self.start, f"pad {buttons}")
        deadline = now_ms() + 60_000
        while now_ms() < deadline and not self.gone():
            if self.count(said) > count:
                return True
            time.sleep(0.3)
        return False

    def count(self, said):
        try:
            text = (self.run.roms / ".machine/events").read_text(errors="replace")
        except OSError:
            return 0
        return sum(1 for line in text.splitlines() if line.split(" ", 1)[-1] == said)

    # Screens.
    def take(self):
        if not self.run.grab(self.start.screen):
            return None
        self.seen = self.screen.read_bytes()
        self.shot = match_screen.read_ppm(str(self.screen))
        return self.shot

    def drawn_still(self, shot):
        """The game has drawn its picture, and it is the one taken before."""
        before, self.before = self.before, self.seen
        return (shot[0], shot[1]) == self.size and before == self.seen and \
            not match_screen.look(str(self.screen), self.scale, self.run.titles, drawn=self.size)

    def map_of(self, shot):
        x, y, w, h = MAP_PART
        s = self.scale
        return match_screen.cut(shot[2], shot[0], (self.left + x * s, self.up + y * s, w * s, h * s))

    def wait_screen(self, test, seconds=None):
        """Until TEST holds for the screen taken: True when it did."""
        seconds = seconds or int(os.environ.get("VELO_MACHINE_SCREEN_SECONDS", "1800"))
        deadline = now_ms() + seconds * 1000
        self.before = None
        while now_ms() < deadline and not self.gone():
            shot = self.take()
            if shot and test(shot):
                return True
            # Each look takes processor time from the emulated machine.
            time.sleep(2)
        return False

    def wait_file(self, test, seconds):
        deadline = now_ms() + seconds * 1000
        while now_ms() < deadline and not self.gone():
            if test():
                return True
            time.sleep(0.5)
        return False

    def held_until(self, buttons, test, seconds=None):
        """BUTTONS held until the screen passes TEST, then let go."""
        if not self.hold(buttons):
            return False
        found = self.wait_screen(test, seconds)
        return self.hold("-") and found

    def pressed_until(self, buttons, test, seconds):
        """BUTTONS pressed and let go, again each time the screen has not
        passed TEST in SECONDS, until the screen deadline: for what acts
        only as they are let go."""
        deadline = now_ms() + int(os.environ.get("VELO_MACHINE_SCREEN_SECONDS", "1800")) * 1000
        while now_ms() < deadline and not self.gone():
            if self.hold(buttons) and self.hold("-") and self.wait_screen(test, seconds):
                return True
        return False

    def keep(self, suffix, picture=None):
        path = self.run.scratch / f"packs{suffix}.ppm"
        path.write_bytes(picture or self.seen or b"")
        self.run.keep_shot(self.start, path, suffix)

    def progress_says(self, line):
        try:
            return line in (self.conf / f"{self.digest}.progress").read_text().splitlines()
        except OSError:
            return False

    def record(self, name):
        return self.conf / f"{self.digest}.{name}.record"

    def short(self, out):
        return out.replace(f"{self.conf}/", "conf/")

    def native(self, *args):
        done = subprocess.run([self.replay, *args[:1], str(PACK), "--data", str(TOP), *args[1:]],
                              capture_output=True, text=True)
        return done.returncode, (done.stdout + done.stderr).strip()

    def walk(self):
        """The fault of the first step that failed, or None."""
        run, start = self.run, self.start
        files_before = folder_files(run.roms)
        if not self.wait_screen(self.drawn_still):
            return "no chooser stood still on the screen"
        chooser = self.seen
        chooser_map = self.map_of(self.shot)
        self.keep("-chooser", chooser)
        self.say("the chooser stands still")

        # The pack chosen (the chooser gone; START acts as it is let go), then
        # its title, as velo-replay draws it.
        if not self.pressed_until("START", lambda shot: self.seen != chooser, 60):
            return "START on the chooser did not choose the pack"
        if not self.wait_screen(lambda shot: not match_screen.look(str(self.screen), self.scale, run.titles)):
            return "the chosen pack showed no title as velo-replay draws it"
        self.say(f"START chose the pack: its title at {self.scale}x, as velo-replay draws it")
        if not self.hold("START") or not self.wait_file(lambda: self.progress_says("reached 1"), 120):
            return "START on the title began no game"
        # Straight from START to RIGHT: a START pressed again would pause.
        overlay = ending_banner()
        if not self.held_until("RIGHT", lambda shot: not match_screen.look(
                str(self.screen), self.scale, run.begun, part=PANEL_TITLE, overlay=overlay)):
            return "RIGHT held did not clear the pack's level to its ending"
        ending = self.seen
        self.keep("-ending")
        self.say("RIGHT held cleared the pack's level: its ending")
        # The ending takes a press only after its wait: pressed again while
        # no record came, so never on the chooser.
        best = self.record("best")
        deadline = now_ms() + 180_000
        while not best.exists() and now_ms() < deadline and not self.gone():
            if self.hold("START") and self.hold("-"):
                self.wait_file(best.exists, 10)
        if not best.exists():
            return "START did not end the ending, or the game kept no record"

        def chooser_back(shot):
            return self.drawn_still(shot) and self.seen not in (ending, chooser) and self.map_of(shot) == chooser_map

        if not self.wait_screen(chooser_back):
            return "after the ending the chooser was not back with the pack chosen and its new progress"
        played = self.seen
        self.say("START ended the ending: the chooser is back, the pack chosen, its progress new")

        # Kept in the folder's conf/, and nothing else written in the folder.
        names = sorted(p.name for p in self.conf.iterdir())
        print(f"{start.label}: in the folder's conf/: {' '.join(names)}", flush=True)
        if not (self.progress_says("reached 1") and self.progress_says("cleared 1") and not self.progress_says("best 0")):
            run.fail(f"{start.label}: the progress in conf/ does not say the level was reached and cleared")
        clear = self.record("level-1")
        for record in (best, clear):
            if not (record.exists() and record.stat().st_size > 0):
                run.fail(f"{start.label}: no {record.name} in conf/")
        written = sorted(f for f in folder_files(run.roms) - files_before
                         if not f.startswith("velo/conf/") and f != "velo/log.txt")
        if written:
            run.fail(f"{start.label}: written in the folder outside conf/: {' '.join(written)}")
        if clear.exists():
            status, out = self.native("--confirm", str(clear))
            print(f"{start.label}: velo-replay --confirm, the clear: {self.short(out)}", flush=True)
            if status != 0 or not re.search(r": confirmed: level 1 cleared in [0-9,]* frames$", out):
                run.fail(f"{start.label}: velo-replay did not confirm the clear as one of level 1")
            frames = re.search(r"^# claims clear in ([0-9]+) frames$", clear.read_text(errors="replace"), re.MULTILINE)
            status, out = self.native("--verify", str(clear))
            print(f"{start.label}: velo-replay --verify: {out}", flush=True)
            if not frames or status != 0 or not re.search(rf'^{{"level":1,.*"cleared":true,"frames":{frames[1]},', out):
                run.fail(f"{start.label}: --verify did not take the clear record as the level's proof")
        if best.exists():
            status, out = self.native("--confirm", str(best))
            print(f"{start.label}: velo-replay --confirm, the best game: {self.short(out)}", flush=True)
            if status != 0:
                run.fail(f"{start.label}: velo-replay did not confirm the best game")
        kept = {p.name: p.read_bytes() for p in self.conf.iterdir()}

        # Chosen again: its level choice, the pack's map where the chooser drew it.
        def level_choice(shot):
            return self.drawn_still(shot) and self.seen not in (played, ending) and self.map_of(shot) == chooser_map

        if not self.pressed_until("START", level_choice, 60):
            return "START on the chooser showed no level choice for the pack played"
        choice = self.seen
        self.keep("-level-choice")
        self.say("START on the chooser showed the level choice")
        if not self.held_until(PAD_R, lambda shot: self.seen != choice):
            return "R on the level choice played nothing back"
        seen_play = []

        def watched(shot):
            if not seen_play and not match_screen.look(str(self.screen), self.scale, run.begun,
                                                       part=match_screen.PANEL):
                seen_play.append(1)
                self.keep("-watching")
            return self.seen == choice

        if not self.wait_screen(watched):
            return "the clear played back did not end in the level choice as it was"
        if not seen_play:
            run.fail(f"{start.label}: the clear played back never showed the level in play")
        self.say("R played the clear back to its end: the level choice back, pixel for pixel")
        if {p.name: p.read_bytes() for p in self.conf.iterdir()} != kept:
            run.fail(f"{start.label}: watching changed what conf/ keeps")
        if not self.held_until(PAD_B, lambda shot: self.seen == played):
            return "B on the level choice did not go back to the chooser as it was"
        self.say("B went back to the chooser")
        if not self.hold(PAD_B) or not run.wait_for_event(f"exited {start.name} ", 120):
            return "B on the chooser did not leave velo-packs"
        return None


def now_ms():
    return time.monotonic_ns() // 1_000_000


def check_packs(run, start, replay):
    """Walks velo-packs; on a failure, the key helper's exit ends it."""
    if not run.wait_for_event(f"start {start.name} ", 600):
        run.fail(f"{start.label}: the machine never started velo-packs")
        return False
    walk = Walk(run, start, replay)
    fault = walk.walk()
    if fault:
        run.fail(f"{start.label}: {fault}")
        walk.keep("-wrong")
        run.ask(start, "helper")
    return True
