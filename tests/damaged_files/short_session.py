#!/usr/bin/env python3
"""Writes the input log of a short session with the shipped game, for the damaged-file
runs: "title" skips the splash and waits for the title; "garden" goes on through the
letter into the garden, where it sows a pumpkin, waters it and pauses.

The places are the scripted playthrough's, read from the undamaged shipped data (a
damaged copy may not say where a button is), so a button the data moves is followed.

Usage: short_session.py title|garden OUTPUT DATA ART
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "playthrough"))
from layout import Layout  # noqa: E402
from make_input_log import WINDOW, Timeline, places  # noqa: E402


def session(kind, layout):
    t = Timeline(places(layout))
    t.at(1.0)
    t.tap("spacebar")
    t.at(17.0)
    if kind == "title":
        return t
    t.click("start_button")
    t.wait(6.0)
    t.click("letter_continue_button")
    t.wait(9.0)
    # Debug mode (f9 then f10), so the tutorial can be skipped and the seeds show.
    t.tap("f9")
    t.tap("f10")
    t.wait(0.3)
    t.click("debug_skip_tutorial_button")
    t.wait(1.5)
    t.click("pumpkin_plant_inventory_button")
    t.wait(0.3)
    t.click("east_free_tile")
    t.wait(1.5)
    t.tap("W")
    t.wait(3.0)
    t.tap("esc")
    t.wait(2.0)
    return t


def main():
    if len(sys.argv) != 5 or sys.argv[1] not in ("title", "garden"):
        print(__doc__, file=sys.stderr)
        return 2
    timeline = session(sys.argv[1], Layout(sys.argv[3], sys.argv[4]))
    with open(sys.argv[2], "w") as out:
        out.write("\n".join(timeline.lines(timeline.now, WINDOW)) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
