"""Pictures for the playthrough, with the standard library only: PNG reading and
writing, the X server's framebuffer file (XWD, as Xvfb -fbdir keeps it) turned into a
PNG, and a picture shrunk to the pixels it covers on screen.

Pixels are (r, g, b, a) tuples, rows from the top."""
import math
import struct
import sys
import zlib


def read_png(path):
    """Width, height and rows of RGBA pixels of an 8-bit, non-interlaced PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, palette, transparency = 8, b"", None, None
    width = height = depth = colour = interlace = None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"tRNS":
            transparency = body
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
        for i in range(stride if kind else 0):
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
            alphas = transparency or b""
            rows.append([palette[v] + ((alphas[v] if v < len(alphas) else 255),) for v in line])
        elif colour == 0:
            rows.append([(v, v, v, 255) for v in line])
        elif colour == 4:
            rows.append([(line[i], line[i], line[i], line[i + 1]) for i in range(0, stride, 2)])
        elif colour == 2:
            rows.append([tuple(line[i:i + 3]) + (255,) for i in range(0, stride, 3)])
        else:
            rows.append([tuple(line[i:i + 4]) for i in range(0, stride, 4)])
    return width, height, rows


def write_png(path, width, height, rgb_rows):
    """An RGB PNG from rows of bytes (r, g, b for each pixel)."""
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + bytes(row) for row in rgb_rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def xwd_to_png(source, target):
    """The screen Xvfb keeps in its -fbdir file (XWD, 24 bits in 32) as an RGB PNG."""
    with open(source, "rb") as f:
        data = f.read()
    header = struct.unpack(">25I", data[:100])
    size, width, height, bits, stride, colours = header[0], header[4], header[5], header[11], header[12], header[19]
    if bits != 32:
        raise ValueError("%s: %d bits per pixel, not 32" % (source, bits))
    least_first = header[7] == 0
    start = size + colours * 12
    rows = []
    for y in range(height):
        line = data[start + y * stride:start + y * stride + width * 4]
        out = bytearray(width * 3)
        if least_first:
            out[0::3], out[1::3], out[2::3] = line[2::4], line[1::4], line[0::4]
        else:
            out[0::3], out[1::3], out[2::3] = line[1::4], line[2::4], line[3::4]
        rows.append(out)
    write_png(target, width, height, rows)


def shrink(rows, left, top, width, height, out_width, out_height):
    """The region of a picture averaged into out_width x out_height cells, colours
    weighted by their opacity: what a picture looks like drawn that small."""
    cells = []
    for cy in range(out_height):
        y0, y1 = top + height * cy / out_height, top + height * (cy + 1) / out_height
        line = []
        for cx in range(out_width):
            x0, x1 = left + width * cx / out_width, left + width * (cx + 1) / out_width
            r = g = b = a = n = 0
            for y in range(int(y0), max(int(y0) + 1, int(math.ceil(y1)))):
                for x in range(int(x0), max(int(x0) + 1, int(math.ceil(x1)))):
                    pr, pg, pb, pa = rows[y][x]
                    r, g, b, a, n = r + pr * pa, g + pg * pa, b + pb * pa, a + pa, n + 1
            line.append((r / a, g / a, b / a, a / n / 255.0) if a else (0.0, 0.0, 0.0, 0.0))
        cells.append(line)
    return cells


if __name__ == "__main__":
    xwd_to_png(sys.argv[1], sys.argv[2])
