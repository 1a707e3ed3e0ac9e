#!/usr/bin/env python3
"""Shows the game on a large desktop as a player would see it, under a
virtual display with openbox: the window it opens at by itself, at 1x,
1.5x and 2x, maximised, and full screen. At each size it checks the window
or the picture against the desktop, clicks through the title, the name
panel, Play and the help into a round by pointer, and swaps two marbles
that make a line; the board changing where they were shows the clicks
landed. Saves a screenshot of each, and prints one line per check.

Run it through tools/screen-walk.sh, which starts the virtual display.
"""
import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from playthrough import (BOARD_X, BOARD_Y, CELL, SCREEN_H, SCREEN_W, Game, board_kinds,  # noqa: E402
                         find_move)

failures = []


def check(ok, what):
    print("%s: %s" % ("ok" if ok else "FAILED", what))
    if not ok:
        failures.append(what)


def canvas_shot(game, name):
    """A screenshot, and the picture in it brought back to the canvas's
    800 x 600, which the board readers take."""
    shot = game.shot(name)
    x, y, w, h = game.picture()
    canvas = shot[:-4] + "-canvas.png"
    subprocess.run(["convert", shot, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage",
                    "-resize", "%dx%d!" % (SCREEN_W, SCREEN_H), canvas], check=True)
    return shot, canvas


def pixel(shot, x, y):
    text = subprocess.run(["convert", shot, "-crop", "1x1+%d+%d" % (x, y), "-depth", "8", "txt:-"],
                          check=True, capture_output=True, text=True).stdout
    return tuple(int(v) for v in text.splitlines()[1].split("(")[1].split(")")[0].split(",")[:3])


def into_round(game):
    """Title, name, Play, help's Continue: each a click on the canvas."""
    time.sleep(3.0)
    game.click((400, 300), wait=1.0)
    panel = game.centred("data/gui/panel_name.png")
    game.type("Ann")
    game.click(game.face_centre("data/gui/btn_name_ok", 49, 133, panel), wait=1.0)
    game.click(game.face_centre("data/gui/btn_play", 387, 16), wait=1.0)
    game.click(game.face_centre("data/gui/btn_help_continue", 424, 541), wait=5.0)


def swap(game, label):
    """Clicks two marbles that make a line; true when the board changed
    at them, so the clicks landed on those marbles."""
    _, before = canvas_shot(game, label + "-round")
    kinds = board_kinds(before)
    marbles = sum(1 for k in kinds.values() if k)
    check(marbles >= 48, "%s: the round shows its board (%d of 64 cells read as marbles)" % (label, marbles))
    move = find_move(kinds)
    if not move:
        check(False, "%s: a move found on the board" % label)
        return
    for cell in move:
        game.click((BOARD_X + cell[0] * CELL + CELL // 2, BOARD_Y + cell[1] * CELL + CELL // 2), wait=0.4)
    time.sleep(2.5)
    _, after = canvas_shot(game, label + "-swapped")
    changed = board_kinds(after)
    check(any(changed[c] != kinds[c] for c in move),
          "%s: clicking marbles %s and %s swapped them" % (label, move[0], move[1]))


def end(game):
    if game.alive():
        game.process.terminate()
    game.close()


def main():
    game_dir, out = sys.argv[1], sys.argv[2]
    screen_w, screen_h = (int(v) for v in sys.argv[3].split("x"))
    os.makedirs(out, exist_ok=True)
    manager = subprocess.Popen(["openbox"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1.0)
    try:
        # The size the game picks by itself, then maximised.
        folder = os.path.join(out, "automatic")
        os.makedirs(folder, exist_ok=True)
        game = Game(game_dir, folder, args=["--windowed"], scaled=True)
        time.sleep(3.0)
        x, y, w, h = game.window()
        check(w >= 1200 and w * 3 == h * 4,
              "automatic window is %dx%d, at least 1200 wide and 4:3 on %dx%d" % (w, h, screen_w, screen_h))
        game.shot("automatic-title")
        subprocess.run(["wmctrl", "-r", "Marblefall", "-b", "add,maximized_vert,maximized_horz"], check=True)
        time.sleep(2.0)
        x, y, w, h = game.window()
        px, py, pw, ph = game.picture()
        check(w > screen_w * 9 // 10 and ph == h and abs(pw * 3 - ph * 4) <= 3,
              "maximised window %dx%d shows the picture %dx%d at (%d, %d): the whole height at 4:3"
              % (w, h, pw, ph, px - x, py - y))
        shot = game.shot("maximised-title")
        check(pixel(shot, x + (px - x) // 2, y + h // 2) == (0, 0, 0) and pixel(shot, px + pw // 2, py + 20) != (0, 0, 0),
              "maximised: black bars beside the picture")
        into_round(game)
        swap(game, "maximised")
        end(game)

        for scale in ("1", "1.5", "2"):
            folder = os.path.join(out, "scale-" + scale)
            os.makedirs(folder, exist_ok=True)
            game = Game(game_dir, folder, args=["--windowed", "--scale", scale], scaled=True)
            time.sleep(3.0)
            x, y, w, h = game.window()
            want_w, want_h = int(SCREEN_W * float(scale)), int(SCREEN_H * float(scale))
            # Asked for on the command line, a window larger than the desktop
            # is made all the same; the window manager leaves it so.
            check((w, h) == (want_w, want_h), "%sx: window %dx%d (asked for %dx%d%s)"
                  % (scale, w, h, want_w, want_h, "" if want_h <= screen_h else ", taller than the desktop"))
            game.shot("title")
            into_round(game)
            swap(game, scale + "x")
            end(game)

        folder = os.path.join(out, "full-screen")
        os.makedirs(folder, exist_ok=True)
        game = Game(game_dir, folder, args=["--fullscreen"], scaled=True)
        time.sleep(3.0)
        x, y, w, h = game.window()
        px, py, pw, ph = game.picture()
        check((w, h) == (screen_w, screen_h) and ph == screen_h and pw == screen_h * 4 // 3,
              "full screen: window %dx%d, picture %dx%d at (%d, %d)" % (w, h, pw, ph, px, py))
        game.shot("title")
        into_round(game)
        swap(game, "full screen")
        end(game)
    finally:
        manager.terminate()
        manager.wait()
    print("%d checks failed" % len(failures) if failures else "every check passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
