#!/usr/bin/env python3
"""Plays Marblefall as a person would, under a virtual display: title, main
menu, naming players, options, help, a round with a real move, the "Back
To Menu?" question, the highscore table, the credits, and Quit. Saves a
screenshot of every screen into the output folder.

Run it through tools/playthrough.sh, which starts the virtual display.
"""
import colorsys
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zipfile

SCREEN_W, SCREEN_H = 800, 600
BOARD_X, BOARD_Y, CELL = 240, 48, 64


class Game:
    def __init__(self, game_dir, out_dir, files=None):
        """files: name and bytes of files to lay beside the program before
        it starts, such as a save file or settings."""
        self.out_dir = out_dir
        self.archive = zipfile.ZipFile(os.path.join(game_dir, "data.dat"))
        # A fresh folder of its own, so the save file starts empty.
        self.run_dir = tempfile.mkdtemp(prefix="marblefall-walk-")
        for name in ("marblefall", "data.dat"):
            os.symlink(os.path.abspath(os.path.join(game_dir, name)), os.path.join(self.run_dir, name))
        for name, data in (files or {}).items():
            with open(os.path.join(self.run_dir, name), "wb") as f:
                f.write(data)
        self.log = open(os.path.join(out_dir, "game.log"), "w")
        self.process = subprocess.Popen(["./marblefall"], cwd=self.run_dir, stdout=self.log, stderr=subprocess.STDOUT)
        self.shots = 0

    def size(self, name):
        """Width and height of a PNG in the data archive."""
        data = self.archive.read(name)
        return struct.unpack(">II", data[16:24])

    def face_centre(self, base, x, y, panel=(0, 0)):
        w, h = self.size(base + "_N.png")
        return panel[0] + x + w // 2, panel[1] + y + h // 2

    def centred(self, picture):
        w, h = self.size(picture)
        return (SCREEN_W - w) // 2, (SCREEN_H - h) // 2

    def xdo(self, *args):
        subprocess.run(["xdotool"] + [str(a) for a in args], check=True)

    def click(self, point, wait=0.5):
        self.xdo("mousemove", point[0], point[1])
        time.sleep(0.15)
        self.xdo("click", 1)
        time.sleep(wait)

    def drag(self, start, end, wait=0.5):
        self.xdo("mousemove", start[0], start[1])
        time.sleep(0.15)
        self.xdo("mousedown", 1)
        time.sleep(0.15)
        self.xdo("mousemove", end[0], end[1])
        time.sleep(0.15)
        self.xdo("mouseup", 1)
        time.sleep(wait)

    def type(self, text):
        self.xdo("type", "--delay", 80, text)
        time.sleep(0.3)

    def shot(self, name):
        self.shots += 1
        path = os.path.join(self.out_dir, "%02d-%s.png" % (self.shots, name))
        subprocess.run(["import", "-window", "root", path], check=True)
        print("screenshot", path)
        return path

    def alive(self):
        return self.process.poll() is None

    def close(self):
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.log.close()
        shutil.rmtree(self.run_dir, ignore_errors=True)
        return self.process.returncode


def board_kinds(shot):
    """The kind of marble in every cell, as a hue class read off the
    screenshot: the average colour of a patch below the marble's middle."""
    text = subprocess.run(["convert", shot, "-crop", "%dx%d+%d+%d" % (8 * CELL, 8 * CELL, BOARD_X, BOARD_Y),
                           "+repage", "-depth", "8", "txt:-"], check=True, capture_output=True, text=True).stdout
    pixels = {}
    for line in text.splitlines()[1:]:
        where, rest = line.split(":", 1)
        x, y = (int(v) for v in where.split(","))
        if 20 <= x % CELL <= 28 and 36 <= y % CELL <= 44:
            r, g, b = (int(v) for v in rest.split("(")[1].split(")")[0].split(",")[:3])
            pixels.setdefault((x // CELL, y // CELL), []).append((r, g, b))
    kinds = {}
    for cell, samples in pixels.items():
        r, g, b = (sum(c[i] for c in samples) / len(samples) / 255.0 for i in range(3))
        h, s, v = colorsys.rgb_to_hsv(r, g, b)
        kinds[cell] = "grey" if s < 0.25 else "hue%d" % int((h * 12 + 0.5) % 12)
    return kinds


def find_move(kinds):
    """Two neighbouring cells whose swap makes a line of three."""
    def line_at(grid, c, r):
        k = grid.get((c, r))
        for dc, dr in ((1, 0), (0, 1)):
            run = 1
            for sign in (1, -1):
                step = 1
                while grid.get((c + sign * dc * step, r + sign * dr * step)) == k:
                    run += 1
                    step += 1
            if run >= 3:
                return True
        return False

    for (c, r) in sorted(kinds):
        for (dc, dr) in ((1, 0), (0, 1)):
            other = (c + dc, r + dr)
            if other not in kinds:
                continue
            grid = dict(kinds)
            grid[(c, r)], grid[other] = grid[other], grid[(c, r)]
            if line_at(grid, c, r) or line_at(grid, *other):
                return (c, r), other
    return None


def cell_centre(cell):
    return BOARD_X + cell[0] * CELL + CELL // 2, BOARD_Y + cell[1] * CELL + CELL // 2


def walk(game):
    time.sleep(3)
    game.shot("title")
    game.click((400, 300), wait=1.0)

    # A first start asks for the first player's name over the main menu.
    name_panel = game.centred("data/gui/panel_name.png")
    game.shot("first-name")
    game.type("Ann")
    game.click(game.face_centre("data/gui/btn_name_ok", 49, 133, name_panel), wait=0.8)
    game.shot("main-menu")

    # Players: a second player, named and chosen.
    game.click(game.face_centre("data/gui/btn_profiles", 381, 88), wait=0.8)
    players = game.centred("data/gui/panel_profiles.png")
    toggle_w, toggle_h = game.size("data/gui/tgl_profile_hf.png")
    game.shot("players")
    game.click((players[0] + 64 + toggle_w // 2, players[1] + 64 + toggle_h // 2), wait=0.8)
    game.type("Bob")
    game.shot("name-entry")
    game.click(game.face_centre("data/gui/btn_name_ok", 49, 133, name_panel), wait=0.8)
    game.click((players[0] + 64 + toggle_w // 2, players[1] + 64 + 2 * toggle_h + toggle_h // 2))
    game.shot("players-bob-chosen")
    game.click(game.face_centre("data/gui/btn_choose", 56, 382, players), wait=0.8)
    game.shot("main-menu-bob")

    # Options: music down, full screen off and on again.
    game.click(game.face_centre("data/gui/btn_options", 386, 282), wait=0.8)
    options = game.centred("data/gui/panel_options.png")
    track_w, track_h = game.size("data/gui/slider.png")
    knob_w, _ = game.size("data/gui/slider_button.png")
    knob_right = (options[0] + 282 + track_w - knob_w // 2, options[1] + 107 + track_h // 2)
    game.drag(knob_right, (options[0] + 282 + track_w // 3, knob_right[1]))
    game.shot("options")
    check_w, check_h = game.size("data/gui/tgl_check_hf.png")
    check = (options[0] + 412 + check_w // 2, options[1] + 266 + check_h // 2)
    game.click(check, wait=2.0)
    game.shot("options-windowed")
    game.click(check, wait=2.0)
    game.shot("options-full-screen-again")
    game.click(game.face_centre("data/gui/btn_opt_close", 188, 386, options), wait=0.8)

    # Help from the menu, and back.
    game.click(game.face_centre("data/gui/btn_help", 386, 150), wait=0.8)
    game.shot("help")
    game.click(game.face_centre("data/gui/btn_help_continue", 424, 541), wait=0.8)

    # Play: a new player sees the help first, then the round.
    game.click(game.face_centre("data/gui/btn_play", 387, 20), wait=0.8)
    game.shot("help-before-round")
    game.click(game.face_centre("data/gui/btn_help_continue", 424, 541), wait=4.0)
    board = game.shot("round")
    move = find_move(board_kinds(board))
    print("move", move)
    if move:
        game.click(cell_centre(move[0]), wait=0.3)
        game.click(cell_centre(move[1]), wait=2.5)
    game.shot("round-after-move")

    # Quit round, answered yes.
    game.click(game.face_centre("data/gui/btn_ig_quit", 11, 522), wait=0.8)
    game.shot("back-to-menu-question")
    box = ((SCREEN_W - 479) // 2, (SCREEN_H - 178) // 2)
    game.click(game.face_centre("data/gui/btn_yes", 45, 139, box), wait=1.5)
    game.shot("after-round")

    # The highscore table from the main menu, and back.
    game.click(game.face_centre("data/gui/btn_highscore", 382, 218), wait=0.8)
    game.shot("highscore")
    game.click(game.face_centre("data/gui/btn_hs_back", 339, 474), wait=0.8)

    # Credits, scrolling for a while, and back.
    game.click(game.face_centre("data/gui/btn_credits", 380, 349), wait=8.0)
    game.shot("credits")
    game.click(game.face_centre("data/gui/btn_credits_back", 275, 510), wait=0.8)

    game.shot("main-menu-before-quit")
    game.click(game.face_centre("data/gui/btn_quit", 381, 407), wait=1.0)


def main():
    game_dir = sys.argv[1] if len(sys.argv) > 1 else "build/release/game"
    out_dir = sys.argv[2] if len(sys.argv) > 2 else "playthrough"
    os.makedirs(out_dir, exist_ok=True)
    game = Game(game_dir, out_dir)
    try:
        walk(game)
    finally:
        code = game.close()
    print("the game ended with", code)
    return 0 if code == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
