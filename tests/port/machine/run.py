#!/usr/bin/env python3
"""Sees the port as a handheld shows it: a whole emulated 64-bit ARM machine
(tools/port/machine/make.sh: Debian 11's kernel, a root of what a firmware
brings, no X server), its screens virtio GPUs of the sizes under test, drawn
by SDL 2's KMSDRM driver through Mesa's GBM and EGL. The port folder sits in
/roms/ports beside a stand-in collection control folder; the handheld's
built-in pad is a uinput device. Each boot starts the port's launch script
one or more times (guest.sh), each start with one SDL and one screen: the
machine has a GPU per screen size, and a start sees only its own in
/dev/dri, as a handheld has one. For each start:
  - the title, taken with the monitor's screendump, must be velo-replay's
    picture at the largest whole-number scale, centred on black, pixel for
    pixel (the starts that test the game's own exit only wait for its first
    screen to be drawn there);
  - the launch script must say which SDL 2 it chose: the firmware's own, or
    the folder's where the firmware's cannot show the game;
  - then, by the start's kind:
      title, title32 (armhf)  from the collection: the key helper's exit
          (SIGTERM) ends the game with status 0 before its SIGKILL;
      pad   from the collection: Start held on the pad the collection's
          mapping names begins a game, its panel as velo-replay draws it;
          then the key helper's exit;
      hold, guide   started alone: Select+Start held, or the guide button,
          pressed once the game has drawn, ends the game with status 0;
      packs   VeloPacks.sh from the collection, velo-packs played on the
          pad through a one-level pack to its records, the level choice and
          the clear played back; B, B leaves with status 0 (velo_packs.py);
    and nothing of the game or the helper may be left running.
The sound card's output, captured by QEMU to a file, must hold the title's
music at each boot's end, where the game sat on the title: not silence,
never clipped.

SDL: "firmware" is Debian 11's 2.0.14 as the root has it, which cannot show
the game (the launch script must bring in the folder's own); "current"
stands for a newer firmware's SDL 2 (make.sh: the folder's own build bound
over the firmware's file for that start), which the launch script keeps.

  tests/port/machine/run.py FOLDER VELO_REPLAY SHOTS_DIR|'' [--every | BOOT...]
A BOOT is one or more SDL:WxH:KIND,KIND... joined by "+", started in that
order. Unless boots are named, one boot: 2.0.14 (so the folder's SDL) at
640x480 with the pad, 720x720; the current SDL at 480x320 with both
standalone exits, armhf and velo-packs; 2.0.14 at 1280x720 last. --every: a boot per
SDL, every size, everything at the first. A screen not seen in
VELO_MACHINE_SCREEN_SECONDS (1800) fails."""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
TOP = HERE.parents[2]
sys.dont_write_bytecode = True  # no compiled files beside the tests
sys.path.insert(0, str(HERE.parent))
sys.path.insert(0, str(TOP / "tests/support"))
import match_screen  # noqa: E402
import qmp  # noqa: E402
import velo_packs  # noqa: E402

SIZES = ["640x480", "720x720", "480x320", "1280x720"]
KINDS = ("title", "title32", "pad", "hold", "guide", "packs")
# Every size with the SDL the port shows itself with on 2.0.14's firmwares
# (the folder's), the firmware's current one kept at the cheapest size,
# where the starts that need no other size go too; the last start sits on
# the title, for the sound's check.
DEFAULT_BOOT = "firmware:640x480:pad+firmware:720x720:title+current:480x320:title,hold,guide,title32,packs+firmware:1280x720:title"
# The collection's mapping of the pad uinput-pad.c makes: bus 0x19 (host),
# vendor 1, product 1, version 0x100; SDL numbers its buttons in evdev order.
PAD_GUID = "19000000010000000100000000010000"
PAD_MAPPING = (f"{PAD_GUID},Handheld built-in pad,a:b1,b:b0,x:b2,y:b3,leftshoulder:b4,rightshoulder:b5,"
               "lefttrigger:b6,righttrigger:b7,back:b8,start:b9,guide:b10,leftstick:b11,rightstick:b12,"
               "dpup:b13,dpdown:b14,dpleft:b15,dpright:b16,leftx:a0,lefty:a1,rightx:a2,righty:a3,platform:Linux,")
USAGE = f"usage: {sys.argv[0]} FOLDER VELO_REPLAY SHOTS_DIR|'' [--every | SDL:WXH:KIND,KIND...[+SDL:WXH:KIND...]...]"


def now_ms():
    return time.monotonic_ns() // 1_000_000


class Start:
    """One start of the launch script: its name in the machine's events,
    its kind, SDL and screen."""

    def __init__(self, n, kind, sdl, screen):
        self.name, self.kind, self.sdl, self.screen = f"s{n}-{kind}", kind, sdl, screen
        self.arch = "armhf" if kind == "title32" else "aarch64"
        self.label = f"SDL {sdl}, {screen}, {kind} ({self.arch})"
        self.script = "VeloPacks.sh" if kind == "packs" else "Velo.sh"

    def plan_line(self):
        way = "alone" if self.kind in ("hold", "guide") else "collection"
        return f"{self.name} {self.arch} {way} {self.sdl} {self.screen} {self.script}"


def parse_boot(text):
    """A boot's starts, or None when TEXT is no boot."""
    kinds = "|".join(KINDS)
    group = rf"(firmware|current):[0-9]+x[0-9]+:({kinds})(,({kinds}))*"
    if not re.fullmatch(rf"{group}(\+{group})*", text):
        return None
    starts = []
    for part in text.split("+"):
        sdl, screen, kinds_text = part.split(":")
        for kind in kinds_text.split(","):
            starts.append(Start(len(starts) + 1, kind, sdl, screen))
    return starts


def every_boots():
    boots = []
    for sdl in ("firmware", "current"):
        boots.append("+".join([f"{sdl}:{SIZES[0]}:pad,hold,guide,title32,packs"] + [f"{sdl}:{s}:title" for s in SIZES[1:]]))
    return boots


class Run:
    """What the boots share: the reference pictures, the verdicts."""

    def __init__(self, folder, shots, scratch):
        self.folder, self.shots, self.scratch = folder, shots, scratch
        self.machine = TOP / "build-port/machine"
        self.failures = 0
        self.qemu = None
        ref = scratch / "ref"
        self.titles = sorted(str(p) for p in (ref / "title").glob("*.ppm"))
        # A game's panel is drawn on one of two backdrops, picked as the
        # level is set up: which depends on how long the title waited.
        self.begun = [str(ref / "begun.ppm"), str(ref / "begun-late.ppm")]

    def fail(self, what):
        print(f"FAIL: {what}", flush=True)
        self.failures += 1

    # The machine's events (guest.sh): "MS what", in order.
    def event(self, pattern):
        try:
            with open(self.roms / ".machine/events") as events:
                for line in events:
                    if pattern in line:
                        return line.rstrip("\n")
        except OSError:
            pass
        return None

    def event_ms(self, pattern):
        line = self.event(pattern)
        return int(line.split(" ", 1)[0]) if line else None

    def events_after(self, prefix):
        """What each event starting PREFIX (after its time) says."""
        line = self.event(prefix)
        return line.split(prefix, 1)[1] if line else None

    def running(self):
        return self.qemu is not None and self.qemu.poll() is None

    def grab(self, screen):
        """The latest screen in scratch/screen.ppm, as the monitor writes it."""
        path = self.scratch / "screen.ppm"
        path.unlink(missing_ok=True)
        try:
            qmp.ask(str(self.scratch / "qmp"), "screendump", {"filename": str(path), "device": f"screen-{screen}"})
        except (OSError, ValueError, qmp.MonitorError):
            # Not up yet, or gone with the machine.
            return False
        return path.exists()

    def wait_for_screen(self, start, scale, pictures, part=None, drawn=False):
        """Until the screen shows one of the pictures at SCALE, centred, or
        PART of them, or (DRAWN) anything in their place: the fault when it
        did not; the screen seen is kept as scratch/seen.ppm."""
        # Emulated llvmpipe draws slowly: minutes on a busy machine, and a
        # start now and then runs at a quarter of its pace (its sound
        # underrunning all the while).
        deadline = now_ms() + int(os.environ.get("VELO_MACHINE_SCREEN_SECONDS", "1800")) * 1000
        fault = "no screen"
        size = tuple(int(v) for v in start.screen.split("x"))
        while now_ms() < deadline and self.running() and not self.event(f"exited {start.name} "):
            if self.grab(start.screen):
                fault = match_screen.look(str(self.scratch / "screen.ppm"), scale, pictures, part=part,
                                          drawn=size if drawn else None)
                if not fault:
                    shutil.copy(self.scratch / "screen.ppm", self.scratch / "seen.ppm")
                    return None
            # Each look takes processor time from the emulated machine.
            time.sleep(2)
        return fault

    def wait_for_event(self, pattern, seconds):
        deadline = now_ms() + seconds * 1000
        while now_ms() < deadline:
            if self.event(pattern):
                return True
            if not self.running():
                return False
            time.sleep(0.5)
        return False

    def ask(self, start, what):
        do = self.roms / f".machine/do-{start.name}"
        part = do.with_name(do.name + ".part")
        part.write_text(what + "\n")
        part.rename(do)

    def keep_shot(self, start, source, suffix):
        if self.shots and source.exists():
            with open(source, "rb") as ppm, open(self.shots / f"machine-{start.sdl}-{start.screen}-{start.kind}{suffix}.png", "wb") as png:
                subprocess.run(["pnmtopng"], stdin=ppm, stdout=png, stderr=subprocess.DEVNULL)

    def check_start(self, start):
        if start.kind == "packs":
            if velo_packs.check_packs(self, start, self.replay):
                if not self.wait_for_event(f"left {start.name}", 120):
                    self.fail(f"{start.label}: velo-packs did not end")
                    return
                self.check_end(start)
            return
        w, h = (int(v) for v in start.screen.split("x"))
        scale, left, up = match_screen.placement(w, h)
        label = start.label
        if not self.wait_for_event(f"start {start.name} ", 600):
            self.fail(f"{label}: the machine never started the game")
            return
        started = now_ms()
        what, drawn, suffix = "the title", False, ""
        if start.kind in ("hold", "guide"):
            # The way out is watched in every screen: these press it as soon
            # as the game has drawn its first, and spare the machine the
            # long walk to the title.
            what, drawn, suffix = "the game's first screen", True, "-first"
        fault = self.wait_for_screen(start, scale, self.titles, drawn=drawn)
        where = f"at {scale}x from ({left},{up})"
        if not fault:
            drawn_as = "" if drawn else ", as velo-replay draws it"
            print(f"{label}: {what} {where}{drawn_as}, {(now_ms() - started) // 1000} s after the launch script started",
                  flush=True)
            self.keep_shot(start, self.scratch / "seen.ppm", suffix)
        else:
            self.fail(f"{label}: no screen showed {what} {where} in time: {fault}")
            self.keep_shot(start, self.scratch / "screen.ppm", suffix + "-wrong")
        if start.kind == "pad":
            if not fault:
                self.ask(start, "pad START")
                panel = self.wait_for_screen(start, scale, self.begun, part=match_screen.PANEL)
                if not panel:
                    print(f"{label}: Start held on the pad the collection's mapping names began a game: its panel at {scale}x",
                          flush=True)
                    self.keep_shot(start, self.scratch / "seen.ppm", "-panel")
                else:
                    self.fail(f"{label}: the pad's Start began no game: {panel}")
                    self.keep_shot(start, self.scratch / "screen.ppm", "-panel-wrong")
            self.ask(start, "helper")
        elif start.kind == "hold":
            self.ask(start, "pad SELECT START")
        elif start.kind == "guide":
            self.ask(start, "pad MODE")
        else:
            self.ask(start, "helper")
        if not self.wait_for_event(f"left {start.name}", 120):
            self.fail(f"{label}: the game did not end")
            return
        self.check_end(start)

    def check_end(self, start):
        label, name = start.label, start.name
        exited = (self.events_after(f"exited {name} status ") or "").strip()
        left = (self.events_after(f"left {name} ") or "").strip()
        out = (self.roms / f".machine/{name}.out").read_text(errors="replace")
        program = "velo-packs: " if start.kind == "packs" else "velo: "
        chosen = next((line for line in out.splitlines() if line.startswith(f"{program}the firmware's SDL")), "")
        print(f"{label}: the launch script chose: {chosen.removeprefix(program)}", flush=True)
        if start.sdl == "firmware":
            if "the folder's SDL" not in chosen:
                self.fail(f"{label}: the launch script kept SDL 2.0.14, which cannot show the game")
        elif not re.search(r"the firmware's SDL 2\.[1-9]", chosen):
            self.fail(f"{label}: the launch script did not keep the firmware's current SDL")
        events = (self.roms / ".machine/events").read_text(errors="replace")
        if start.kind in ("hold", "guide"):
            held = "SELECT START" if start.kind == "hold" else "MODE"
            pressed = self.event_ms(f"{name}: pad holds {held}")
            ended = self.event_ms(f"exited {name} status")
            way = "Select+Start held" if start.kind == "hold" else "guide button"
            took = ended - pressed if pressed is not None and ended is not None else "?"
            print(f"{label}: started alone, the pad's {way} ended the game {took} ms after the press, status {exited}",
                  flush=True)
            if f"{name}: pm_finish" in events:
                self.fail(f"{label}: started alone, the launch script took a collection's way")
        elif start.kind == "packs":
            calls = ",".join(re.findall(rf"^[0-9]+ {re.escape(name)}: (get_controls|pm_finish.*|gptokeyb.*)$",
                                        events, re.MULTILINE))
            print(f"{label}: B on the chooser left velo-packs: status {exited} (collection calls: {calls or 'none'})",
                  flush=True)
            if f"{name}: pm_finish 0" not in events or f"{name}: gptokeyb velo-packs" not in events:
                self.fail(f"{label}: the collection's key helper and pm_finish did not see velo-packs end with status 0")
        else:
            sigterm = (self.events_after(f"{name}: sigterm ") or "").strip()
            calls = ",".join(re.findall(rf"^[0-9]+ {re.escape(name)}: (get_controls|pm_finish.*|gptokeyb.*)$",
                                        events, re.MULTILINE))
            print(f"{label}: the key helper's exit: SIGTERM {sigterm or 'was never sent'}; status {exited}"
                  f" (collection calls: {calls or 'none'})", flush=True)
            if not sigterm.startswith("ended "):
                self.fail(f"{label}: SIGTERM did not end the game")
            if f"{name}: pm_finish 0" not in events:
                self.fail(f"{label}: pm_finish did not see status 0")
        if exited != "0":
            self.fail(f"{label}: the launch script ended with status {exited}")
        if left != "nothing":
            self.fail(f"{label}: still running after the game: {left}")

    def check_sound(self, label, wav):
        """The sound of a whole boot, and of its last seconds, where the game
        sat on the title: its music must be there, unclipped."""
        def stats(*trim):
            text = subprocess.run(["sox", str(wav), "-n", *trim, "stats"], capture_output=True, text=True).stderr
            found = {}
            for line in text.splitlines():
                for key in ("Pk lev dB", "RMS lev dB", "Length s"):
                    if line.startswith(key):
                        found[key] = line.split()[-1]
            return found

        def level(value):
            try:
                return float(value)
            except (TypeError, ValueError):
                return None

        whole, tail = stats(), stats("trim", "-4", "-0.5")
        peak, rms, length = whole.get("Pk lev dB"), whole.get("RMS lev dB"), whole.get("Length s")
        tail_peak, tail_rms = tail.get("Pk lev dB"), tail.get("RMS lev dB")
        print(f"{label}: sound captured {length or '?'} s: peak {peak or '?'} dBFS, RMS {rms or '?'} dBFS; on the title"
              f" (its last 3.5 s): peak {tail_peak or '?'} dBFS, RMS {tail_rms or '?'} dBFS", flush=True)
        # Silence measures -inf; a clipped wave reaches 0 dBFS.
        p, tp, tr = level(peak), level(tail_peak), level(tail_rms)
        if not (p is not None and p != float("-inf") and p < -0.1 and tp is not None and tp != float("-inf")
                and tp < -0.1 and tr is not None and tr > -50):
            self.fail(f"{label}: the title's music is silent or clipped")

    def boot(self, n, text, starts):
        label = f"boot {n} ({text.replace('+', ', ')})"
        self.roms = self.scratch / "roms"
        shutil.rmtree(self.roms, ignore_errors=True)
        for stale in ("sound.wav", "qmp"):
            (self.scratch / stale).unlink(missing_ok=True)
        control = self.roms / "ports/PortMaster"
        control.mkdir(parents=True)
        machine_dir = self.roms / ".machine"
        machine_dir.mkdir()
        shutil.copytree(self.folder, self.roms / "ports", symlinks=True, dirs_exist_ok=True)
        for f in ("control.txt", "gptokeyb"):
            shutil.copy2(HERE / "control" / f, control)
        (control / "gamecontrollerdb.txt").write_text(PAD_MAPPING + "\n")
        shutil.copy2(HERE / "guest.sh", machine_dir)
        shutil.copy2(self.machine / "tools/uinput-pad", machine_dir)
        (machine_dir / "script").write_text("Velo.sh\n")
        if any(s.kind == "packs" for s in starts):
            velo_packs.place_pack(self.roms)
        shutil.copytree(self.machine / "sdl-current", machine_dir / "sdl", symlinks=True)
        (machine_dir / "plan").write_text("".join(s.plan_line() + "\n" for s in starts))
        gpus = []
        for screen in dict.fromkeys(s.screen for s in starts):
            w, h = screen.split("x")
            gpus += ["-device", f"virtio-gpu-pci,id=screen-{screen},xres={w},yres={h}"]
        began = now_ms()
        # An ARMv8.2 processor, with PAN: without it (cortex-a53) Debian's
        # kernel guards user memory by switching page tables around each
        # access to it, and each switch empties QEMU's translation cache:
        # every frame cost 1.65 times as much.
        self.qemu = subprocess.Popen([
            "qemu-system-aarch64", "-M", "virt", "-cpu", "cortex-a76", "-smp", os.environ.get("VELO_MACHINE_CPUS", "2"),
            "-m", "1024", "-nodefaults", "-no-reboot", "-display", "none",
            "-serial", f"file:{self.scratch}/console-{n}.log",
            "-kernel", str(self.machine / "vmlinuz"), "-initrd", str(self.machine / "initrd.gz"),
            "-append", "console=ttyAMA0 loglevel=4", *gpus,
            "-fsdev", f"local,id=root,path={self.machine}/root,security_model=none,readonly=on",
            "-device", "virtio-9p-pci,fsdev=root,mount_tag=root",
            "-fsdev", f"local,id=roms,path={self.roms},security_model=none",
            "-device", "virtio-9p-pci,fsdev=roms,mount_tag=roms",
            "-audiodev", f"wav,id=snd,path={self.scratch}/sound.wav", "-device", "intel-hda",
            "-device", "hda-output,audiodev=snd",
            "-qmp", f"unix:{self.scratch}/qmp,server=on,wait=off"])
        for start in starts:
            self.check_start(start)
        try:
            self.qemu.wait(120)
        except subprocess.TimeoutExpired:
            self.fail(f"{label}: the machine did not power off")
            self.qemu.kill()
            self.qemu.wait()
        self.qemu = None
        self.check_sound(label, self.scratch / "sound.wav")
        up = (self.events_after(" up; ") or "").strip()
        print(f"{label}: the boot took {(now_ms() - began) // 1000} s; {up}", flush=True)
        if self.failures:
            self.show_what_went_on(n)

    def show_what_went_on(self, n):
        def tail(path, lines):
            try:
                return "\n".join(path.read_text(errors="replace").splitlines()[-lines:])
            except OSError:
                return ""
        print("--- the machine's console:\n" + tail(self.scratch / f"console-{n}.log", 30))
        print("--- the game's output:")
        for out in sorted((self.roms / ".machine").glob("*.out")):
            print(f"==> {out.name} <==\n" + tail(out, 30))
        print("--- the guest's log:\n" + tail(self.roms / ".machine/guest.log", 20))
        print("--- the events:\n" + tail(self.roms / ".machine/events", 10000), flush=True)


def main(args):
    if len(args) < 2:
        sys.exit(USAGE)
    folder, replay = Path(args[0]), args[1]
    shots = Path(args[2]) if len(args) > 2 and args[2] else None
    rest = args[3:]
    boots = every_boots() if rest == ["--every"] else rest or [DEFAULT_BOOT]
    planned = []
    for text in boots:
        starts = parse_boot(text)
        if starts is None:
            print(f"{sys.argv[0]}: no such boot: {text}\n{USAGE}")
            return 2
        planned.append((text, starts))
    machine = TOP / "build-port/machine"
    if not (machine / ".velo-machine").is_file():
        print(f"no {machine}: run tools/port/machine/make.sh")
        return 1
    if not os.access(replay, os.X_OK):
        print(f"no native velo-replay at {replay}")
        return 1
    for tool in ("qemu-system-aarch64", "pnmtopng", "bmptopnm", "sox"):
        if not shutil.which(tool):
            print(f"needs {tool}: install tools/packages-machine.txt")
            return 1
    # The game's own launch script, and velo-packs'.
    for script in ("Velo.sh", "VeloPacks.sh"):
        if not (folder / script).is_file():
            print(f"{folder}: no launch script {script} at its top")
            return 1
    if shots:
        shots.mkdir(parents=True, exist_ok=True)
        for old in shots.glob("machine-*.png"):
            old.unlink()
    with tempfile.TemporaryDirectory() as scratch_name:
        scratch = Path(scratch_name)
        if subprocess.run(["bash", str(TOP / "tests/support/title-pictures.sh"), replay, str(TOP),
                           str(scratch / "ref")]).returncode != 0:
            print("FAIL: no reference pictures")
            return 1
        run = Run(folder, shots, scratch)
        run.replay = replay
        began = now_ms()
        try:
            for n, (text, starts) in enumerate(planned, 1):
                run.boot(n, text, starts)
        finally:
            if run.qemu is not None and run.qemu.poll() is None:
                run.qemu.kill()
                run.qemu.wait()
        print(f"The whole-machine test took {(now_ms() - began) // 1000} s")
        if run.failures:
            print(f"{run.failures} check(s) failed")
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
