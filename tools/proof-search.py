#!/usr/bin/env python3
# Finds a proof for a one-level pack: plans guard-blind paths to the gold from the trace's last frame and keeps the first the real replay shows safe. Usage: proof-search.py VELO-REPLAY ONE.PACK OUT.txt [PREFIX.txt]
import atexit
import json
import os
import resource
import shutil
import subprocess
import sys
import tempfile
from collections import deque

COLS = ROWS = 30
EMPTY, BRICK, HOLE, LADDER, ROPE, GOLD, STONE = 0, 1, 2, 3, 4, 5, 6
REFILL_AGE = 100
ACTIONS = ["-", "LEFT", "RIGHT", "UP", "DOWN", "A", "B"]
DIGS = {"A": "LEFT", "B": "RIGHT"}
WAITS = [0, 2, 4, 6, 9, 12, 18, 24, 36, 48]


def tile(m, c, r):
    return STONE if c < 0 or c >= COLS or r < 0 or r >= ROWS else m[r * COLS + c]


def solid(t):
    return t in (BRICK, STONE)


def dig(m, timers, c, r, side):
    col = c + side
    if col < 0 or col >= COLS or r < 0 or r > ROWS - 2:
        return
    if m[(r + 1) * COLS + col] == BRICK and m[r * COLS + col] in (EMPTY, HOLE, ROPE):
        m[(r + 1) * COLS + col] = HOLE
        timers[(r + 1) * COLS + col] = 1


def settle(m, c, r):
    below = tile(m, c, r + 1)
    held = below in (LADDER, BRICK, STONE) or tile(m, c, r) == ROPE or r == ROWS - 1
    return 0 if held else 1


def step(state, button):
    """One frame of the player's rules (src/game/frame_loop.cpp), guards left out."""
    c, r, falling, m, timers = state
    m = bytearray(m)
    timers = dict(timers)
    if button == "A":
        dig(m, timers, c, r, -1)
    if button == "B":
        dig(m, timers, c, r, +1)
    for i in list(timers):
        if timers[i] + 1 > REFILL_AGE:
            m[i] = BRICK
            del timers[i]
        else:
            timers[i] += 1
    if m[r * COLS + c] == GOLD:
        m[r * COLS + c] = EMPTY
    if m[r * COLS + c] == BRICK:
        return None
    if not falling:
        if button == "LEFT" and c >= 1 and tile(m, c - 1, r) in (EMPTY, HOLE, LADDER, ROPE, GOLD):
            c -= 1
        if button == "RIGHT" and c <= COLS - 2 and tile(m, c + 1, r) in (EMPTY, HOLE, LADDER, ROPE, GOLD):
            c += 1
        if button == "DOWN" and r <= ROWS - 2:
            if tile(m, c, r) in (HOLE, LADDER) and not solid(tile(m, c, r + 1)):
                r += 1
            if r <= ROWS - 2 and tile(m, c, r) == EMPTY and tile(m, c, r + 1) == LADDER:
                r += 1
            if r <= ROWS - 2 and tile(m, c, r) == ROPE and not solid(tile(m, c, r + 1)):
                r += 1
        if button == "UP" and r >= 1 and tile(m, c, r) == LADDER and not solid(tile(m, c, r - 1)):
            r -= 1
    here, below = tile(m, c, r), tile(m, c, r + 1)
    if here in (EMPTY, HOLE) and below in (EMPTY, HOLE, ROPE, GOLD) and r <= ROWS - 2:
        r += 1
        falling = settle(m, c, r)
    elif falling:
        falling = settle(m, c, r)
    return (c, r, falling, bytes(m), timers)


def gold_count(m):
    return sum(1 for t in m if t == GOLD)


def plan(state, limit=400):
    """Shortest input runs, one per gold, that pick up a piece of gold (BFS over frames)."""
    start_gold = gold_count(state[3])
    # Keyed by the player alone: a hole dug on the way is kept in the state but
    # never makes a cell new, which keeps the search to a few thousand states.
    seen = {(state[0], state[1], state[2], start_gold)}
    frontier = deque([(state, [])])
    found = {}
    while frontier:
        st, path = frontier.popleft()
        if len(path) >= limit:
            break
        for b in ACTIONS:
            nxt = step(st, b)
            if nxt is None:
                continue
            if b in DIGS:
                # A dig is only planned as a way down: dig, then step over it.
                if nxt[3] == st[3]:
                    continue
                nxt = step(nxt, DIGS[b])
                if nxt is None:
                    continue
                b = [b, DIGS[b]]
            key = (nxt[0], nxt[1], nxt[2], gold_count(nxt[3]))
            if key in seen:
                continue
            seen.add(key)
            if gold_count(nxt[3]) < start_gold:
                gone = [i for i in range(COLS * ROWS) if st[3][i] == GOLD and nxt[3][i] != GOLD]
                if gone[0] not in found:
                    found[gone[0]] = path + (b if isinstance(b, list) else [b])
                continue
            frontier.append((nxt, path + (b if isinstance(b, list) else [b])))
    return sorted(found.items(), key=lambda kv: len(kv[1]))


class Replayer:
    def __init__(self, replay, pack):
        self.replay, self.pack = replay, pack
        self.dir = tempfile.mkdtemp(prefix="proof-search-")
        atexit.register(shutil.rmtree, self.dir, True)
        self.runs = 0
        self.best = COLS * ROWS
        self.partial = None

    def run(self, frames):
        """Replays one button state per frame; returns (frame records, banners)."""
        script = os.path.join(self.dir, "s.txt")
        trace = os.path.join(self.dir, "t.jsonl")
        with open(script, "w") as f:
            f.write("\n".join(frames) + "\n")
        data = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
        subprocess.run([self.replay, "--pack", self.pack, "--data", data, "--trace", trace, script],
                       check=True, stdout=subprocess.DEVNULL)
        self.runs += 1
        records, banners = [], []
        with open(trace) as f:
            for line in f:
                ev = json.loads(line)
                if ev["ev"] == "frame":
                    records.append(ev)
                elif ev["ev"] == "banner":
                    banners.append(ev["name"])
        return records, banners


def state_of(record):
    m = bytes(int(ch) for ch in record["map"])
    timers = {i: t for i, t in record["holes"]}
    p = record["player"]
    return (p["col"], p["row"], p["falling"], m, timers)


def search(rep, frames, depth, notes):
    records, banners = rep.run(frames)
    if "PIC_LEVEL_CLEAR" in banners:
        return frames
    if depth == 0:
        return None
    last = records[-1]
    lives = last["lives"]
    state = state_of(last)
    options = plan(state)
    left = gold_count(state[3])

    def trapped(path):
        # A drop with no way on to other gold is kept for last.
        end = state
        for b in path:
            end = step(end, b) if end else None
        return end is None or (left > 1 and not plan(end))

    options.sort(key=lambda option: (trapped(option[1]), len(option[1])))
    print("frame %d: %d gold left, %d lives, %d reachable, %d replays"
          % (len(frames), gold_count(state[3]), lives, len(options), rep.runs), file=sys.stderr)
    if gold_count(state[3]) < rep.best:
        # The run that took the most gold so far, to go on from by hand.
        rep.best = gold_count(state[3])
        with open(rep.partial, "w") as f:
            f.write("\n".join(compress(frames, notes)) + "\n")
    tried = 0
    for gold, path in options[:6]:
        for wait in WAITS:
            cont = ["-"] * wait + path + ["-"]
            got, banners2 = rep.run(frames + cont)
            if any(b in ("PIC_CAUGHT", "PIC_CRUSHED") for b in banners2[len(banners):]):
                continue
            if "PIC_LEVEL_CLEAR" in banners2:
                notes.append((len(frames), gold))
                return frames + cont
            if got[-1]["lives"] != lives or gold_count(state_of(got[-1])[3]) >= gold_count(state[3]):
                continue
            tried += 1
            notes.append((len(frames), gold))
            done = search(rep, frames + cont, depth - 1, notes)
            if done:
                return done
            notes.pop()
            break
        if tried >= 2:
            break
    if lives >= 1 and not options:
        # Nowhere to go from here: give up a life and start over from the start cell.
        notes.append((len(frames), -1))
        done = search(rep, frames + ["SELECT", "-"], depth - 1, notes)
        if done:
            return done
        notes.pop()
    return None


def compress(frames, notes):
    marks = {at: gold for at, gold in notes}
    out, i = [], 0
    while i < len(frames):
        j = i
        while j + 1 < len(frames) and frames[j + 1] == frames[i] and j + 1 not in marks:
            j += 1
        line = frames[i] if j == i else "%d %s" % (j - i + 1, frames[i])
        if i in marks:
            gold = marks[i]
            line += "  # give up a life" if gold < 0 else "  # to the gold at (%d,%d)" % (gold % COLS, gold // COLS)
        out.append(line)
        i = j + 1
    return out


def main():
    if len(sys.argv) not in (4, 5):
        sys.exit("usage: proof-search.py VELO-REPLAY ONE.PACK OUT.txt [PREFIX.txt]")
    resource.setrlimit(resource.RLIMIT_AS, (1 << 30, 1 << 30))
    rep = Replayer(sys.argv[1], sys.argv[2])
    frames = ["START"]
    if len(sys.argv) == 5:
        frames = []
        for line in open(sys.argv[4]):
            words = line.split("#")[0].split()
            if words:
                count = int(words[0]) if words[0].isdigit() else 1
                buttons = " ".join(words[1:] if words[0].isdigit() else words)
                frames += [buttons] * count
    notes = []
    rep.partial = sys.argv[3] + ".partial"
    done = search(rep, frames, 60, notes)
    if not done:
        sys.exit("no proof found (%d replays)" % rep.runs)
    with open(sys.argv[3], "w") as f:
        f.write("\n".join(compress(done, notes)) + "\n")
    print("%d frames, %d replays" % (len(done), rep.runs))


if __name__ == "__main__":
    main()
