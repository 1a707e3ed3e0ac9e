#!/usr/bin/env python3
"""Plays Marblefall's online highscores as a person would, under a virtual
display, against a marblefall-scores server started for the walk: a round
into the local table, Submit (the server checks the round by replaying
it), Show online with the new row and its depth, Show local;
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


def walk(game, server):
    time.sleep(3)
    game.click((400, 300), wait=1.0)
    name_panel = game.centred("data/gui/panel_name.png")
    game.type("Ann")
    game.click(game.face_centre("data/gui/btn_name_ok", 49, 133, name_panel), wait=0.8)

    # A round with a few real moves, then Quit round, answered yes.
    game.click(game.face_centre("data/gui/btn_play", 387, 20), wait=0.8)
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
    game.click(game.face_centre("data/gui/btn_quit", 381, 407), wait=1.0)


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
