#!/usr/bin/env python3
"""Writes src/res/quenmo.ico: a green clock face on black with two hands, one
design drawn at every size Windows asks an icon for (16, 20, 24, 32, 40, 48, 64
and 256 pixels), each in 32-bit colour with an alpha channel. The 256-pixel
image is stored PNG-compressed, as Windows Vista and later (and Wine) read it;
the others as bitmaps with their AND masks. The same bytes come out of every
run. Run it again only to change the picture."""
import math, struct, sys, zlib

SIZES = [16, 20, 24, 32, 40, 48, 64, 256]
PNG_FROM = 256  # sizes from here on are stored as PNG

GREEN, DARK, BLACK, WHITE = (0, 255, 0), (0, 128, 0), (0, 0, 0), (255, 255, 255)

# The design in the units of its 16-pixel drawing: the face's centre is the
# middle of the square, the hands are two units wide.
RIM_OUTER, RIM_INNER, FACE = 7.6, 6.4, 6.0  # radii: green rim, dark ring, black face
MINUTE_TIP = 3    # the minute hand points up to 12, from the centre to this row
HOUR_TIP = 12     # the hour hand points to 3, from the centre to this column
HAND_HALF = 1     # half a hand's width

def disc(size, radius):
    """Coverage of a disc about the centre: the share of each pixel inside it,
    from the distance of the pixel's centre to the edge (one pixel of soft
    edge)."""
    centre, r = size / 2, radius * size / 16
    def cover(x, y):
        d = math.hypot(x + 0.5 - centre, y + 0.5 - centre)
        return min(1.0, max(0.0, r - d + 0.5))
    return cover

def box(left, top, right, bottom):
    """A rectangle on whole pixels: sharp edges at every size."""
    def cover(x, y):
        return 1.0 if left <= x < right and top <= y < bottom else 0.0
    return cover

def units(size, value):
    return int(math.floor(value * size / 16 + 0.5))

def layers(size):
    """The design's shapes from the back to the front, each with its colour."""
    centre = size // 2
    half = max(1, units(size, HAND_HALF))
    return [
        (disc(size, RIM_OUTER), GREEN),
        (disc(size, RIM_INNER), DARK),
        (disc(size, FACE), BLACK),
        (box(centre - half, centre - half, units(size, HOUR_TIP), centre + half), GREEN),
        (box(centre - half, units(size, MINUTE_TIP), centre + half, centre + half), WHITE),
    ]

def draw(size):
    """Rows of (r, g, b, a) pixels, top row first: each shape laid over the
    ones behind it."""
    shapes = layers(size)
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            colour, alpha = (0.0, 0.0, 0.0), 0.0
            for cover, paint in shapes:
                c = cover(x, y)
                if c == 0.0:
                    continue
                over = c + alpha * (1 - c)
                colour = tuple((c * p + alpha * (1 - c) * q) / over for p, q in zip(paint, colour))
                alpha = over
            a = int(round(alpha * 255))
            row.append(tuple(int(round(v)) for v in colour) + (a,) if a else (0, 0, 0, 0))
        rows.append(row)
    return rows

def bitmap_image(size, rows):
    """BITMAPINFOHEADER (twice the height: colour and mask), bottom-up BGRA
    pixels, then the AND mask: set where a pixel is fully transparent."""
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for (r, g, b, a) in row)
    stride = (size + 31) // 32 * 4
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(stride)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + pixels + bytes(mask)

def png_image(size, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    raw = b"".join(b"\0" + bytes(v for pixel in row for v in pixel) for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))

def main(path):
    images = []
    for size in SIZES:
        rows = draw(size)
        images.append((size, png_image(size, rows) if size >= PNG_FROM else bitmap_image(size, rows)))
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = len(directory) + 16 * len(images)
    entries = b""
    for size, image in images:
        side = size if size < 256 else 0  # 0 stands for 256
        entries += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    with open(path, "wb") as f:
        f.write(directory + entries + b"".join(image for _, image in images))

if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "src/res/quenmo.ico")
