#!/usr/bin/env python3
"""Plays Marblefall as a person would, under a virtual display: title, main
menu, naming eight players, a ninth refused, a rename, a delete kept after
Cancel, options, help, a short round with a drag swap and a moment without
the keyboard's focus, quit with "Back to menu?", then a whole round
played move by move through the next depth to game over, its result panel
and the highscore table, the credits, and Quit. Saves a
screenshot of every screen and moment into the output folder, and the
game's sound as written by SDL's disk driver (game-audio.raw: signed
16-bit stereo at 22050 Hz), with the loudness of each second of the long
round in round-loudness.txt.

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
AUDIO_RATE, AUDIO_FRAME_BYTES = 22050, 4
SCRAMBLE_KEY = 0x5A3C6E2B


def scrambled(data):
    """The save file's scrambler: each byte XORed with the low byte of a key
    that turns left by one bit after every byte."""
    key, out = SCRAMBLE_KEY, bytearray()
    for byte in data:
        out.append(byte ^ (key & 0xFF))
        key = ((key << 1) | (key >> 31)) & 0xFFFFFFFF
    return bytes(out)


def low_table_save():
    """A save file whose highscore table any round with a line beats: ten
    rows of 90 down to 0 points, default options, no players yet."""
    data = bytearray(b"001")
    for row in range(10):
        name = ("Shallow %d" % (row + 1)).encode()
        data += struct.pack("<i", len(name)) + scrambled(name)
        data += struct.pack("<i", 0) + scrambled(struct.pack("<i", 90 - 10 * row)) + struct.pack("<i", 1)
    data += struct.pack("<iiB3x", 128, 128, 1)
    data += struct.pack("<i", 0) + struct.pack("<i", 0)
    return bytes(data)


class Game:
    def __init__(self, game_dir, out_dir, files=None, args=(), scaled=False):
        """files: name and bytes of files to lay beside the program before
        it starts, such as a save file or settings; args: its command line.
        scaled: the window may lie anywhere at any size, so points on the
        800 x 600 canvas are found on the screen through the window's
        place and size, as the game shows the canvas in it."""
        self.out_dir = out_dir
        self.archive = zipfile.ZipFile(os.path.join(game_dir, "data.dat"))
        # A fresh folder of its own, seeded with a low table the round can beat.
        self.run_dir = tempfile.mkdtemp(prefix="marblefall-walk-")
        for name in ("marblefall", "data.dat"):
            os.symlink(os.path.abspath(os.path.join(game_dir, name)), os.path.join(self.run_dir, name))
        with open(os.path.join(self.run_dir, "Marblefall.dat"), "wb") as save:
            save.write(low_table_save())
        for name, data in (files or {}).items():
            with open(os.path.join(self.run_dir, name), "wb") as f:
                f.write(data)
        self.log = open(os.path.join(out_dir, "game.log"), "w")
        self.audio = os.path.join(out_dir, "game-audio.raw")
        env = dict(os.environ, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=self.audio)
        self.process = subprocess.Popen(["./marblefall"] + list(args), cwd=self.run_dir, env=env, stdout=self.log,
                                        stderr=subprocess.STDOUT)
        self.scaled = scaled
        self.started = time.time()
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

    def window(self):
        """The game window's place and size on the screen: x, y, w, h."""
        found = subprocess.run(["xdotool", "search", "--sync", "--name", "^Marblefall$"], check=True,
                               capture_output=True, text=True).stdout.split()[0]
        # xwininfo's absolute corner is the client area's; xdotool's is off
        # by the frame under a window manager that reparents.
        info = subprocess.run(["xwininfo", "-id", found], check=True, capture_output=True, text=True).stdout
        fields = dict(line.strip().split(":", 1) for line in info.splitlines() if ":" in line)
        return tuple(int(fields[k]) for k in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))

    def picture(self):
        """Where the canvas lies on the screen: x, y, w, h, as the game
        fits it into its window at 4:3 and centres it."""
        x, y, w, h = self.window()
        if w * SCREEN_H <= h * SCREEN_W:
            pw, ph = w, (w * SCREEN_H + SCREEN_W // 2) // SCREEN_W
        else:
            pw, ph = (h * SCREEN_W + SCREEN_H // 2) // SCREEN_H, h
        return x + (w - pw) // 2, y + (h - ph) // 2, pw, ph

    def on_screen(self, point):
        """The screen position of the middle of a canvas pixel."""
        if not self.scaled:
            return point
        x, y, w, h = self.picture()
        return (x + (2 * point[0] + 1) * w // (2 * SCREEN_W), y + (2 * point[1] + 1) * h // (2 * SCREEN_H))

    def click(self, point, wait=0.5):
        point = self.on_screen(point)
        self.xdo("mousemove", point[0], point[1])
        time.sleep(0.15)
        self.xdo("click", 1)
        time.sleep(wait)

    def drag(self, start, end, wait=0.5):
        start, end = self.on_screen(start), self.on_screen(end)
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

    def seconds(self):
        """Seconds since the game started, which is where its sound is in the
        recording."""
        return time.time() - self.started

    def close(self):
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            # Keep where it hangs before ending it.
            with open(os.path.join(self.out_dir, "hang.txt"), "w") as out:
                subprocess.run(["gdb", "-p", str(self.process.pid), "-batch", "-ex", "thread apply all bt"],
                               stdout=out, stderr=subprocess.STDOUT)
            self.process.kill()
            self.process.wait()
        self.log.close()
        shutil.rmtree(self.run_dir, ignore_errors=True)
        return self.process.returncode


def board_kinds(shot):
    """The kind of marble in every cell, as a hue class read off the
    screenshot: the average colour of an 8 x 8 patch below and left of the
    marble's middle, clear of its symbol and its glint."""
    text = subprocess.run(["convert", shot, "-crop", "%dx%d+%d+%d" % (8 * CELL, 8 * CELL, BOARD_X - 8, BOARD_Y + 8),
                           "+repage", "-scale", "64x64", "-sample", "8x8", "-depth", "8", "txt:-"],
                          check=True, capture_output=True, text=True).stdout
    kinds = {}
    for line in text.splitlines()[1:]:
        where, rest = line.split(":", 1)
        column, row = (int(v) for v in where.split(","))
        r, g, b = (int(v) / 255.0 for v in rest.split("(")[1].split(")")[0].split(",")[:3])
        h, s, v = colorsys.rgb_to_hsv(r, g, b)
        # A dark cell holds no marble: the board's own ground shows.
        if v < 0.35:
            kinds[(column, row)] = None
        else:
            kinds[(column, row)] = "grey" if s < 0.25 else "hue%d" % int((h * 12 + 0.5) % 12)
    return kinds


def find_move(kinds):
    """Two neighbouring cells whose swap makes a line of three."""
    def line_at(grid, c, r):
        k = grid.get((c, r))
        if k is None:
            return False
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


def brightness(shot, x, y):
    """How light the screenshot is at one point, 0 to 255."""
    text = subprocess.run(["convert", shot, "-crop", "1x1+%d+%d" % (x, y), "-depth", "8", "txt:-"],
                          check=True, capture_output=True, text=True).stdout
    r, g, b = (int(v) for v in text.splitlines()[1].split("(")[1].split(")")[0].split(",")[:3])
    return max(r, g, b)


def depth_digits(shot):
    """How many pixels of the depth number at the top of the round's frame
    are lit: the count jumps when a level is complete and the number grows,
    and stays put while the water ripples the picture sideways."""
    text = subprocess.run(["convert", shot, "-crop", "140x34+470+10", "+repage", "-depth", "8", "txt:-"],
                          check=True, capture_output=True, text=True).stdout
    lit = 0
    for line in text.splitlines()[1:]:
        r, g, b = (int(v) for v in line.split("(")[1].split(")")[0].split(",")[:3])
        lit += r > 200 and g > 110 and b < 120
    return lit


def loudness(path, since, until):
    """The loudness (root mean square of the samples) of every second of
    the recording between the two times, as (second, rms) pairs."""
    with open(path, "rb") as raw:
        data = raw.read()
    samples_per_second = AUDIO_RATE * 2
    seconds = []
    for second in range(int(since), int(until)):
        chunk = data[second * AUDIO_RATE * AUDIO_FRAME_BYTES:(second + 1) * AUDIO_RATE * AUDIO_FRAME_BYTES]
        if len(chunk) < AUDIO_FRAME_BYTES:
            break
        values = struct.unpack("<%dh" % (len(chunk) // 2), chunk)
        rms = (sum(v * v for v in values[::8]) / max(1, len(values[::8]))) ** 0.5
        seconds.append((second, rms))
    return seconds


def cell_centre(cell):
    return BOARD_X + cell[0] * CELL + CELL // 2, BOARD_Y + cell[1] * CELL + CELL // 2


def more_players(game, players, name_panel):
    """Six more players make eight; a ninth is refused; one is renamed,
    another deleted, and Cancel keeps what was confirmed."""
    toggle_w, toggle_h = game.size("data/gui/tgl_profile_hf.png")

    def row(k):
        return players[0] + 64 + toggle_w // 2, players[1] + 64 + k * toggle_h + toggle_h // 2

    ok = game.face_centre("data/gui/btn_name_ok", 49, 133, name_panel)
    game.click(game.face_centre("data/gui/btn_profiles", 381, 128), wait=0.8)
    for name in ("Cy", "Di", "Ed", "Flo", "Gus", "Hal"):
        game.click(row(0), wait=0.8)
        game.type(name)
        game.click(ok, wait=0.8)
    game.shot("eight-players")
    game.click(row(0), wait=0.8)
    game.shot("ninth-player-refused")

    game.click(row(3), wait=0.5)
    game.click(game.face_centre("data/gui/btn_rename", 57, 338, players), wait=0.8)
    for _ in range(4):
        game.xdo("key", "BackSpace")
    game.type("Cyrus")
    game.click(ok, wait=0.8)
    game.shot("player-renamed")

    game.click(row(4), wait=0.5)
    game.click(game.face_centre("data/gui/btn_delete", 315, 339, players), wait=0.8)
    game.shot("delete-question")
    box = ((SCREEN_W - 479) // 2, (SCREEN_H - 178) // 2)
    game.click(game.face_centre("data/gui/btn_yes", 45, 139, box), wait=0.8)
    game.click(game.face_centre("data/gui/btn_prof_cancel", 316, 384, players), wait=0.8)
    game.click(game.face_centre("data/gui/btn_profiles", 381, 128), wait=0.8)
    game.shot("players-after-delete-and-cancel")
    game.click(game.face_centre("data/gui/btn_prof_cancel", 316, 384, players), wait=0.8)


def lose_focus_and_come_back(game):
    """Another window takes the keyboard during the round: the round pauses
    behind its picture, and goes on when the game has the focus again."""
    game_window = subprocess.run(["xdotool", "getactivewindow"], capture_output=True, text=True).stdout.split()
    if not game_window:
        game_window = subprocess.run(["xdotool", "search", "--name", "^Marblefall$"], capture_output=True,
                                     text=True).stdout.split()
    other = subprocess.Popen(["xmessage", "-geometry", "+0+0", "another window"])
    time.sleep(1.0)
    found = subprocess.run(["xdotool", "search", "--sync", "--name", "^xmessage$"], capture_output=True,
                           text=True).stdout.split()
    if found:
        game.xdo("windowfocus", found[0])
    time.sleep(1.0)
    game.shot("round-without-focus")
    other.terminate()
    other.wait()
    if game_window:
        game.xdo("windowfocus", game_window[0])
    time.sleep(1.0)
    game.xdo("key", "p")
    time.sleep(1.0)
    game.shot("round-with-focus-again")


def open_table_from_result(game):
    """Highscores on the panel that ends a round."""
    result = game.centred("data/gui/panel_result.png")
    game.click(game.face_centre("data/gui/btn_result_scores", 182, 380, result), wait=1.0)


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
    game.click(game.face_centre("data/gui/btn_profiles", 381, 128), wait=0.8)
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
    more_players(game, players, name_panel)

    # Options: music off, so that the recording holds the effects alone;
    # full screen off and on again.
    game.click(game.face_centre("data/gui/btn_options", 386, 296), wait=0.8)
    options = game.centred("data/gui/panel_options.png")
    track_w, track_h = game.size("data/gui/slider.png")
    knob_w, _ = game.size("data/gui/slider_button.png")
    knob_right = (options[0] + 284 + track_w - knob_w // 2, options[1] + 85 + track_h // 2)
    game.drag(knob_right, (options[0] + 200, knob_right[1]))
    game.shot("options")
    check_w, check_h = game.size("data/gui/tgl_check_hf.png")
    check = (options[0] + 284 + check_w // 2, options[1] + 206 + check_h // 2)
    game.click(check, wait=2.0)
    game.shot("options-windowed")
    game.click(check, wait=2.0)
    game.shot("options-full-screen-again")
    game.click(game.face_centre("data/gui/btn_opt_close", 195, 406, options), wait=0.8)

    # Help from the menu, and back.
    game.click(game.face_centre("data/gui/btn_help", 386, 184), wait=0.8)
    game.shot("help")
    game.click(game.face_centre("data/gui/btn_help_continue", 424, 541), wait=0.8)

    # Play: a new player sees the help first, then the round.
    game.click(game.face_centre("data/gui/btn_play", 387, 16), wait=0.8)
    game.shot("help-before-round")
    game.click(game.face_centre("data/gui/btn_help_continue", 424, 541), wait=4.0)
    board = game.shot("round")
    move = find_move(board_kinds(board))
    print("move", move)
    if move:
        # Dragged onto its neighbour, as a player may swap.
        game.drag(cell_centre(move[0]), cell_centre(move[1]), wait=2.5)
    game.shot("round-after-drag")
    lose_focus_and_come_back(game)

    # Quit round, answered yes: a round with a line beats the low table.
    game.click(game.face_centre("data/gui/btn_ig_quit", 11, 522), wait=0.8)
    game.shot("back-to-menu-question")
    box = ((SCREEN_W - 479) // 2, (SCREEN_H - 178) // 2)
    game.click(game.face_centre("data/gui/btn_yes", 45, 139, box), wait=4.0)
    game.shot("round-result-after-short-round")
    open_table_from_result(game)
    game.shot("highscore-after-short-round")
    game.click(game.face_centre("data/gui/btn_hs_back", 339, 474), wait=0.8)

    # A whole round, move by move, through the next depth to game over.
    game.click(game.face_centre("data/gui/btn_play", 387, 16), wait=0.8)
    game.click(game.face_centre("data/gui/btn_help_continue", 424, 541), wait=4.0)
    round_start = game.seconds()
    grab = os.path.join(game.out_dir, "grab.png")
    pop_up_shown = False
    first_depth = None
    for _ in range(150):
        subprocess.run(["import", "-window", "root", grab], check=True)
        if brightness(grab, 790, 300) > 150:
            break  # the round is over: the sea behind the menus shows
        depth = depth_digits(grab)
        first_depth = first_depth or depth
        if depth > first_depth * 1.3:
            break  # the level is complete: the depth has a digit more
        move = find_move(board_kinds(grab))
        if not move:
            game.click(game.face_centre("data/gui/btn_hint", 12, 361), wait=1.0)
            continue
        game.click(cell_centre(move[0]), wait=0.2)
        game.click(cell_centre(move[1]), wait=0.4)
        if not pop_up_shown:
            game.shot("score-pop-up")
            pop_up_shown = True
        time.sleep(0.8)
    game.shot("level-complete")
    round_busy_end = game.seconds()
    time.sleep(6.0)
    game.shot("next-depth")

    # Nobody plays on: the air runs out, and the round ends in the table.
    for _ in range(150):
        subprocess.run(["import", "-window", "root", grab], check=True)
        if brightness(grab, 40, 211) < 90:
            break  # the air bar is empty
        time.sleep(1.0)
    time.sleep(1.0)
    game.shot("game-over")
    # After the game-over message has faded, the panel of what the round
    # came to.
    time.sleep(9.0)
    game.shot("round-result")
    open_table_from_result(game)
    game.shot("highscore-new-score")
    game.click(game.face_centre("data/gui/btn_hs_back", 339, 474), wait=0.8)
    os.remove(grab)

    # Credits, scrolling for a while, and back.
    game.click(game.face_centre("data/gui/btn_credits", 380, 352), wait=8.0)
    game.shot("credits")
    game.click(game.face_centre("data/gui/btn_credits_back", 275, 510), wait=0.8)

    game.shot("main-menu-before-quit")
    game.click(game.face_centre("data/gui/btn_quit", 381, 408), wait=1.0)
    return round_start, round_busy_end


def report_sound(game, since, until):
    seconds = loudness(game.audio, since, until)
    with open(os.path.join(game.out_dir, "round-loudness.txt"), "w") as out:
        for second, rms in seconds:
            out.write("%4d s  %8.1f\n" % (second, rms))
    loud = sum(1 for _, rms in seconds if rms > 50)
    print("sound of the round: %d of %d seconds loud, loudest %.0f" %
          (loud, len(seconds), max((rms for _, rms in seconds), default=0)))
    return loud > 0


def main():
    game_dir = sys.argv[1] if len(sys.argv) > 1 else "build/release/game"
    out_dir = sys.argv[2] if len(sys.argv) > 2 else "playthrough"
    os.makedirs(out_dir, exist_ok=True)
    game = Game(game_dir, out_dir)
    try:
        round_start, round_end = walk(game)
    finally:
        code = game.close()
    print("the game ended with", code)
    heard = report_sound(game, round_start, round_end)
    return 0 if code == 0 and heard else 1


if __name__ == "__main__":
    sys.exit(main())
