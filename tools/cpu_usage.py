#!/usr/bin/env python3
"""Measures what the game costs while it shows the title, the main menu, the
highscore table and a running round, beside a bare SDL program that shows an 800 x 600 x 16
screen 60 times a second, all on the same virtual display: the share of one
core each process takes, the frames it runs and shows a second (a frame
where nothing changed runs but shows nothing), and the share the X server
takes meanwhile. Each figure is the median of several runs.

With --scale the game is also measured scaled, in a window at that scale
or full screen on the whole display, beside the bare program scaling its
canvas the same way, and beside the game at 1x in the same run; --before
adds an earlier build, full screen or in its window as it could.

Run it through tools/cpu-usage.sh, which builds the programs and starts the
virtual display.
"""
import argparse
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from playthrough import Game  # noqa: E402

TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    """User and system time of every thread of a process so far."""
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def x_server_pid():
    display = os.environ.get("DISPLAY", "")
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/cmdline" % entry, "rb") as f:
                words = f.read().split(b"\0")
        except OSError:
            continue
        if words and os.path.basename(words[0]) == b"Xvfb" and display.encode() in words:
            return int(entry)
    return None


class FrameCounter:
    """The file that the preloaded frame counter counts shown frames in."""

    def __init__(self, library):
        handle, self.path = tempfile.mkstemp(prefix="marblefall-frames-")
        os.write(handle, bytes(16))
        os.close(handle)
        self.env = {"LD_PRELOAD": library, "MARBLEFALL_FRAME_COUNTER": self.path}

    def read(self):
        """Frames shown and frames run so far."""
        with open(self.path, "rb") as f:
            data = f.read(16)
        return int.from_bytes(data[:8], sys.byteorder), int.from_bytes(data[8:16], sys.byteorder)

    def remove(self):
        os.remove(self.path)


def measure(pid, counter, seconds):
    """CPU share of the process and of the X server (in % of one core) and
    frames shown a second, over the next few seconds."""
    server = x_server_pid()
    start = time.monotonic(), cpu_seconds(pid), counter.read(), cpu_seconds(server) if server else 0.0
    time.sleep(seconds)
    end = time.monotonic(), cpu_seconds(pid), counter.read(), cpu_seconds(server) if server else 0.0
    wall = end[0] - start[0]
    return (100.0 * (end[1] - start[1]) / wall, (end[2][0] - start[2][0]) / wall, (end[2][1] - start[2][1]) / wall,
            100.0 * (end[3] - start[3]) / wall if server else float("nan"))


def start_window_manager():
    """openbox, as a light desktop would have, so the window gets a frame
    and a place; None where it is not installed."""
    try:
        manager = subprocess.Popen(["openbox"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    except FileNotFoundError:
        return None
    time.sleep(1.0)
    return manager


def measure_bare(program, arguments, env, library, seconds):
    counter = FrameCounter(library)
    process = subprocess.Popen([program] + arguments, env=dict(os.environ, **env, **counter.env),
                               stdout=subprocess.DEVNULL)
    try:
        time.sleep(1.5)
        return measure(process.pid, counter, seconds)
    finally:
        process.send_signal(signal.SIGTERM)
        process.wait(timeout=10)
        counter.remove()


def measure_game(game_dir, out_dir, library, seconds, args=(), scaled=False):
    counter = FrameCounter(library)
    os.environ.update(counter.env)
    game = Game(game_dir, out_dir, args=args, scaled=scaled)
    for name in counter.env:
        del os.environ[name]
    figures = {}
    try:
        time.sleep(3.0)
        figures["title"] = measure(game.process.pid, counter, seconds)
        game.shot("title")
        game.click((400, 300), wait=1.0)
        name_panel = game.centred("data/gui/panel_name.png")
        game.type("Ann")
        game.click(game.face_centre("data/gui/btn_name_ok", 49, 133, name_panel), wait=1.5)
        figures["main menu"] = measure(game.process.pid, counter, seconds)
        game.shot("main-menu")
        game.click(game.face_centre("data/gui/btn_highscore", 382, 240), wait=1.5)
        figures["highscores"] = measure(game.process.pid, counter, seconds)
        game.shot("highscores")
        game.click(game.face_centre("data/gui/btn_hs_back", 339, 474), wait=0.8)
        game.click(game.face_centre("data/gui/btn_play", 387, 16), wait=0.8)
        game.click(game.face_centre("data/gui/btn_help_continue", 424, 541), wait=5.0)
        figures["running round"] = measure(game.process.pid, counter, seconds)
        game.shot("round")
    finally:
        if game.alive():
            game.process.send_signal(signal.SIGTERM)
        game.close()
        counter.remove()
    return figures


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build", help="build folder with game/, bench/")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--seconds", type=float, default=8.0)
    parser.add_argument("--out", default="cpu-usage", help="folder for screenshots and logs")
    parser.add_argument("--game", help="folder of the game and its data.dat to measure instead of the "
                                       "build's, such as an earlier build to compare with")
    parser.add_argument("--display", default="800x600",
                        help="size of the virtual display, WxH (tools/cpu-usage.sh starts it so)")
    parser.add_argument("--scale", help="also measure the game and the bare program scaled: in a window "
                                        "at this scale (1, 1.5, 2, ... or auto), or 'full' for full screen")
    parser.add_argument("--before", help="folder of an earlier build's game to measure in the same run, "
                                         "full screen with --scale full, else in its window")
    parser.add_argument("--variants", action="store_true",
                        help="also measure the bare program with a colour key on its screen, "
                             "with SDL's software renderer, also without OpenGL for the window, "
                             "and with a 32-bit screen")
    options = parser.parse_args()
    game_dir = options.game or os.path.join(options.build, "game")
    bare = os.path.join(options.build, "bench", "marblefall_bare_display")
    library = os.path.abspath(os.path.join(options.build, "bench", "libmarblefall_frame_counter.so"))
    os.makedirs(options.out, exist_ok=True)

    bare_cases = [("bare SDL program", [], {})]
    if options.variants:
        bare_cases += [("bare, colour key on screen", ["--colorkey"], {}),
                       ("bare, software renderer", [], {"SDL_RENDER_DRIVER": "software"}),
                       # SDL draws the window through OpenGL unless told not to.
                       ("bare, software, X framebuffer", [],
                        {"SDL_RENDER_DRIVER": "software", "SDL_FRAMEBUFFER_ACCELERATION": "0"}),
                       ("bare, 32-bit screen", ["--bpp", "32"], {})]
    # The game as it is measured: a label, its folder, its command line and
    # whether its window is scaled.
    game_cases = [("game", game_dir, [], False)]
    manager = None
    if options.scale:
        full = options.scale == "full"
        if full:
            bare_cases.append(("bare, full screen scaled", ["--fullscreen"], {}))
        else:
            halves = 0 if options.scale == "auto" else int(round(float(options.scale) * 2))
            bare_cases.append(("bare, %sx scaled" % options.scale, ["--scale", str(halves)], {}))
        game_cases = [("game 1x", game_dir, ["--windowed", "--scale", "1"], True),
                      ("game %s" % ("full screen" if full else options.scale + "x"), game_dir,
                       ["--fullscreen"] if full else ["--windowed", "--scale", options.scale], True)]
        if options.before:
            game_cases.append(("before, %s" % ("full screen" if full else "window"), options.before,
                               ["--fullscreen" if full else "--windowed"], True))
        manager = start_window_manager()
    elif options.before:
        game_cases.append(("before", options.before, [], False))
    results = {}
    try:
        for run in range(options.runs):
            for name, arguments, env in bare_cases:
                results.setdefault(name, []).append(measure_bare(bare, arguments, env, library, options.seconds))
            for label, folder, arguments, scaled in game_cases:
                run_dir = os.path.join(options.out, "run%d" % (run + 1), label.replace(" ", "-").replace(",", ""))
                os.makedirs(run_dir, exist_ok=True)
                figures = measure_game(folder, run_dir, library, options.seconds, arguments, scaled)
                for name, figure in figures.items():
                    results.setdefault(label + ", " + name, []).append(figure)
            print("run %d of %d done" % (run + 1, options.runs), file=sys.stderr)
    finally:
        if manager:
            manager.terminate()
            manager.wait()

    print("display %s; medians of %d runs of %.0f s each; CPU in %% of one core"
          % (options.display, options.runs, options.seconds))
    print("%-34s %8s %8s %8s %10s" % ("", "CPU %", "shown/s", "run/s", "X server %"))
    for name, runs in results.items():
        cpu, shown, run, server = (statistics.median(column) for column in zip(*runs))
        every = " ".join("%.1f" % r[0] for r in runs)
        print("%-34s %8.1f %8.1f %8.1f %10.1f   (CPU of each run: %s)" % (name, cpu, shown, run, server, every))
    return 0


if __name__ == "__main__":
    sys.exit(main())
