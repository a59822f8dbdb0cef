#!/usr/bin/env python3
"""Writes the input log of the scripted playthrough: a whole game played by the engine's
playback mode, from the splash logos to the quit.

The log holds one record per line, as the engine records them: "F<frame> <step>" ends a
frame, "B<button> <state>" a button change, "A<axis> <x> <y>" a cursor move and
"W<left> <top> <width> <height>" the window's place. Cursor positions are world units
(the window is 1 unit high, y up, (0, 0) the centre), the same values the window turns
its pixels into before it records them.

Positions here follow the shipped scene objects; when the data moves a button, this is
the one place to update. The timeline is in game seconds, in frames of FRAME_STEP.

Usage: make_input_log.py OUTPUT [--steps FILE]
"""
import argparse
import sys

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

# Where the player clicks, from the shipped scenes (world units).
PLACES = {
    "start_button": (0.0, -0.10),
    "title_credits_button": (0.0, -0.23),
    "title_quit_button": (0.0, -0.36),
    "letter_continue_button": (0.56, -0.40),
    "pumpkin_seed": (-0.21, -0.39),
    "water_button": (0.58, -0.39),
    "harvest_button": (0.76, -0.39),
    "pause_button": (0.82, 0.43),
    "pause_menu_resume_button": (0.0, 0.19),
    "pause_menu_options_button": (0.0, 0.07),
    "pause_menu_controls_button": (0.0, -0.05),
    "audio_menu_back_button": (0.17, -0.27),
    # The knob of the master volume at its starting value of 0.8: the middle of its
    # track (0.12) plus 0.6 of its half travel of 0.15.
    "master_slider": (0.21, 0.17),
    "confirm_quit_yes": (-0.14, -0.09),
    "end_menu_return": (0.0, -0.30),
    "debug_skip_tutorial_button": (-0.74, 0.17),
    "debug_water_all_button": (-0.74, 0.105),
    "debug_harvest_button": (-0.74, -0.025),
    "debug_mangosteen_button": (-0.74, -0.155),
    "off_screen_corner": (-0.85, -0.48),
}


def tile_centre(column, row):
    """The middle of a garden tile's diamond: the tile stands at its top corner."""
    return (0.09 * (column - row), 0.30 - 0.045 * (column + row) - 0.045)


# The east quadrant holds columns 3-4 and rows 0-1; the tutorial sows (4, 0) and (3, 1).
PLACES["east_free_tile"] = tile_centre(3, 0)


class Timeline:
    """Input at game times; frames are written up to the last one."""

    def __init__(self):
        self.events = []  # (time, order, record)
        self.steps = []   # (time, name): what the playthrough expects around then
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

    def move(self, place):
        x, y = PLACES[place] if isinstance(place, str) else place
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

    def lines(self, end_time):
        frames = int(round(end_time / FRAME_STEP)) + 1
        pending = sorted(self.events)
        out = ["W0 0 %d %d" % WINDOW]
        index = 0
        for frame in range(frames):
            frame_time = frame * FRAME_STEP
            while index < len(pending) and pending[index][0] <= frame_time + 1e-9:
                out.append(pending[index][2])
                index += 1
            out.append("F%d %.6f" % (frame, FRAME_STEP))
        return out


def playthrough():
    t = Timeline()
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
    # Debug mode (f9 then f10), then the tutorial is skipped so the seeds show.
    t.tap("f9")
    t.tap("f10")
    t.wait(0.3)
    t.click("debug_skip_tutorial_button")
    t.wait(1.5).step("sow")
    t.click("pumpkin_seed")
    t.wait(0.3)
    t.click("east_free_tile")
    t.wait(1.5).step("water")
    t.tap("W")
    t.wait(3.0).step("grow")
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
    x, y = PLACES["master_slider"]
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
    t.wait(3.0).step("ending")
    # The days run out: what is left of the twelve cycles (840 game seconds in all)
    # passes in a few seconds of tab.
    t.move("off_screen_corner")
    t.press("tab")
    t.wait(12.0)
    t.release("tab")
    t.wait(14.0).step("return")
    t.click("end_menu_return")
    t.wait(10.0).step("credits")
    t.click("title_credits_button")
    # The roll is skipped with esc once the credits have arrived.
    t.wait(8.0)
    t.tap("esc")
    t.wait(8.0).step("quit")
    t.click("title_quit_button")
    t.wait(3.0)
    t.click("confirm_quit_yes")
    t.wait(3.0)
    return t


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("output")
    parser.add_argument("--steps", help="also write each step's start time (game seconds)")
    args = parser.parse_args()
    timeline = playthrough()
    with open(args.output, "w") as out:
        out.write("\n".join(timeline.lines(timeline.now)) + "\n")
    if args.steps:
        with open(args.steps, "w") as out:
            for time, name in timeline.steps:
                out.write("%s %.3f\n" % (name, time))
    return 0


if __name__ == "__main__":
    sys.exit(main())
