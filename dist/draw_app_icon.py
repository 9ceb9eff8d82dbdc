#!/usr/bin/env python3
"""Draws the application icon that desktop menus show, as SVG and as PNG at
the hicolor theme's usual sizes.

It is the window icon's picture (an orange disc with two swooshes, see
window/icons/draw_icons.py) on a white tile with rounded corners and a grey
edge, so that it stands out on dark panels too. The SVG and the PNG files
come from one geometry, in a 32 x 32 design space; the PNG files are drawn
with 4 x 4 supersampling. Run from anywhere; the files land in icons/ beside
this script. Only the standard library is used.
"""
import os
import sys

sys.dont_write_bytecode = True  # no cache files in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "window", "icons"))
from draw_icons import DISC, DISC_RGB, SWOOSHES, SWOOSH_RGB, write_png  # noqa: E402

NAME = "org.quillem.Quillem"
SIZES = (16, 22, 24, 32, 48, 64, 128, 256)

# The picture is scaled down onto the tile, its middle on the tile's middle.
SCALE, PICTURE_MIDDLE = 0.8, (15.25, 16.0)
# The tile: outer edge, edge width, corner radius.
TILE, EDGE, CORNER = (1.0, 1.0, 31.0, 31.0), 0.6, 6.0

WHITE, EDGE_RGB = (255, 255, 255), (190, 190, 190)


def hexcolour(rgb):
    return "#%02x%02x%02x" % rgb


def crescent_path(outer, cut):
    """The part of the outer circle left of the cut-out circle of the same radius."""
    (ox, oy), r = outer
    (cx, _), _ = cut
    half = (cx - ox) / 2
    h = (r * r - half * half) ** 0.5
    x = ox + half
    return (f"M {x:g} {oy - h:g} A {r:g} {r:g} 0 1 0 {x:g} {oy + h:g} "
            f"A {r:g} {r:g} 0 0 1 {x:g} {oy - h:g} Z")


def svg():
    x0, y0, x1, y1 = TILE
    inset = EDGE / 2
    crescents = "\n".join(
        f'    <path fill="{hexcolour(SWOOSH_RGB)}" stroke="none" d="{crescent_path(a, b)}"/>' for a, b in SWOOSHES)
    (dx, dy), dr = DISC
    mx, my = PICTURE_MIDDLE
    return f"""<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 32 32">
  <rect x="{x0 + inset:g}" y="{y0 + inset:g}" width="{x1 - x0 - EDGE:g}" height="{y1 - y0 - EDGE:g}" \
rx="{CORNER - inset:g}" fill="{hexcolour(WHITE)}" stroke="{hexcolour(EDGE_RGB)}" stroke-width="{EDGE:g}"/>
  <g transform="translate(16 16) scale({SCALE:g}) translate({-mx:g} {-my:g})">
{crescents}
    <circle fill="{hexcolour(DISC_RGB)}" stroke="none" cx="{dx:g}" cy="{dy:g}" r="{dr:g}"/>
  </g>
</svg>
"""


def in_circle(p, circle):
    (cx, cy), r = circle
    return (p[0] - cx) ** 2 + (p[1] - cy) ** 2 <= r * r


def in_rounded(p, box, radius):
    x0, y0, x1, y1 = box
    if not (x0 <= p[0] <= x1 and y0 <= p[1] <= y1):
        return False
    nx = min(max(p[0], x0 + radius), x1 - radius)
    ny = min(max(p[1], y0 + radius), y1 - radius)
    return (p[0] - nx) ** 2 + (p[1] - ny) ** 2 <= radius * radius


def colour_at(p):
    """The colour at a point of the 32 x 32 design, or None outside the tile."""
    if not in_rounded(p, TILE, CORNER):
        return None
    x0, y0, x1, y1 = TILE
    if not in_rounded(p, (x0 + EDGE, y0 + EDGE, x1 - EDGE, y1 - EDGE), CORNER - EDGE):
        return EDGE_RGB
    q = ((p[0] - 16) / SCALE + PICTURE_MIDDLE[0], (p[1] - 16) / SCALE + PICTURE_MIDDLE[1])
    if in_circle(q, DISC):
        return DISC_RGB
    if any(in_circle(q, a) and not in_circle(q, b) for a, b in SWOOSHES):
        return SWOOSH_RGB
    return WHITE


def pixels(size, samples=4):
    unit = 32 / size
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            acc, covered = [0.0, 0.0, 0.0], 0
            for sy in range(samples):
                for sx in range(samples):
                    rgb = colour_at(((x + (sx + 0.5) / samples) * unit, (y + (sy + 0.5) / samples) * unit))
                    if rgb is None:
                        continue
                    covered += 1
                    for i in range(3):
                        acc[i] += rgb[i]
            if covered == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(round(c / covered) for c in acc) + (round(255 * covered / samples ** 2),))
        rows.append(row)
    return rows


def main():
    theme = os.path.join(os.path.dirname(os.path.abspath(__file__)), "icons", "hicolor")
    folder = os.path.join(theme, "scalable", "apps")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, NAME + ".svg"), "w", encoding="utf-8") as f:
        f.write(svg())
    for size in SIZES:
        folder = os.path.join(theme, f"{size}x{size}", "apps")
        os.makedirs(folder, exist_ok=True)
        write_png(os.path.join(folder, NAME + ".png"), pixels(size))


if __name__ == "__main__":
    main()
