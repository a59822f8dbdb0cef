#!/usr/bin/env python3
"""Checks one playthrough run: check_run.py RUN_FOLDER --data DATA --art ART

The folder holds game.log (the program's log), exit_code, persistent.json, checks.json
(what make_input_log.py says the run's screenshots must show), shots_taken.txt (each
screenshot's name and the log's length when it was taken) and the screenshots as PNG.
Every failed check is printed; the exit code is 1 when any failed.

A screenshot is checked against the data the run played: a named object's picture
must be drawn where its position and scale put it (compared pixel by pixel with the
picture, at that place and not a little beside it), and a counter must read its value
in order from its glyph objects, each glyph told apart from the others of its sheet.
"""
import argparse
import json
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from layout import Layout  # noqa: E402
from pictures import read_png, shrink  # noqa: E402

# Each step's events, in the order they must come; the steps follow each other too.
WHOLE_STEPS = [
    ("splash skip", ["on_engine_start", "on_logo_orvane", "on_exit_logo", "on_interstitial_logo_loading",
                     "on_arrive_loading", "on_loading_finish", "on_exit_loading"]),
    ("title", ["on_arrive_title", "on_start_button", "on_exit_title"]),
    ("letter", ["on_arrive_letter", "on_letter_continue_button", "on_exit_letter"]),
    ("garden", ["on_reset_garden", "on_interstitial_letter_garden", "on_arrive_garden", "on_game_start"]),
    ("tutorial skipped in debug mode", ["on_debug_skip_tutorial_button"]),
    ("seed selected and sown", ["on_pumpkin_plant_inventory_button", "on_seed_select", "on_mirel_cast_sow",
                                "on_seed_plant"]),
    ("watering", ["on_water_button", "on_mirel_cast_rain", "on_cloud_appear", "on_rainfall"]),
    ("growing while fast-forwarded", ["on_plant_grow", "on_plant_mature"]),
    ("harvest", ["on_harvest_button", "on_mirel_cast_harvest", "on_plant_harvest", "on_seed_collect"]),
    ("mangosteen corners and their achievement", ["on_debug_mangosteen_button", "on_special_plants_appear",
                                                  "on_mangosteen_corners", "on_velk_appear"]),
    ("pause", ["on_pause_button", "on_game_pause"]),
    ("audio menu and slider", ["on_pause_menu_options_button", "on_audio_menu_open", "on_slider",
                               "on_audio_menu_back_button", "on_audio_menu_close"]),
    ("controls menu", ["on_pause_menu_controls_button", "on_controls_menu_open", "on_controls_menu_back_button",
                       "on_controls_menu_close"]),
    ("resume", ["on_pause_menu_resume_button", "on_game_resume"]),
    ("the days run out", ["on_game_stop", "on_interstitial_garden_ending", "on_arrive_ending"]),
    ("back to the title", ["on_end_menu_return", "on_exit_ending", "on_interstitial_ending_title", "on_arrive_title"]),
    ("credits from the title, skipped", ["on_title_credits_button", "on_interstitial_title_credits",
                                         "on_arrive_credits", "on_credits_skip_button",
                                         "on_interstitial_credits_title", "on_arrive_title"]),
    ("quit", ["on_confirm_quit", "on_confirm_quit_menu_open", "on_confirm_quit_yes", "on_engine_stop"]),
]
# The short run for the other screen shapes: into the garden, a pause, and out.
SHAPE_STEPS = [
    ("splash skip", ["on_engine_start", "on_exit_logo", "on_arrive_loading", "on_loading_finish"]),
    ("title", ["on_arrive_title", "on_start_button", "on_exit_title"]),
    ("letter", ["on_arrive_letter", "on_letter_continue_button", "on_exit_letter"]),
    ("garden", ["on_reset_garden", "on_arrive_garden", "on_game_start"]),
    ("tutorial skipped in debug mode", ["on_debug_skip_tutorial_button"]),
    ("pause by its button", ["on_pause_button", "on_game_pause"]),
    ("resume", ["on_pause_menu_resume_button", "on_game_resume"]),
    ("pause by esc, quit to the title", ["on_pause_button", "on_pause_menu_quit_button", "on_confirm_quit_yes",
                                         "on_arrive_title"]),
    ("quit", ["on_confirm_quit", "on_confirm_quit_yes", "on_engine_stop"]),
]
# The day cycle of the whole run runs beside its steps; its own order is checked apart.
DAYS = ["on_day_1", "on_night_1", "on_day_2", "on_night_2", "on_day_3", "on_night_3", "on_game_stop",
        "on_arrive_ending"]
# Events that must come exactly this often in the whole run.
COUNTS = {"on_velk_appear": 1, "on_game_start": 1, "on_arrive_ending": 1, "on_engine_stop": 1}
# Error lines that a fresh home and a machine without sound give by design.
EXPECTED_ERRORS = [re.compile(r"Attempted to read json from missing file: .*persistent\.json")]

# Pixels the editor's menu bar covers at the window's top in debug mode.
MENU_BAR = 22
# The phase of the day each event begins.
PHASES = {"on_reset_garden": "sunrise", "on_daylight": "day", "on_sunset": "sunset", "on_evening": "night",
          "on_sunrise": "sunrise"}


def is_light(rgb):
    return min(rgb) > 140 and sum(rgb) > 540


def is_blue(rgb):
    return rgb[2] > rgb[0] + 30


def is_coloured(rgb):
    return max(rgb) - min(rgb) > 50


def is_green(rgb):
    return rgb[1] > rgb[0] + 15 and rgb[1] > rgb[2]


def not_black(rgb):
    return sum(rgb) > 60


def probes(layout, name, shot):
    """Single pixels that must have a colour: (what, world point, test, what it should be)."""
    def near(obj, dx=0.0, dy=0.0):
        x, y = layout.position(obj)
        return x + dx, y + dy

    # The window's outermost columns, where a backdrop too narrow for the shape leaves black.
    edge = shot.window_width / shot.window_height / 2 - 0.005
    if name == "sides":
        return [("the %s edge %s" % (side, height), (sign * edge, y), not_black, "not black")
                for side, sign in (("left", -1), ("right", 1)) for height, y in (("high", 0.45), ("low", -0.45))]
    return {
        "title": [("the start button", near("start_button", -0.15), is_light, "light"),
                  ("the sky above the logo", (0.70, 0.45), is_blue, "blue")],
        "garden": [("the island's grass", (-0.10, 0.36), is_green, "green"),
                   ("the starfruit seed packet", near("starfruit_plant_inventory_button"), is_coloured, "coloured")],
        "ending": [("the ending panel", (0.0, -0.18), is_light, "light"),
                   ("the earned mangosteen sticker", near("mangosteen_sticker"), is_coloured, "coloured"),
                   ("the pumpkin sticker, not earned", near("pumpkin_sticker"), lambda rgb: not is_coloured(rgb), "grey")],
    }[name]


class Shot:
    """A screenshot of the window at the screen's top left, in world units."""

    def __init__(self, path, window):
        self.width, self.height, self.rows = read_png(path)
        self.window_width, self.window_height = window

    def pixel_of(self, x, y):
        return self.window_width / 2 + self.window_height * x, self.window_height / 2 - self.window_height * y

    def rgb(self, px, py):
        return self.rows[py][px][:3]

    def holds(self, px, py):
        return 0 <= px < min(self.width, self.window_width) and 0 <= py < min(self.height, self.window_height)


def distance(a, b):
    return abs(a[0] - b[0]) + abs(a[1] - b[1]) + abs(a[2] - b[2])


class Pictures:
    """The art's pictures, read once each."""

    def __init__(self, art):
        self.art, self.read = art, {}

    def frame(self, image, frame, columns, total):
        """The rows of the picture and the pixel rectangle of one frame (left, top, width, height)."""
        if image not in self.read:
            self.read[image] = read_png(os.path.join(self.art, image))
        width, height, rows = self.read[image]
        rows_of_frames = -(-total // columns)
        fw, fh = width / columns, height / rows_of_frames
        return rows, ((frame % columns) * fw, (frame // columns) * fh, fw, fh)


def screen_box(shot, box):
    """The pixels (left, top, width, height) a world box covers, rounded to whole pixels."""
    (x0, y0), (x1, y1) = shot.pixel_of(box[0], box[3]), shot.pixel_of(box[2], box[1])
    left, top = int(round(x0)), int(round(y0))
    return left, top, max(1, int(round(x1)) - left), max(1, int(round(y1)) - top)


def likeness(shot, cells, left, top, hidden):
    """The share of the picture's opaque cells (its outer ring left out: edges blend)
    whose screen pixel has about the picture's colour; None when no cell counts."""
    counted = alike = 0
    for j in range(1, len(cells) - 1):
        for i in range(1, len(cells[j]) - 1):
            r, g, b, a = cells[j][i]
            px, py = left + i, top + j
            if a < 0.95 or not shot.holds(px, py) or any(h[0] <= px < h[2] and h[1] <= py < h[3] for h in hidden):
                continue
            counted += 1
            alike += distance(shot.rgb(px, py), (r, g, b)) <= 90
    return alike / counted if counted else None


def check_drawn(shot, layout, pictures, name, debug, absent=()):
    """Whether the object's picture is drawn where the data puts it: a problem, or None.
    Objects that the run keeps hidden (and what lies under them) draw nothing over it."""
    image, frame, columns, total, size = layout.drawn(name)
    box = layout.box(name)
    left, top, width, height = screen_box(shot, box)
    if not (shot.holds(left, top) and shot.holds(left + width - 1, top + height - 1)):
        return "%s is placed at pixels %s, outside the %d x %d window" % (name, (left, top, width, height),
                                                                        shot.window_width, shot.window_height)
    rows, area = pictures.frame(image, frame, columns, total)
    cells = shrink(rows, area[0], area[1], area[2], area[3], width, height)
    # What its scene draws over it (its packets, counts and buttons) is not compared,
    # nor the editor's menu bar in debug mode.
    scene, depth = layout.objects[name]["scene"], layout.depth(name)
    hidden = [(0, 0, shot.window_width, MENU_BAR)] if debug else []
    for other in layout.in_scene(scene):
        if any(layout.descends(other, gone) for gone in absent):
            continue
        if other != name and layout.depth(other) > depth and layout.drawn(other):
            l, t, w, h = screen_box(shot, layout.box(other))
            hidden.append((l, t, l + w, t + h))
    here = likeness(shot, cells, left, top, hidden)
    if here is None:
        return "%s: no pixel of its picture is left to compare" % name
    # A picture drawn a little aside matches its own place worse.
    step_x, step_y = max(2, width // 5), max(2, height // 5)
    aside = [likeness(shot, cells, left + dx, top + dy, hidden)
             for dx, dy in ((step_x, 0), (-step_x, 0), (0, step_y), (0, -step_y))]
    best_aside = max(a for a in aside if a is not None) if any(a is not None for a in aside) else 0.0
    print("    %s: %.2f of its pixels alike where the data puts it, at most %.2f a fifth of its size aside"
          % (name, here, best_aside))
    if here < 0.75 or here < best_aside + 0.1:
        return ("%s is not drawn where the data puts it (pixels %s): %.2f of its pixels are alike there, %.2f a fifth "
                "of its size aside" % (name, (left, top, width, height), here, best_aside))
    return None


def read_counter(shot, layout, pictures, fonts, names):
    """The characters the glyph objects show from left to right on the screen (a blank
    as ""), each read by telling its glyph from the others of its sheet, and the least
    margin by which any glyph won (0 to 1)."""
    shown, least = [], 1.0
    for name in sorted(names, key=lambda glyph: layout.position(glyph)[0]):
        image, frame, columns, total, size = layout.drawn(name)
        left, top, width, height = screen_box(shot, layout.box(name))
        glyphs = {}
        for char, index in fonts[image].items():
            rows, area = pictures.frame(image, index, columns, total)
            glyphs[char] = shrink(rows, area[0], area[1], area[2], area[3], width, height)
        # What shows behind the glyph: the pixels that no glyph covers.
        behind = [shot.rgb(left + i, top + j) for j in range(height) for i in range(width)
                  if all(glyph[j][i][3] < 0.05 for glyph in glyphs.values())]
        behind = sorted(behind, key=sum)[len(behind) // 2] if behind else (0, 0, 0)
        scores = {}
        for char, cells in glyphs.items():
            total_distance = 0.0
            for j in range(height):
                for i in range(width):
                    r, g, b, a = cells[j][i]
                    expected = (a * r + (1 - a) * behind[0], a * g + (1 - a) * behind[1], a * b + (1 - a) * behind[2])
                    total_distance += distance(shot.rgb(left + i, top + j), expected)
            scores[char] = total_distance / (width * height)
        ranked = sorted(scores, key=scores.get)
        best, second = ranked[0], ranked[1]
        least = min(least, (scores[second] - scores[best]) / scores[second] if scores[second] else 0.0)
        shown.append(best)
    return shown, least


def fonts_of(data):
    with open(os.path.join(data, "engine", "systems", "text.json")) as f:
        return json.load(f)["data"]["fonts"]


def phase_at(events):
    phase = "before the garden"
    for name in events:
        phase = PHASES.get(name, phase)
    return phase


def events_of(log_lines):
    marker = "!- Event triggered: "
    return [line.split(marker, 1)[1].strip() for line in log_lines if marker in line]


def check_order(events, names, start):
    """The index after the last of names found in order from start, or the first missing name."""
    at = start
    for name in names:
        try:
            at = events.index(name, at) + 1
        except ValueError:
            return None, name
    return at, None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--data", required=True)
    parser.add_argument("--art", required=True)
    args = parser.parse_args()
    failures = []

    def fail(text):
        failures.append(text)
        print("FAIL: " + text)

    with open(os.path.join(args.folder, "checks.json")) as f:
        checks = json.load(f)
    whole = checks["script"] == "whole"
    log_path = os.path.join(args.folder, "game.log")
    lines = open(log_path, errors="replace").read().splitlines() if os.path.exists(log_path) else []
    if not lines:
        fail("the game wrote no log")
    events = events_of(lines)

    at = 0
    for step, names in (WHOLE_STEPS if whole else SHAPE_STEPS):
        found, missing = check_order(events, names, at)
        if found is None:
            fail("step '%s': %s does not follow the earlier steps" % (step, missing))
        else:
            print("ok: " + step)
            at = found
    if whole:
        found, missing = check_order(events, DAYS, 0)
        if found is None:
            fail("the day cycle: %s does not come in its order" % missing)
        for name, count in COUNTS.items():
            if events.count(name) != count:
                fail("%s came %d times, not %d" % (name, events.count(name), count))

    for line in lines:
        if "[   error]" in line or "[critical]" in line:
            if not any(pattern.search(line) for pattern in EXPECTED_ERRORS):
                fail("the log holds an error: " + line.strip())

    code_path = os.path.join(args.folder, "exit_code")
    code = open(code_path).read().strip() if os.path.exists(code_path) else "none"
    if code != "0":
        fail("the game's exit code is %s, not 0" % code)

    if whole:
        persistent_path = os.path.join(args.folder, "persistent.json")
        try:
            stored = json.load(open(persistent_path))
            master = float(stored.get("CVAS_volume_master", "nan"))
            # Dragged from 80 to about the middle of the track.
            if not 40.0 <= master <= 65.0:
                fail("persistent.json holds a master volume of %s, not the dragged value" % master)
            else:
                print("ok: the dragged master volume (%s) was kept" % master)
        except (OSError, ValueError) as error:
            fail("persistent.json does not read: %s" % error)

    layout = Layout(args.data, args.art)
    pictures = Pictures(args.art)
    fonts = fonts_of(args.data)
    taken = {}
    taken_path = os.path.join(args.folder, "shots_taken.txt")
    if os.path.exists(taken_path):
        for line in open(taken_path).read().splitlines():
            name, length = line.split()
            taken[name] = int(length)
    for planned in checks["shots"]:
        shot_name = planned["name"]
        if shot_name not in taken:
            fail("screenshot %s was not taken (its event %s never showed)" % (shot_name, planned["event"]))
            continue
        try:
            shot = Shot(os.path.join(args.folder, shot_name + ".png"), checks["window"])
        except (OSError, ValueError) as error:
            fail("screenshot %s does not read: %s" % (shot_name, error))
            continue
        print("screenshot %s:" % shot_name)
        before = events_of(lines[:taken[shot_name]])
        if "phase" in planned:
            phase = phase_at(before)
            if phase != planned["phase"]:
                fail("screenshot %s was taken at %s, not at %s as the script plans" % (shot_name, phase, planned["phase"]))
        for what, (x, y), test, wanted in (probes(layout, planned["probes"], shot) if "probes" in planned else []):
            px, py = (int(round(v)) for v in shot.pixel_of(x, y))
            if not shot.holds(px, py):
                fail("screenshot %s is too small for %s" % (shot_name, what))
            elif test(shot.rgb(px, py)):
                print("ok: %s shows %s" % (shot_name, what))
            else:
                fail("screenshot %s: %s at %s is %s, not %s" % (shot_name, what, (px, py), shot.rgb(px, py), wanted))
        absent = planned.get("absent", [])
        for name in planned.get("drawn", []):
            problem = check_drawn(shot, layout, pictures, name, planned.get("debug", False), absent)
            if problem:
                fail("screenshot %s: %s" % (shot_name, problem))
            else:
                print("ok: %s shows %s where the data puts it" % (shot_name, name))
        if "counter" in planned:
            shown, margin = read_counter(shot, layout, pictures, fonts, planned["counter"])
            # A right-aligned row: the value's last digit on the rightmost glyph.
            value = str(planned["value"])
            wanted = [""] * (len(planned["counter"]) - len(value)) + list(value)
            reads = "".join(c or "_" for c in shown)
            if shown != wanted or margin < 0.15:
                fail("screenshot %s: the counter reads '%s' from left to right (each glyph told apart by at least "
                     "%.2f), not '%s'" % (shot_name, reads, margin, "".join(c or "_" for c in wanted)))
            else:
                print("ok: %s: the counter reads %s from left to right (each glyph told apart by at least %.2f)"
                      % (shot_name, reads, margin))

    print("playthrough: %s" % ("passed" if not failures else "%d checks failed" % len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
