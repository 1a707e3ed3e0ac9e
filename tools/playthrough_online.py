#!/usr/bin/env python3
"""Plays Marblefall's online highscores as a person would, under a virtual
display, against a marblefall-scores server started for the walk: a round
into the local table, Submit (the server checks the round by replaying
it), Show online with the new row and its depth, Show local; the daily dive
twice (the first counts, the second is practice), each submitted, with the
day's table local and online; a row of the online table opened and its
round watched to its end, fast-forwarded with F held, back to the table;
a forged submission sent with curl (the real recording with its score
raised), which the server refuses and leaves out of its table;
then, with the server stopped, Show online again, which must come back at
once and leave the screen usable; then a server that never answers, which
must leave the frames going and Back at once. Saves a screenshot of every
step.

The player's save file holds a table of earlier low rounds, so that the few
moves of the walk's round enter it. Run it through tools/playthrough.sh
online, which starts the virtual display.
"""
import os
import re
import signal
import socket as socketlib
import struct
import subprocess
import sys
import tempfile
import time
import urllib.parse
import urllib.request

from playthrough import Game, board_kinds, cell_centre, find_move

SAVE_KEY = 0x5A3C6E2B


def scramble(data):
    key = SAVE_KEY
    out = bytearray()
    for b in data:
        out.append(b ^ (key & 0xFF))
        key = ((key << 1) | (key >> 31)) & 0xFFFFFFFF
    return bytes(out)


def save_file_with_low_table():
    """A save file of version 001: ten rows from 100 points down to 10, the
    default options and no players yet."""
    data = b"001"
    for i in range(10):
        name = ("Earlier %d" % (i + 1)).encode()
        data += struct.pack("<i", len(name)) + scramble(name) + struct.pack("<i", 0)
        data += scramble(struct.pack("<i", 100 - 10 * i)) + struct.pack("<i", 1)
    data += struct.pack("<iiB3x", 128, 128, 1)
    data += struct.pack("<i", 0) + struct.pack("<i", 0)
    return data


class ScoresServer:
    def __init__(self, program, out_dir):
        self.folder = tempfile.mkdtemp(prefix="marblefall-scores-")
        self.log = open(os.path.join(out_dir, "server.log"), "w")
        self.process = subprocess.Popen([program, "--port", "0", "--db", os.path.join(self.folder, "scores.db")],
                                        stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        first = self.process.stdout.readline()
        self.log.write(first)
        self.address = re.search(r"(http://127\.0\.0\.1:\d+)", first).group(1)

    def table(self):
        url = self.address + "/games/marblefall/rounds/table?count=10"
        with urllib.request.urlopen(url, timeout=5) as answer:
            return answer.read().decode("latin-1")

    def get(self, path):
        with urllib.request.urlopen(self.address + path, timeout=5) as answer:
            return answer.read().decode("utf-8")

    def stop(self):
        self.process.send_signal(signal.SIGTERM)
        rest, _ = self.process.communicate(timeout=10)
        self.log.write(rest)
        self.log.close()
        return self.process.returncode


class BlackHole:
    """A server on a loopback port that takes connections and never says a
    word."""

    def __enter__(self):
        self.socket = socketlib.socket()
        self.socket.bind(("127.0.0.1", 0))
        self.socket.listen(8)
        self.address = "http://127.0.0.1:%d" % self.socket.getsockname()[1]
        return self

    def __exit__(self, *_):
        self.socket.close()


def play_moves(game, name, turns):
    for turn in range(turns):
        move = find_move(board_kinds(game.shot("%s-move-%d" % (name, turn + 1))))
        print("move", move)
        if move:
            game.click(cell_centre(move[0]), wait=0.3)
            game.click(cell_centre(move[1]), wait=2.5)


def quit_round(game, name):
    game.click(game.face_centre("data/gui/btn_ig_quit", 11, 522), wait=0.8)
    box = ((800 - 479) // 2, (600 - 178) // 2)
    game.click(game.face_centre("data/gui/btn_yes", 45, 139, box), wait=4.0)
    game.shot(name)
    return game.centred("data/gui/panel_result.png")


def daily_dive(game, server, back, online, local, number, expected):
    """The main menu's Daily dive, a few moves, Quit round, the result, the
    day's table, Submit, and the day's online table."""
    name = "daily-%d" % number
    game.click(back, wait=1.0)
    game.shot("%s-main-menu" % name)
    game.click(game.face_centre("data/gui/btn_daily", 383, 72), wait=3.0)
    game.shot("%s-round-start" % name)
    play_moves(game, name, 2)
    result = quit_round(game, "%s-result" % name)
    game.click(game.face_centre("data/gui/btn_result_scores", 182, 380, result), wait=1.0)
    game.shot("%s-day-table-local" % name)
    game.click(game.face_centre("data/gui/btn_submit", 477, 464), wait=2.5)
    game.shot("%s-after-submit" % name)
    game.click(online, wait=1.5)
    game.shot("%s-day-table-online" % name)
    game.click(local, wait=1.0)
    today = time.strftime("%Y-%m-%d", time.gmtime())
    day = server.get("/games/marblefall/rounds/daily?day=%s&count=10" % today)
    print("server's daily table after dive %d (%s expected):" % (number, expected), day.replace("\n", " "))
    if day.count('name="Ann"') != 1:
        raise SystemExit("the day's online table should hold Ann's first dive once")


def watch_best(game, server, online):
    """The usual online table, its top row opened and watched to the end,
    part of it with F held."""
    game.click(game.face_centre("data/gui/btn_hs_best", 87, 73), wait=1.0)
    game.click(online, wait=1.5)
    table = game.shot("watch-online-table")
    # Back's face shows on the table and nowhere in the round.
    probe = game.face_centre("data/gui/btn_hs_back", 339, 474)
    first_row = (450, 160 + 11)
    start = time.monotonic()
    game.click(first_row, wait=2.0)
    game.shot("watch-playing")
    time.sleep(3.0)
    game.shot("watch-playing-later")
    game.xdo("keydown", "f")
    time.sleep(1.0)
    game.shot("watch-fast-forward")
    game.xdo("keyup", "f")
    # The walk's rounds are short: normal speed ends them within a minute.
    while time.monotonic() - start < 60:
        time.sleep(1.0)
        shot = os.path.join(game.out_dir, "probe.png")
        subprocess.run(["import", "-window", "root", shot], check=True)
        if pixel(shot, probe) == pixel(table, probe):
            break
    print("the watched round ended and the table came back after %.0f s" % (time.monotonic() - start))
    game.shot("watch-back-at-table")


def pixel(shot, point):
    return subprocess.run(["convert", shot, "-crop", "1x1+%d+%d" % point, "-depth", "8", "txt:-"],
                          check=True, capture_output=True, text=True).stdout.splitlines()[-1].split()[-1]


def forge(game, server, online, local):
    """The top row's real recording with its score raised, posted as the
    game would post it: refused, and the table unchanged."""
    table = server.table()
    rounds = re.findall(r'round="(\d+)"', table)
    recording = server.get("/games/marblefall/rounds/recording?round=%s" % rounds[0])
    lines = recording.splitlines()
    for i, line in enumerate(lines):
        if line.startswith("outcome "):
            words = line.split(" ")
            words[1] = str(int(words[1]) + 100000)
            lines[i] = " ".join(words)
    forged = os.path.join(game.out_dir, "forged.mfr")
    with open(forged, "w") as out:
        out.write("\n".join(lines) + "\n")
    answer = subprocess.run(["curl", "-s", "-X", "POST", "--data-binary", "@" + forged, "-H",
                             "Content-Type: application/octet-stream",
                             server.address + "/games/marblefall/rounds/submit?name=Forger"],
                            capture_output=True, text=True, check=True).stdout
    print("forged submission answered:", answer.replace("\n", " "))
    if 'result="refused"' not in answer:
        raise SystemExit("the forged round was not refused")
    game.click(local, wait=1.0)
    game.click(online, wait=1.5)
    game.shot("forged-absent-from-online-table")
    if "Forger" in server.table():
        raise SystemExit("the forged round is in the table")


def walk(game, server):
    time.sleep(3)
    game.click((400, 300), wait=1.0)
    name_panel = game.centred("data/gui/panel_name.png")
    game.type("Ann")
    game.click(game.face_centre("data/gui/btn_name_ok", 49, 133, name_panel), wait=0.8)

    # A round with a few real moves, then Quit round, answered yes.
    game.click(game.face_centre("data/gui/btn_play", 387, 16), wait=0.8)
    game.click(game.face_centre("data/gui/btn_help_continue", 424, 541), wait=4.0)
    for turn in range(3):
        move = find_move(board_kinds(game.shot("round-move-%d" % (turn + 1))))
        print("move", move)
        if move:
            game.click(cell_centre(move[0]), wait=0.3)
            game.click(cell_centre(move[1]), wait=2.5)
    game.click(game.face_centre("data/gui/btn_ig_quit", 11, 522), wait=0.8)
    box = ((800 - 479) // 2, (600 - 178) // 2)
    game.click(game.face_centre("data/gui/btn_yes", 45, 139, box), wait=4.0)
    game.shot("round-result")
    result = game.centred("data/gui/panel_result.png")
    game.click(game.face_centre("data/gui/btn_result_scores", 182, 380, result), wait=1.0)
    game.shot("local-table-after-round")

    # The server replays the round before it answers.
    game.click(game.face_centre("data/gui/btn_submit", 477, 464), wait=2.5)
    game.shot("after-submit")
    table = server.table()
    print("server table:", table.replace("\n", " "))
    if 'name="Ann"' not in table:
        raise SystemExit("the submitted round is not in the server's checked table")

    online = game.face_centre("data/gui/btn_online", 149, 460)
    local = game.face_centre("data/gui/btn_local", 149, 460)
    game.click(online, wait=1.0)
    game.shot("online-table")
    game.click(local, wait=1.0)
    game.shot("local-table-again")

    back = game.face_centre("data/gui/btn_hs_back", 339, 474)
    daily_dive(game, server, back, online, local, 1, "counts")
    daily_dive(game, server, back, online, local, 2, "practice")
    watch_best(game, server, online)
    forge(game, server, online, local)

    # The server goes away; Show online must come back and leave a screen
    # that still answers.
    print("server stopped with", server.stop())
    start = time.monotonic()
    game.click(online, wait=0.0)
    game.shot("online-without-server")
    game.click(local, wait=0.5)
    print("show online and show local without a server took %.1f s" % (time.monotonic() - start))
    game.shot("local-table-without-server")

    # A server that takes the connection and never answers: the screen
    # says it is asking, frames go on, and Back leaves at once.
    with BlackHole() as hole:
        with open(os.path.join(game.run_dir, "Marblefall.cfg"), "w") as settings:
            settings.write("highscore_server = %s\n" % hole.address)
        game.click(online, wait=2.0)
        game.shot("online-black-hole")
        start = time.monotonic()
        game.click(game.face_centre("data/gui/btn_hs_back", 339, 474), wait=0.0)
        game.shot("main-menu-after-black-hole")
        print("Back from a server that never answers took %.1f s" % (time.monotonic() - start))
    game.click(game.face_centre("data/gui/btn_quit", 381, 408), wait=1.0)


def main():
    game_dir = sys.argv[1]
    scores_program = sys.argv[2]
    out_dir = sys.argv[3]
    os.makedirs(out_dir, exist_ok=True)
    os.environ.pop("MARBLEFALL_HIGHSCORE_SERVER", None)
    server = ScoresServer(scores_program, out_dir)
    settings = ("# the server started for this walk\nhighscore_server = %s\n" % server.address).encode()
    game = Game(game_dir, out_dir, files={"Marblefall.dat": save_file_with_low_table(), "Marblefall.cfg": settings})
    try:
        walk(game, server)
    finally:
        code = game.close()
        if server.process.poll() is None:
            server.stop()
    print("the game ended with", code)
    return 0 if code == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
