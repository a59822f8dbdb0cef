"""The list of every picture: its path under art/, how to draw it and what the data
author needs to know about it (sheet layout, suggested scale, place and frame time)."""

PICTURES = []


def picture(path, group, scale=None, position=None, frames=None, columns=None, duration=None,
            depth=None, note=None, hover=False, world=None):
    """Registers a drawing function.

    scale: the suggested sprite "scale" (y is the drawn height in world units; for a
    sheet one number, the frame height). position: a suggested place. frames/columns:
    sprite-sheet layout. duration: suggested seconds per frame. hover: the function
    takes hover=True/False and also makes PATH_hover.png."""
    def wrap(fn):
        variants = [(path, False)]
        if hover:
            variants.append((path.replace('.png', '_hover.png'), True))
        for p, h in variants:
            PICTURES.append(dict(path=p, group=group, draw=(lambda fn=fn, h=h: fn(hover=h)) if hover else fn,
                                 scale=scale, position=position, frames=frames, columns=columns,
                                 duration=duration, depth=depth, note=note, hover_of=(path if h else None),
                                 hover=(path.replace('.png', '_hover.png') if (hover and not h) else None),
                                 world=world))
        return fn
    return wrap
