#!/usr/bin/env python3
"""Writes the input log of a scripted playthrough: a whole game played by the engine's
playback mode, from the splash logos to the quit, or with --shape a short one that
enters the garden, pauses and quits, for a screen of another shape.

The log holds one record per line, as the engine records them: "F<frame> <step>" ends a
frame, "B<button> <state>" a button change, "A<axis> <x> <y>" a cursor move and
"W<left> <top> <width> <height>" the window's place. Cursor positions are world units
(the window is 1 unit high, y up, (0, 0) the centre), the same values the window turns
its pixels into before it records them.

Where the player clicks comes from the data the run plays (--data), so a button that
moves is followed. The timeline is in game seconds, in frames of FRAME_STEP.

Besides the log: --steps writes each step's start time, --shots the screenshots the
run takes (name, the event whose appearance in the log triggers it, the wait in
seconds) and --checks what each screenshot must show (JSON, for check_run.py).

Usage: make_input_log.py OUTPUT --data DATA --art ART [--shape] [--window W H]
                         [--steps FILE] [--shots FILE] [--checks FILE]
"""
import argparse
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from layout import Layout  # noqa: E402

# The longest step the engine takes unclamped: fewer frames make the run quicker.
FRAME_STEP = 0.033

# The engine's button numbering (utility/enums.hpp), only the buttons played here.
BUTTONS = {
    "mouse_left": 1, "mouse_right": 2,
    "H": 4 + ord("H") - ord("A"), "W": 4 + ord("W") - ord("A"),
    "1": 31, "2": 32, "3": 33, "4": 34,
    "esc": 40, "tab": 41, "spacebar": 54,
    "up_arrow": 72, "left_arrow": 73, "down_arrow": 74, "right_arrow": 75,
    "f2": 77, "f3": 78, "f9": 84, "f10": 85,
}
PRESSED, RELEASED = 0, 2
# A small window keeps software rendering quick; check_run.py reads its pixels.
WINDOW = (640, 360)
CURSOR_AXIS = 1

# Buttons clicked by name: each at the position its scene object has in the data.
BUTTON_NAMES = ["start_button", "title_credits_button", "title_quit_button", "letter_continue_button",
                "pumpkin_plant_inventory_button", "water_button", "harvest_button", "pause_button",
                "pause_menu_resume_button", "pause_menu_options_button", "pause_menu_controls_button",
                "pause_menu_quit_button", "audio_menu_back_button", "confirm_quit_yes", "end_menu_return",
                "debug_skip_tutorial_button", "debug_water_all_button", "debug_harvest_button",
                "debug_mangosteen_button"]


def places(layout):
    found = {name: layout.position(name) for name in BUTTON_NAMES}
    # The knob of the master volume at its starting value of 0.8.
    found["master_slider"] = layout.slider_knob("master_slider", 0.8)
    # The east quadrant holds columns 3-4 and rows 0-1; the tutorial sows (4, 0) and (3, 1).
    found["east_free_tile"] = layout.tile_centre(3, 0)
    # Out of the way of everything a screenshot looks at.
    found["off_screen_corner"] = (-0.85, -0.48)
    return found


class Timeline:
    """Input at game times; frames are written up to the last one."""

    def __init__(self, places):
        self.places = places
        self.events = []  # (time, order, record)
        self.steps = []   # (time, name): what the playthrough expects around then
        self.shots = []   # what the screenshots are and must show, in the order they are taken
        self.order = 0
        self.now = 0.0

    def at(self, time):
        self.now = time
        return self

    def wait(self, seconds):
        self.now += seconds
        return self

    def record(self, text, time=None):
        self.order += 1
        self.events.append((self.now if time is None else time, self.order, text))

    def step(self, name):
        self.steps.append((self.now, name))

    def shot(self, name, event, wait, **checks):
        """A screenshot taken `wait` seconds after `event` first shows in the log after the
        previous screenshot, with what it must show (see check_run.py); debug=True when
        the debug mode's menu bar covers the window's top."""
        self.shots.append(dict(name=name, event=event, wait=wait, **checks))

    def move(self, place):
        x, y = self.places[place] if isinstance(place, str) else place
        self.record("A%d %.4f %.4f" % (CURSOR_AXIS, x, y))
        self.wait(0.1)

    def press(self, button):
        self.record("B%d %d" % (BUTTONS[button], PRESSED))

    def release(self, button):
        self.record("B%d %d" % (BUTTONS[button], RELEASED))

    def tap(self, button, hold=0.1):
        self.press(button)
        self.wait(hold)
        self.release(button)
        self.wait(0.1)

    def click(self, place, button="mouse_left"):
        self.move(place)
        self.tap(button)

    def drag(self, start, end, steps=10):
        self.move(start)
        self.press("mouse_left")
        self.wait(0.1)
        (x0, y0), (x1, y1) = start, end
        for i in range(1, steps + 1):
            self.move((x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps))
        self.release("mouse_left")
        self.wait(0.1)

    def lines(self, end_time, window):
        frames = int(round(end_time / FRAME_STEP)) + 1
        pending = sorted(self.events)
        out = ["W0 0 %d %d" % window]
        index = 0
        for frame in range(frames):
            frame_time = frame * FRAME_STEP
            while index < len(pending) and pending[index][0] <= frame_time + 1e-9:
                out.append(pending[index][2])
                index += 1
            out.append("F%d %.6f" % (frame, FRAME_STEP))
        return out


def enter_garden(t):
    """From the start to a running garden: skip the logos, start, read the letter."""
    # Splash: skip the logos; the textures load and the camera pans to the title.
    t.at(1.0).step("splash")
    t.tap("spacebar")
    t.at(16.0).step("title")
    t.click("start_button")
    # The letter arrives after the title fades (2 s) and slides (2 s).
    t.wait(6.0).step("letter")
    t.click("letter_continue_button")
    # The garden arrives 4 s later; the game starts 1 s after; Mirel walks to the east.
    t.wait(9.0).step("garden")


def skip_tutorial(t):
    """Debug mode (f9 then f10), then the tutorial is skipped so the seeds show."""
    t.tap("f9")
    t.tap("f10")
    t.wait(0.3)
    t.click("debug_skip_tutorial_button")


def quit_from_title(t):
    t.click("title_quit_button")
    t.wait(3.0)
    t.click("confirm_quit_yes")
    t.wait(3.0)


# What the garden's screenshots compare with the data: the pictures a player needs.
GARDEN_OBJECTS = ["pause_button", "inventory"]
GEMS = ["gems_count_0", "gems_count_1", "gems_count_2", "gems_count_3"]


def playthrough(layout):
    t = Timeline(places(layout))
    prices = {name: layout.archetypes[name + "_plant"]["sell_price"] for name in ("pumpkin", "mangosteen")}
    t.shot("title", "on_arrive_title", 0.3, probes="title")
    enter_garden(t)
    skip_tutorial(t)
    t.wait(1.5).step("sow")
    t.click("pumpkin_plant_inventory_button")
    t.wait(0.3)
    t.click("east_free_tile")
    t.wait(1.5).step("water")
    t.tap("W")
    t.wait(3.0).step("grow")
    t.shot("garden", "on_plant_grow", 0.2, probes="garden", drawn=GARDEN_OBJECTS, debug=True)
    # Fast-forward: each second of tab is 100 game seconds.
    t.press("tab")
    t.wait(0.8)
    t.release("tab")
    t.wait(1.0).step("harvest")
    # The harvest button casts; a ripe tile clicked is harvested.
    t.tap("H")
    t.wait(1.5)
    t.click("east_free_tile")
    t.wait(1.5)
    # The rest of the tutorial's pumpkins are watered, grown and harvested, so the
    # corners are free for the pattern.
    t.click("debug_water_all_button")
    t.press("tab")
    t.wait(0.8)
    t.release("tab")
    t.wait(0.5)
    t.click("debug_harvest_button")
    t.wait(3.0).step("special")
    # Four pumpkins harvested (the one sown, the tutorial's three): the gem counter shows
    # two different digits, and stands still until the mangosteens are harvested: read
    # at dusk, then at night.
    pumpkins = 4 * prices["pumpkin"]
    t.shot("gems", "on_debug_mangosteen_button", 0.0, counter=GEMS, value=pumpkins, phase="sunset", debug=True)
    t.shot("night", "on_evening", 0.0, counter=GEMS, value=pumpkins, phase="night", debug=True)
    # The mangosteen corners: sown and watered by the cheat, grown, kept wet, harvested.
    t.click("debug_mangosteen_button")
    t.wait(2.0)
    t.press("tab")
    t.wait(0.3)
    t.release("tab")
    t.click("debug_water_all_button")
    t.press("tab")
    t.wait(0.5)
    t.release("tab")
    t.wait(0.5)
    t.click("debug_harvest_button")
    t.wait(5.0).step("pause")
    t.click("pause_button")
    t.wait(3.0).step("audio")
    t.click("pause_menu_options_button")
    t.wait(3.0)
    x, y = t.places["master_slider"]
    # To the middle of the track: a value of 0.5.
    t.drag((x, y), (x - 0.09, y))
    t.wait(1.0)
    t.click("audio_menu_back_button")
    t.wait(3.0).step("controls")
    t.click("pause_menu_controls_button")
    t.wait(3.0)
    # Its back button answers esc.
    t.tap("esc")
    t.wait(3.0).step("resume")
    t.click("pause_menu_resume_button")
    # The four mangosteens sold too, read in the next daylight (the days run out below).
    t.shot("day", "on_daylight", 0.0, counter=GEMS, value=pumpkins + 4 * prices["mangosteen"], phase="day", debug=True)
    t.wait(3.0).step("ending")
    # The days run out: what is left of the twelve cycles (840 game seconds in all)
    # passes in a few seconds of tab.
    t.move("off_screen_corner")
    t.press("tab")
    t.wait(12.0)
    t.release("tab")
    t.shot("ending", "on_arrive_ending", 1.0, probes="ending")
    t.wait(14.0).step("return")
    t.click("end_menu_return")
    t.wait(10.0).step("credits")
    t.click("title_credits_button")
    # The roll is skipped with esc once the credits have arrived.
    t.wait(8.0)
    t.tap("esc")
    t.wait(8.0).step("quit")
    quit_from_title(t)
    return t


def shape_playthrough(layout):
    """Into the garden, its first step and its controls shown, a pause, and out."""
    t = Timeline(places(layout))
    enter_garden(t)
    # The tutorial's first garden: its hint shows where the inventory will be (which
    # would cover it, but stays hidden with the water button until the harvests).
    t.shot("tutorial", "on_game_start", 1.0, drawn=["tutorial_hint", "pause_button"], absent=["inventory", "water_button"])
    skip_tutorial(t)
    t.shot("garden", "on_debug_skip_tutorial_button", 1.0, drawn=GARDEN_OBJECTS, probes="sides", debug=True)
    t.wait(2.0).step("pause")
    t.click("pause_button")
    t.wait(2.0).step("resume")
    t.click("pause_menu_resume_button")
    t.wait(2.0).step("quit")
    t.tap("esc")
    t.wait(2.0)
    t.click("pause_menu_quit_button")
    t.wait(2.0)
    t.click("confirm_quit_yes")
    # Back on the title after its 3 s exit and 3 s arrival.
    t.wait(9.0)
    quit_from_title(t)
    return t


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("output")
    parser.add_argument("--data", required=True, help="the data folder the run plays")
    parser.add_argument("--art", required=True, help="the art folder the run shows")
    parser.add_argument("--shape", action="store_true", help="the short run for a screen of another shape")
    parser.add_argument("--window", type=int, nargs=2, default=WINDOW, metavar=("WIDTH", "HEIGHT"))
    parser.add_argument("--steps", help="also write each step's start time (game seconds)")
    parser.add_argument("--shots", help="also write the screenshots to take: name, event, wait")
    parser.add_argument("--checks", help="also write what each screenshot must show (JSON)")
    args = parser.parse_args()
    layout = Layout(args.data, args.art)
    timeline = shape_playthrough(layout) if args.shape else playthrough(layout)
    with open(args.output, "w") as out:
        out.write("\n".join(timeline.lines(timeline.now, tuple(args.window))) + "\n")
    if args.steps:
        with open(args.steps, "w") as out:
            for time, name in timeline.steps:
                out.write("%s %.3f\n" % (name, time))
    if args.shots:
        with open(args.shots, "w") as out:
            for shot in timeline.shots:
                out.write("%s %s %s\n" % (shot["name"], shot["event"], shot["wait"]))
    if args.checks:
        with open(args.checks, "w") as out:
            json.dump({"window": list(args.window), "script": "shape" if args.shape else "whole",
                       "shots": timeline.shots}, out, indent=1)
    return 0


if __name__ == "__main__":
    sys.exit(main())
