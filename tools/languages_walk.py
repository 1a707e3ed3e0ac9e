#!/usr/bin/env python3
"""Plays Marblefall in each of its languages as a person would, under a
virtual display: the first player named, the main menu, the options, the
help, the highscore table, a round quit with "Back to menu?" and the panel
that ends it. (The virtual display's keyboard types ASCII only: accented
names are typed by the game's tests, as SDL's key events.) Then, in English and German, a start whose save
cannot be written, which says so on screen. Saves a screenshot of every
screen into the output folder, one subfolder per language.

Run it through tools/playthrough.sh languages, which starts the virtual
display.
"""
import os
import sys
import time

from playthrough import Game

LANGUAGES = ["english", "german", "french", "spanish", "italian", "brazilian", "polish", "russian"]


def gui(language, name):
    """An English picture lies in data/gui, another language's in its own
    folder there."""
    return "data/gui/" + ("" if language == "english" else language + "/") + name


def start(game_dir, out_dir, language, files=None):
    os.makedirs(out_dir, exist_ok=True)
    settings = {"Marblefall.cfg": ("language = %s\n" % language).encode()}
    settings.update(files or {})
    game = Game(game_dir, out_dir, settings)
    time.sleep(3)
    game.shot("title")
    game.click((400, 300), wait=1.0)
    return game


def name_first_player(game, language):
    name_panel = game.centred(gui(language, "panel_name.png"))
    game.type("Zoe")
    game.shot("first-name")
    game.click(game.face_centre(gui(language, "btn_name_ok"), 49, 133, name_panel), wait=0.8)


def walk(game, language):
    name_first_player(game, language)
    game.shot("main-menu")

    game.click(game.face_centre(gui(language, "btn_options"), 386, 296), wait=0.8)
    options = game.centred(gui(language, "panel_options.png"))
    game.shot("options")
    game.click(game.face_centre(gui(language, "btn_opt_close"), 195, 406, options), wait=0.8)

    game.click(game.face_centre(gui(language, "btn_help"), 386, 184), wait=0.8)
    game.shot("help")
    game.click(game.face_centre(gui(language, "btn_help_continue"), 424, 541), wait=0.8)

    game.click(game.face_centre(gui(language, "btn_highscore"), 382, 240), wait=0.8)
    game.shot("highscores")
    game.click(game.face_centre(gui(language, "btn_hs_back"), 339, 474), wait=0.8)

    game.click(game.face_centre(gui(language, "btn_play"), 387, 16), wait=0.8)
    game.click(game.face_centre(gui(language, "btn_help_continue"), 424, 541), wait=4.0)
    game.shot("round")
    game.click(game.face_centre(gui(language, "btn_ig_quit"), 11, 522), wait=0.8)
    game.shot("back-to-menu-question")
    box = ((800 - 479) // 2, (600 - 178) // 2)
    game.click(game.face_centre(gui(language, "btn_yes"), 45, 139, box), wait=4.0)
    game.shot("round-result")
    result = game.centred(gui(language, "panel_result.png"))
    game.click(game.face_centre(gui(language, "btn_menu"), 344, 380, result), wait=0.8)
    game.click(game.face_centre(gui(language, "btn_quit"), 381, 408), wait=1.0)


def failed_save(game, language):
    name_first_player(game, language)
    game.shot("save-failed")
    notice = game.centred("data/gui/panel_notice.png")
    w, _ = game.size(gui(language, "btn_name_ok_N.png"))
    game.click((notice[0] + (479 - w) // 2 + w // 2, notice[1] + 126 + 20), wait=0.8)
    game.shot("save-failed-closed")
    game.click(game.face_centre(gui(language, "btn_quit"), 381, 408), wait=1.0)


def main():
    game_dir = sys.argv[1]
    out_dir = sys.argv[2]
    # Further arguments choose languages; the save failure is walked with
    # all of them.
    chosen = sys.argv[3:]
    failures = 0
    for language in chosen or LANGUAGES:
        game = start(game_dir, os.path.join(out_dir, language), language)
        try:
            walk(game, language)
        finally:
            code = game.close()
        print(language, "ended with", code)
        failures += code != 0
    for language in [] if chosen else ("english", "german"):
        # A folder in the place of the file the save is written to first.
        game = start(game_dir, os.path.join(out_dir, "save-failed-" + language), language)
        os.mkdir(os.path.join(game.run_dir, "Marblefall.dat.tmp"))
        try:
            failed_save(game, language)
        finally:
            code = game.close()
        print("failed save in", language, "ended with", code)
        failures += code != 0
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
