"""Where the shipped data puts the game's objects, and how big the renderer draws them.

Read from the data folder as files: every scene object by name, its components with
what their archetype gives (the component archetype named by "inherit", else the one
named like the type). A picture's world size follows the renderer's rule: its height
is the scale's y, its width keeps the picture's proportions and follows the scale's x;
a sheet's frame is its picture split into rows of "frame_columns" frames.

World units: the window is 1 unit high, y up, (0, 0) its centre.
"""
import glob
import json
import math
import os
import struct


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[1:4] != b"PNG":
        raise ValueError("%s is not a PNG" % path)
    return struct.unpack(">II", head[16:24])


class Layout:
    def __init__(self, data, art):
        self.data, self.art = data, art
        self.objects = {}
        for path in sorted(glob.glob(os.path.join(data, "engine", "scenes", "*", "*.json"))):
            with open(path) as f:
                entry = json.load(f)
            entry["scene"] = os.path.basename(os.path.dirname(path))
            self.objects[entry.get("name", "")] = entry
        self.archetypes = {}
        for path in glob.glob(os.path.join(data, "*", "archetypes", "component", "*.json")):
            with open(path) as f:
                entry = json.load(f)
            self.archetypes[entry.get("archetype", "")] = entry.get("data", {})

    def component(self, name, kind):
        """The object's component of that type with its archetype's values under it, or None."""
        components = self.objects[name]["data"].get("components", {})
        if kind not in components:
            return None
        own = components[kind]
        merged = dict(self.archetypes.get(own.get("inherit") or kind, {}))
        merged.update(own.get("data", {}))
        return merged

    def position(self, name):
        transform = self.component(name, "transform") or {}
        at = transform.get("position", {})
        return at.get("x", 0.0), at.get("y", 0.0)

    def drawn(self, name):
        """What the object shows: (image, frame, columns, total frames, (width, height) in world units)."""
        sprite = self.component(name, "sprite")
        if sprite and sprite.get("is_visible"):
            width, height = png_size(os.path.join(self.art, sprite["image_file"]))
            scale = sprite.get("scale", {})
            sx, sy = (scale, scale) if not isinstance(scale, dict) else (scale.get("x", 0.0), scale.get("y", 0.0))
            return sprite["image_file"], 0, 1, 1, (abs(sx) * width / height, sy)
        sheet = self.component(name, "spritesheet")
        if sheet and sheet.get("is_visible"):
            width, height = png_size(os.path.join(self.art, sheet["image_file"]))
            columns = max(sheet.get("frame_columns", 1), 1)
            total = max(sheet.get("total_frames", 1), 1)
            rows = math.ceil(total / columns)
            fw, fh = width / columns, height / rows
            s = sheet.get("scale", 0.0)
            return sheet["image_file"], sheet.get("start_frame", 0), columns, total, (s * fw / fh, s)
        return None

    def box(self, name):
        """(left, bottom, right, top) of the object's picture."""
        image, frame, columns, total, (w, h) = self.drawn(name)
        x, y = self.position(name)
        return x - w / 2, y - h / 2, x + w / 2, y + h / 2

    def depth(self, name):
        for kind in ("sprite", "spritesheet"):
            part = self.component(name, kind)
            if part:
                return part.get("depth_offset", 0)
        return 0

    def descends(self, name, ancestor):
        """Whether the object is the ancestor or lies under it."""
        while name:
            if name == ancestor:
                return True
            name = self.objects.get(name, {}).get("data", {}).get("parent", "")
        return False

    def in_scene(self, scene):
        return [name for name, entry in self.objects.items() if entry["scene"] == scene]

    def tile_centre(self, column, row):
        """The middle of a garden tile's diamond: a tile stands at its top corner."""
        garden = self.component("center_grid", "garden")
        ox, oy = garden["offset"]["x"], garden["offset"]["y"]
        sx, sy = garden["spread"]["x"], garden["spread"]["y"]
        return ox + sx * (column - row), oy - sy * (column + row) - sy

    def slider_knob(self, name, value):
        """Where a slider's knob stands at a value from 0 to 1: its travel spans the range both ways."""
        x, y = self.position(name)
        reach = self.component(name, "slider")["range"]["x"]
        return x + (2.0 * value - 1.0) * reach, y
