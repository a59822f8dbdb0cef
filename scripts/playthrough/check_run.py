#!/usr/bin/env python3
"""Checks one playthrough run: check_run.py RUN_FOLDER [--shots yes|no]

The folder holds game.log (the program's log), exit_code, persistent.json and, with
--shots yes, the screenshots title.png, garden.png and ending.png. Every failed check
is printed; the exit code is 1 when any failed.
"""
import argparse
import json
import os
import re
import struct
import sys
import zlib

# Each step's events, in the order they must come; the steps follow each other too.
STEPS = [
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
# The day cycle runs beside the steps above; its own order is checked apart.
DAYS = ["on_day_1", "on_night_1", "on_day_2", "on_night_2", "on_day_3", "on_night_3", "on_game_stop",
        "on_arrive_ending"]
# Events that must come exactly this often in the whole run.
COUNTS = {"on_velk_appear": 1, "on_game_start": 1, "on_arrive_ending": 1, "on_engine_stop": 1}
# Error lines that a fresh home and a machine without sound give by design.
EXPECTED_ERRORS = [re.compile(r"Attempted to read json from missing file: .*persistent\.json")]

# Screenshots: the window (640 x 360 at the screen's top left) in world units, and
# what must show there. A world point (x, y) is pixel (320 + 360 x, 180 - 360 y).
WINDOW_HEIGHT = 360
WINDOW_WIDTH = 640


def pixel_of(x, y):
    return int(round(WINDOW_WIDTH / 2 + WINDOW_HEIGHT * x)), int(round(WINDOW_HEIGHT / 2 - WINDOW_HEIGHT * y))


def is_light(rgb):
    return min(rgb) > 140 and sum(rgb) > 540


def is_blue(rgb):
    return rgb[2] > rgb[0] + 30


def is_coloured(rgb):
    return max(rgb) - min(rgb) > 50


def is_green(rgb):
    return rgb[1] > rgb[0] + 15 and rgb[1] > rgb[2]


SHOTS = {
    "title": [("the start button", (-0.15, -0.10), is_light, "light"),
              ("the sky above the logo", (0.70, 0.45), is_blue, "blue")],
    "garden": [("the inventory panel", (-0.14, -0.43), is_light, "light"),
               ("the island's grass", (-0.10, 0.36), is_green, "green"),
               ("the starfruit seed packet", (-0.07, -0.39), is_coloured, "coloured")],
    "ending": [("the ending panel", (0.0, -0.18), is_light, "light"),
               ("the earned mangosteen sticker", (0.24, 0.02), is_coloured, "coloured"),
               ("the pumpkin sticker, not earned", (-0.48, 0.02), lambda rgb: not is_coloured(rgb), "grey")],
}


def read_png(path):
    """Width, height and rows of RGB triples of an 8-bit, non-interlaced PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, palette = 8, b"", None
    width = height = depth = colour = interlace = None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}.get(colour)
    if depth != 8 or interlace != 0 or channels is None:
        raise ValueError("unsupported PNG (depth %s, colour type %s)" % (depth, colour))
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous, pos = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[pos], bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        previous = line
        if colour == 3:
            rows.append([palette[v] for v in line])
        elif colour in (0, 4):
            rows.append([(line[i], line[i], line[i]) for i in range(0, stride, channels)])
        else:
            rows.append([tuple(line[i:i + 3]) for i in range(0, stride, channels)])
    return width, height, rows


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
    parser.add_argument("--shots", default="yes")
    args = parser.parse_args()
    failures = []

    def fail(text):
        failures.append(text)
        print("FAIL: " + text)

    log_path = os.path.join(args.folder, "game.log")
    lines = open(log_path, errors="replace").read().splitlines() if os.path.exists(log_path) else []
    if not lines:
        fail("the game wrote no log")
    events = events_of(lines)

    at = 0
    for step, names in STEPS:
        found, missing = check_order(events, names, at)
        if found is None:
            fail("step '%s': %s does not follow the earlier steps" % (step, missing))
        else:
            print("ok: " + step)
            at = found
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

    if args.shots == "yes":
        for shot, checks in SHOTS.items():
            path = os.path.join(args.folder, shot + ".png")
            try:
                width, height, rows = read_png(path)
            except (OSError, ValueError, zlib.error) as error:
                fail("screenshot %s does not read: %s" % (shot, error))
                continue
            for what, (x, y), test, wanted in checks:
                px, py = pixel_of(x, y)
                if not (0 <= px < width and 0 <= py < height):
                    fail("screenshot %s is too small for %s" % (shot, what))
                    continue
                rgb = rows[py][px]
                if test(rgb):
                    print("ok: %s shows %s" % (shot, what))
                else:
                    fail("screenshot %s: %s at %s is %s, not %s" % (shot, what, (px, py), rgb, wanted))
    else:
        print("note: no screenshots (ImageMagick's import is missing); pixels not checked")

    print("playthrough: %s" % ("passed" if not failures else "%d checks failed" % len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
