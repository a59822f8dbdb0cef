#!/usr/bin/env python3
"""Writes the input log of scripts/resave_data.sh: the game starts, the debug mode's
F9 and F10 open the editor over it, the pointer chooses File > Save Data and the keys
confirm the dialog's default button, "Save".

Records as the engine writes them: "W" the window's place, "A" a cursor move in world
units (the window is 1 unit high, y up, (0, 0) the centre), "B" a button change, "F"
the end of a frame. The editor's menu places below are pixels of a 1280 by 720 window
in Dear ImGui's own font and style; tests/e2e/editor_save_e2e_test.cpp plays the same.

Usage: make_save_log.py OUTPUT
"""
import sys

STEP = 0.033
WIDTH, HEIGHT = 1280, 720
MOUSE_LEFT, LEFT_ARROW, RIGHT_ARROW, SPACEBAR, F9, F10 = 1, 73, 75, 54, 84, 85
FILE_MENU = (22, 9)
SAVE_DATA = (46, 36)
PRESSED, RELEASED = 0, 2


def main(output):
    lines = ["W0 0 %d %d" % (WIDTH, HEIGHT)]
    frame = 0

    def wait(frames):
        nonlocal frame
        for _ in range(frames):
            lines.append("F%d %s" % (frame, STEP))
            frame += 1

    def tap(button):
        lines.append("B%d %d" % (button, PRESSED))
        wait(3)
        lines.append("B%d %d" % (button, RELEASED))
        wait(4)

    def click(place):
        x, y = place
        lines.append("A1 %.6f %.6f" % ((x - WIDTH / 2) / HEIGHT, (HEIGHT / 2 - y) / HEIGHT))
        wait(4)
        tap(MOUSE_LEFT)

    wait(30)
    tap(F9)
    tap(F10)
    wait(10)
    click(FILE_MENU)
    click(SAVE_DATA)
    wait(10)
    # A move away from "Save" and back shows the keyboard where it is; space presses it.
    tap(RIGHT_ARROW)
    tap(LEFT_ARROW)
    tap(SPACEBAR)
    wait(20)
    with open(output, "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
