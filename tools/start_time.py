#!/usr/bin/env python3
"""How long the game takes from its start to the title on screen (the
second frame it shows: the first is the new window's own), in each
language given, under the virtual display that xvfb-run starts:
median of several starts, each in a fresh folder.

    xvfb-run -a python3 tools/start_time.py GAME_FOLDER FRAME_COUNTER_LIB [language...]

FRAME_COUNTER_LIB is build/test/bench/libmarblefall_frame_counter.so, which
counts the frames the game shows into a file read here.
"""
import os
import statistics
import struct
import subprocess
import sys
import tempfile
import time

STARTS = 7
# The new window shows a frame of its own before the game draws.
TITLE_FRAME = 2


def first_frame(game_dir, counter_lib, language):
    folder = tempfile.mkdtemp(prefix="marblefall-start-")
    counter = os.path.join(folder, "frames")
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", LD_PRELOAD=counter_lib, MARBLEFALL_FRAME_COUNTER=counter,
               XDG_DATA_HOME=folder)
    start = time.monotonic()
    game = subprocess.Popen([os.path.join(game_dir, "marblefall"), "--windowed", "--language", language,
                             "--data", os.path.join(game_dir, "data.dat")], cwd=folder, env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    shown = None
    while time.monotonic() - start < 20:
        try:
            with open(counter, "rb") as f:
                data = f.read(8)
            if len(data) == 8 and struct.unpack("<Q", data)[0] >= TITLE_FRAME:
                shown = time.monotonic() - start
                break
        except FileNotFoundError:
            pass
        time.sleep(0.002)
    game.terminate()
    game.wait()
    subprocess.run(["rm", "-rf", folder])
    return shown


def main():
    game_dir, counter_lib = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    for language in sys.argv[3:] or ["english"]:
        times = [first_frame(game_dir, counter_lib, language) for _ in range(STARTS)]
        shown = [t for t in times if t is not None]
        if not shown:
            print("%-10s no frame within 20 s" % language)
            continue
        print("%-10s title after %.0f ms (median of %d; fastest %.0f, slowest %.0f)" %
              (language, 1000 * statistics.median(shown), len(shown), 1000 * min(shown), 1000 * max(shown)))


if __name__ == "__main__":
    main()
