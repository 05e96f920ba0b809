#!/usr/bin/env python3
"""Writes src/res/quenmo.ico: one 16 x 16 image of 16 colours, a green clock
face on black with two hands. Run it again only to change the picture."""
import math, struct, sys

PALETTE = [(0, 0, 0), (0, 128, 0), (0, 255, 0), (255, 255, 255), (128, 128, 128)] + [(0, 0, 0)] * 11
BLACK, DARK, GREEN, WHITE, GREY = range(5)

def pixel(x, y):
    cx = cy = 7.5
    r = math.hypot(x - cx, y - cy)
    if r > 7.6:
        return None                      # transparent corner
    if r > 6.4:
        return GREEN                     # rim
    # hour marks at 12, 3, 6, 9
    if (x, y) in {(7, 1), (8, 1), (14, 7), (14, 8), (7, 14), (8, 14), (1, 7), (1, 8)}:
        return WHITE
    if x in (7, 8) and 3 <= y <= 8:
        return WHITE                     # minute hand up to 12
    if y in (7, 8) and 7 <= x <= 11:
        return GREEN                     # hour hand toward 3
    return BLACK if r < 6 else DARK

def main(path):
    rows_xor, rows_and = [], []
    for y in range(15, -1, -1):          # bottom-up rows
        nib = [pixel(x, y) for x in range(16)]
        xor = bytes(((nib[i] or 0) << 4) | (nib[i + 1] or 0) for i in range(0, 16, 2))
        mask = 0
        for x in range(16):
            if nib[x] is None:
                mask |= 1 << (15 - x)
        rows_xor.append(xor)
        rows_and.append(struct.pack(">H", mask) + b"\0\0")
    header = struct.pack("<IiiHHIIiiII", 40, 16, 32, 1, 4, 0, 0, 0, 0, 16, 0)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in PALETTE)
    image = header + palette + b"".join(rows_xor) + b"".join(rows_and)
    icondir = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", 16, 16, 16, 0, 1, 4, len(image), 6 + 16)
    with open(path, "wb") as f:
        f.write(icondir + entry + image)

if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "src/res/quenmo.ico")
