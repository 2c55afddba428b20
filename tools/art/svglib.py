"""Tiny helpers for writing the game's SVG sprites by hand in Python.

Only the SVG subset that nanosvg (SDL2_image) renders is produced: paths,
basic shapes, groups with transforms, solid fills/strokes, opacity and
linear/radial gradients.  No text, filters, masks, clip paths or CSS.
"""

import os

# ---------------------------------------------------------------------------
# The one palette.  Keep in sync with content/Sprites/README.md.
# ---------------------------------------------------------------------------
P = {
    "ink": "#231F33",       # outline of everything
    "ink_soft": "#3B3552",  # dark details, slots, tyres
    "steel_dk": "#4D5870",
    "steel": "#7483A0",
    "steel_lt": "#AEBBD0",
    "cloud": "#E9EEF5",     # highlights
    "white": "#FFFFFF",
    "cream": "#FFF4DC",     # panels
    "cream_dk": "#EAD7B0",
    "grass_dk": "#4E9A3E",
    "grass": "#6CBF4A",
    "grass_lt": "#96D965",
    "leaf_dk": "#2E7D3C",
    "leaf": "#45A84A",
    "dirt_dk": "#9C7448",
    "dirt": "#C99A66",
    "dirt_lt": "#E2BE8A",
    "sand_dk": "#D0A25C",
    "sand": "#EBC987",
    "sand_lt": "#F7E2AE",
    "clay_dk": "#8F4430",
    "clay": "#C8673E",
    "red_dk": "#A8323A",
    "red": "#E8483F",
    "orange_dk": "#C26A1A",
    "orange": "#F59A2F",
    "gold_dk": "#D9971E",
    "gold": "#FFD23F",
    "gold_lt": "#FFEB99",
    "blue_dk": "#2B5DA8",
    "blue": "#3E8DE0",
    "cyan": "#5FE6F5",
    "purple_dk": "#5E3C99",
    "purple": "#8E5CD6",
    "teal_dk": "#1F6E6A",
    "teal": "#2FA59A",
    "sky": "#BFE6FF",       # air-unit badges
}

INK = P["ink"]
OUT = 5      # standard outline width on one-tile sprites (px at 128 px/tile)
THIN = 3     # outline for small details


def f(v):
    """Format a number compactly."""
    if isinstance(v, float):
        s = f"{v:.2f}".rstrip("0").rstrip(".")
        return s if s not in ("-0", "") else "0"
    return str(v)


def _style(fill=None, stroke=INK, sw=OUT, opacity=None, extra=""):
    a = []
    a.append(f'fill="{fill}"' if fill else 'fill="none"')
    if stroke and sw:
        a.append(f'stroke="{stroke}" stroke-width="{f(sw)}" stroke-linejoin="round" stroke-linecap="round"')
    if opacity is not None:
        a.append(f'opacity="{f(opacity)}"')
    if extra:
        a.append(extra)
    return " ".join(a)


def circle(cx, cy, r, fill=None, stroke=INK, sw=OUT, opacity=None, extra=""):
    return f'<circle cx="{f(cx)}" cy="{f(cy)}" r="{f(r)}" {_style(fill, stroke, sw, opacity, extra)}/>'


def ellipse(cx, cy, rx, ry, fill=None, stroke=INK, sw=OUT, opacity=None, extra=""):
    return (f'<ellipse cx="{f(cx)}" cy="{f(cy)}" rx="{f(rx)}" ry="{f(ry)}" '
            f'{_style(fill, stroke, sw, opacity, extra)}/>')


def rect(x, y, w, h, rx=0, fill=None, stroke=INK, sw=OUT, opacity=None, extra=""):
    r = f' rx="{f(rx)}" ry="{f(rx)}"' if rx else ""
    return (f'<rect x="{f(x)}" y="{f(y)}" width="{f(w)}" height="{f(h)}"{r} '
            f'{_style(fill, stroke, sw, opacity, extra)}/>')


def poly(points, fill=None, stroke=INK, sw=OUT, opacity=None, extra=""):
    pts = " ".join(f"{f(x)},{f(y)}" for x, y in points)
    return f'<polygon points="{pts}" {_style(fill, stroke, sw, opacity, extra)}/>'


def polyline(points, stroke=INK, sw=OUT, opacity=None, extra=""):
    pts = " ".join(f"{f(x)},{f(y)}" for x, y in points)
    return f'<polyline points="{pts}" {_style(None, stroke, sw, opacity, extra)}/>'


def line(x1, y1, x2, y2, stroke=INK, sw=OUT, opacity=None):
    return (f'<line x1="{f(x1)}" y1="{f(y1)}" x2="{f(x2)}" y2="{f(y2)}" '
            f'{_style(None, stroke, sw, opacity)}/>')


def path(d, fill=None, stroke=INK, sw=OUT, opacity=None, extra=""):
    return f'<path d="{d}" {_style(fill, stroke, sw, opacity, extra)}/>'


def dashed_round_rect(x, y, w, h, r, dashes, dash_share, stroke=INK, sw=OUT, opacity=None, extra=""):
    """The outline of a rounded square as `dashes` separate open strokes (a multiple of 4: one
    dash centred on each corner), `dash_share` of each period being dash.

    SDL2_image's nanosvg reads uninitialised memory when it dashes a rounded rectangle with
    stroke-dasharray and draws stray lines that change from run to run; separate strokes keep its
    dasher out of it."""
    import math
    side_w, side_h, arc = w - 2 * r, h - 2 * r, math.pi * r / 2
    # The outline clockwise (y down) from the end of the top-left corner: (is arc, length, data).
    pieces = [(False, side_w, ((x + r, y), (x + w - r, y))),
              (True, arc, (x + w - r, y + r, -90)),
              (False, side_h, ((x + w, y + r), (x + w, y + h - r))),
              (True, arc, (x + w - r, y + h - r, 0)),
              (False, side_w, ((x + w - r, y + h), (x + r, y + h))),
              (True, arc, (x + r, y + h - r, 90)),
              (False, side_h, ((x, y + h - r), (x, y + r))),
              (True, arc, (x + r, y + r, 180))]
    total = sum(length for _, length, _ in pieces)

    def piece_at(s):
        """The piece under distance s and the distance into it."""
        s %= total
        for piece in pieces:
            if s < piece[1]:
                return piece, s
            s -= piece[1]
        return pieces[-1], pieces[-1][1]

    def point(s):
        (arc_piece, length, data), into = piece_at(s)
        if not arc_piece:
            (x0, y0), (x1, y1) = data
            return x0 + (x1 - x0) * into / length, y0 + (y1 - y0) * into / length
        cx, cy, start = data
        angle = math.radians(start + 90 * into / length)
        return cx + r * math.cos(angle), cy + r * math.sin(angle)

    def piece_ends(s0, s1):
        ends, at = [], -total
        for _ in range(3):
            for _, length, _ in pieces:
                at += length
                if s0 < at < s1:
                    ends.append(at)
        return ends

    period = total / dashes
    dash = period * dash_share
    first_corner = side_w + arc / 2
    strokes = []
    for i in range(dashes):
        centre = first_corner + i * period
        stops = [centre - dash / 2] + piece_ends(centre - dash / 2, centre + dash / 2) + [centre + dash / 2]
        x0, y0 = point(stops[0])
        d = f"M{f(x0)},{f(y0)}"
        for a, b in zip(stops, stops[1:]):
            xb, yb = point(b)
            arc_piece = piece_at((a + b) / 2)[0][0]
            d += f" A{f(r)},{f(r)} 0 0 1 {f(xb)},{f(yb)}" if arc_piece else f" L{f(xb)},{f(yb)}"
        strokes.append(path(d, stroke=stroke, sw=sw, opacity=opacity, extra=extra))
    return strokes


def g(children, transform=None, opacity=None):
    t = f' transform="{transform}"' if transform else ""
    o = f' opacity="{f(opacity)}"' if opacity is not None else ""
    body = "\n".join(children) if isinstance(children, (list, tuple)) else children
    return f"<g{t}{o}>\n{body}\n</g>"


def radial(gid, stops, cx, cy, r, units="userSpaceOnUse"):
    """stops: list of (offset 0..1, colour, opacity).  Coordinates in user space:
    nanosvg mis-reads fractional objectBoundingBox gradients."""
    s = "".join(f'<stop offset="{f(o)}" stop-color="{c}" stop-opacity="{f(a)}"/>' for o, c, a in stops)
    return (f'<radialGradient id="{gid}" gradientUnits="{units}" cx="{f(cx)}" cy="{f(cy)}" '
            f'r="{f(r)}" fx="{f(cx)}" fy="{f(cy)}">{s}</radialGradient>')


def linear(gid, stops, x1, y1, x2, y2, units="userSpaceOnUse"):
    s = "".join(f'<stop offset="{f(o)}" stop-color="{c}" stop-opacity="{f(a)}"/>' for o, c, a in stops)
    return (f'<linearGradient id="{gid}" gradientUnits="{units}" x1="{f(x1)}" y1="{f(y1)}" '
            f'x2="{f(x2)}" y2="{f(y2)}">{s}</linearGradient>')


def defs(*items):
    return "<defs>" + "".join(items) + "</defs>"


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    import math
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def shadow(cx, cy, rx, ry, opacity=0.22):
    """Soft ground shadow (static scenery only: light comes from the top-left)."""
    return ellipse(cx, cy, rx, ry, fill=INK, stroke=None, sw=0, opacity=opacity)


class Writer:
    def __init__(self, root):
        self.root = root
        self.written = []

    def svg(self, rel, w, h, body, title):
        full = os.path.join(self.root, rel)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        body = "\n".join(body) if isinstance(body, (list, tuple)) else body
        text = (f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 {w} {h}" '
                f'width="{w}" height="{h}">\n'
                f"<!-- Turret Defense: {title}. Original artwork of the Turret Defense team. -->\n"
                f"{body}\n</svg>\n")
        with open(full, "w", encoding="utf-8") as fh:
            fh.write(text)
        self.written.append(rel)
