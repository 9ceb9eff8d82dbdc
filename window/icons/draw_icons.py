#!/usr/bin/env python3
"""Draws the tool-bar images and the window icon as PNG files.

The 16 x 16 images are pixel art, one character per pixel, so that they stay
crisp at their only size; the 32 x 32 icon is drawn from circles with 4 x 4
supersampling. Run from anywhere; the PNG files land beside this script.
Only the standard library is used.
"""
import os
import struct
import zlib

PALETTE = {
    ".": None,
    "K": (32, 32, 32), "W": (255, 255, 255),
    "D": (122, 85, 32), "T": (216, 168, 96), "L": (240, 212, 154),
    "G": (30, 156, 58), "g": (15, 106, 34),
    "P": (123, 63, 163), "p": (75, 31, 107), "l": (190, 170, 214),
    "S": (112, 112, 112), "s": (192, 192, 192),
    "B": (31, 79, 208),
    "R": (216, 30, 30), "r": (150, 16, 16),
    "E": (240, 240, 240),
}

OPEN = [
    "...........ggg..",
    "..........gGGGg.",
    ".........gGGGWGg",
    ".DDDD....gWWWWWg",
    "DTTTTD...gGGGWGg",
    "DTTTTTDDDDgGGGg.",
    "DTTTTTTTTTTggg..",
    "DTTTTTTTTTTTD...",
    "DTTDDDDDDDDDDDDD",
    "DTDLLLLLLLLLLLD.",
    "DTDLLLLLLLLLLD..",
    "DDLLLLLLLLLLLD..",
    "DDLLLLLLLLLLD...",
    "DLLLLLLLLLLLD...",
    "DDDDDDDDDDDDD...",
    "................",
]
SAVE = [
    "................",
    ".pppppppppppppp.",
    ".pPssssssKssPPp.",
    ".pPssssssKssPPp.",
    ".pPssssssKssPPp.",
    ".pPsssssssssPPp.",
    ".pPPPPPPPPPPPPp.",
    ".pPPPPPPPPPPPPp.",
    ".pPWWWWWWWWWWPp.",
    ".pPWllllllllWPp.",
    ".pPWWWWWWWWWWPp.",
    ".pPWllllllllWPp.",
    ".pPWWWWWWWWWWPp.",
    ".pPWWWWWWWWWWPp.",
    ".pppppppppppppp.",
    "................",
]
CUT = [
    "...SS......SS...",
    "....SS....SS....",
    "....SS....SS....",
    ".....SS..SS.....",
    "......SSSS......",
    ".......KK.......",
    "......SSSS......",
    ".....BS..SB.....",
    "....BB....BB....",
    "..BBBB....BBBB..",
    ".BB..B....B..BB.",
    ".B...B....B...B.",
    ".BB.BB....BB.BB.",
    "..BBB......BBB..",
    "................",
    "................",
]
COPY = [
    ".KKKKKK.........",
    ".KWWWWKK........",
    ".KWsssWKK.......",
    ".KWWWWWWK.......",
    ".KWssssWK.......",
    ".KWWWWKKKKKK....",
    ".KWsssKWWWWKK...",
    ".KWWWWKWWWWWKK..",
    ".KWsssKWBBBBWWK.",
    ".KWWWWKWWWWWWWK.",
    ".KKKKKKWBBBBBWK.",
    "......KWWWWWWWK.",
    "......KWBBBBBWK.",
    "......KWWWWWWWK.",
    "......KWBBBWWWK.",
    "......KKKKKKKKK.",
]
PASTE = [
    "....KKKKK.......",
    ".DDDKsssKDDD....",
    ".DTTKKKKKTTD....",
    ".DTTTTTTTTTD....",
    ".DTTTTTTTTTD....",
    ".DTTTKKKKKKK....",
    ".DTTTKWWWWWKK...",
    ".DTTTKWWWWWWKK..",
    ".DTTTKWssssWWK..",
    ".DTTTKWWWWWWWK..",
    ".DTTTKWsssssWK..",
    ".DTTTKWWWWWWWK..",
    ".DTTTKWsssssWK..",
    ".DDDDKWWWWWWWK..",
    ".....KWWWWWWWK..",
    ".....KKKKKKKKK..",
]
UNDO = [
    "EEEEEEEEEEEEEEEE",
    "EEEEEEEEEEEEEEEE",
    "EEEEBEEEEEEEEEEE",
    "EEEBBEEEEEEEEEEE",
    "EEBBBBBBBBBEEEEE",
    "EBBBBBBBBBBBEEEE",
    "EEBBBEEEEEBBBEEE",
    "EEEBBEEEEEEBBEEE",
    "EEEEBEEEEEEBBEEE",
    "EEEEEEEEEEEBBEEE",
    "EEEEEEEEEEBBBEEE",
    "EEEEEEBBBBBBEEEE",
    "EEEEEEBBBBBEEEEE",
    "EEEEEEEEEEEEEEEE",
    "EEEEEEEEEEEEEEEE",
    "EEEEEEEEEEEEEEEE",
]


def select_all():
    rows = []
    for y in range(16):
        row = ""
        for x in range(16):
            on_edge = (x in (1, 14) and 1 <= y <= 14) or (y in (1, 14) and 1 <= x <= 14)
            along = y if x in (1, 14) else x
            row += "K" if on_edge and (along - 1) % 3 != 2 else "."
        rows.append(row)
    return rows


def red_cross():
    rows = []
    for y in range(16):
        row = ""
        for x in range(16):
            if not (2 <= x <= 13 and 2 <= y <= 13):
                row += "."
                continue
            d = min(abs(x - y), abs(x + y - 15))
            row += "R" if d == 0 or (d == 1 and (x + y) % 2 == 1) else ("r" if d == 1 else ".")
        rows.append(row)
    return rows


def grid_pixels(rows):
    assert len(rows) == 16 and all(len(r) == 16 for r in rows), rows
    pixels = []
    for row in rows:
        line = []
        for ch in row:
            rgb = PALETTE[ch]
            line.append((0, 0, 0, 0) if rgb is None else rgb + (255,))
        pixels.append(line)
    return pixels


# The window icon's shapes in its 32 x 32 units, and their colours; the
# application icon (dist/draw_app_icon.py) draws the same picture.
DISC = ((19.5, 16.0), 8.0)
SWOOSHES = [  # (outer circle, cut-out circle shifted right)
    (((18.5, 16.0), 11.5), ((21.0, 16.0), 11.5)),
    (((18.0, 16.0), 15.0), ((20.5, 16.0), 15.0)),
]
DISC_RGB, SWOOSH_RGB = (242, 130, 12), (247, 160, 40)


def window_icon():
    """An orange disc with orange crescent swooshes around its left side, on white."""
    size, samples = 32, 4
    disc, swooshes = DISC, SWOOSHES

    def inside(p, circle):
        (cx, cy), r = circle
        return (p[0] - cx) ** 2 + (p[1] - cy) ** 2 <= r * r

    white, disc_rgb, swoosh_rgb = (255, 255, 255), DISC_RGB, SWOOSH_RGB
    pixels = []
    for y in range(size):
        line = []
        for x in range(size):
            acc = [0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    p = (x + (sx + 0.5) / samples, y + (sy + 0.5) / samples)
                    rgb = white
                    if inside(p, disc):
                        rgb = disc_rgb
                    elif any(inside(p, a) and not inside(p, b) for a, b in swooshes):
                        rgb = swoosh_rgb
                    for i in range(3):
                        acc[i] += rgb[i]
            n = samples * samples
            line.append(tuple(round(c / n) for c in acc) + (255,))
        pixels.append(line)
    return pixels


def write_png(path, pixels):
    height, width = len(pixels), len(pixels[0])
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    images = {
        "open": grid_pixels(OPEN), "save": grid_pixels(SAVE), "cut": grid_pixels(CUT),
        "copy": grid_pixels(COPY), "paste": grid_pixels(PASTE),
        "selectall": grid_pixels(select_all()), "delete": grid_pixels(red_cross()),
        "undo": grid_pixels(UNDO), "quillem": window_icon(),
    }
    for name, pixels in images.items():
        write_png(os.path.join(here, name + ".png"), pixels)


if __name__ == "__main__":
    main()
