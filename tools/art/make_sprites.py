#!/usr/bin/env python3
"""Writes every SVG sprite of Turret Defense into content/Sprites/.

The shapes are laid out by hand below (coordinates in pixels, 128 px = one
tile = one world unit); this script only saves us from typing the SVG markup.
Run from anywhere:  python3 tools/art/make_sprites.py
Standard library only.  The output is deterministic.
"""

import math
import os
import random
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from svglib import (P, INK, OUT, THIN, circle, ellipse, rect, poly, polyline, line, path, g,  # noqa: E402
                    radial, linear, defs, star_points, shadow, Writer, f, dashed_round_rect)

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "Sprites"))
W = Writer(ROOT)


def blob(cx, cy, r, n, jitter, seed, fill, stroke=INK, sw=OUT, opacity=None, squash=1.0):
    """A smooth cartoon blob: quadratic curves through the mid-points of a wobbly polygon."""
    rnd = random.Random(seed)
    pts = []
    for i in range(n):
        a = 2 * math.pi * i / n + rnd.uniform(-0.15, 0.15)
        rr = r * (1 + rnd.uniform(-jitter, jitter))
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a) * squash))
    mids = [((pts[i][0] + pts[(i + 1) % n][0]) / 2, (pts[i][1] + pts[(i + 1) % n][1]) / 2) for i in range(n)]
    d = f"M{f(mids[-1][0])},{f(mids[-1][1])}"
    for i in range(n):
        d += f" Q{f(pts[i][0])},{f(pts[i][1])} {f(mids[i][0])},{f(mids[i][1])}"
    return path(d + " Z", fill=fill, stroke=stroke, sw=sw, opacity=opacity)


def scallop(cx, cy, r, n, bump, fill, stroke=INK, sw=OUT, rot=0.0, opacity=None):
    """A scalloped circle (tree canopy, puff of smoke): n round bumps."""
    pts = []
    for i in range(n):
        a = math.radians(rot) + 2 * math.pi * i / n
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    d = f"M{f(pts[0][0])},{f(pts[0][1])}"
    for i in range(n):
        x2, y2 = pts[(i + 1) % n]
        d += f" A{f(bump)},{f(bump)} 0 0 1 {f(x2)},{f(y2)}"
    return path(d + " Z", fill=fill, stroke=stroke, sw=sw, opacity=opacity)


# ===========================================================================
# Turrets: bases (static) and heads (turn; drawn pointing up, pivot centre)
# ===========================================================================

def bolts(coords, r=4):
    return [circle(x, y, r, fill=P["steel_lt"], sw=2) for x, y in coords]


def base_shadow_rect():
    return rect(14, 16, 106, 106, 20, fill=INK, stroke=None, sw=0, opacity=0.22)


def base_shadow_circle(r=54):
    return circle(67, 68, r, fill=INK, stroke=None, sw=0, opacity=0.22)


def turret_bases():
    # Machine gun: square plate, orange hazard corners.
    b = [base_shadow_rect(),
         rect(10, 10, 108, 108, 20, fill=P["steel"]),
         rect(22, 22, 84, 84, 12, fill=P["steel_dk"], sw=THIN)]
    for sx, sy in ((1, 1), (-1, 1), (1, -1), (-1, -1)):
        cx, cy = 64 + sx * 54, 64 + sy * 54
        pts = [(cx, cy - sy * 0), (cx - sx * 26, cy), (cx, cy - sy * 26)]
        b.append(poly([(64 + sx * 44, 64 + sy * 54), (64 + sx * 54, 64 + sy * 44),
                       (64 + sx * 54, 64 + sy * 30), (64 + sx * 30, 64 + sy * 54)], fill=P["orange"], sw=THIN))
        del pts
    b += bolts([(30, 30), (98, 30), (30, 98), (98, 98)])
    b.append(circle(64, 64, 34, fill=P["ink_soft"], sw=THIN))
    b.append(circle(64, 64, 26, fill=P["steel_dk"], stroke=None, sw=0))
    W.svg("Turrets/machinegun_base.svg", 128, 128, b, "machine-gun turret base")

    # Missile launcher: octagon plate, red side rails.
    octo = [(40, 10), (88, 10), (118, 40), (118, 88), (88, 118), (40, 118), (10, 88), (10, 40)]
    b = [poly([(x + 3, y + 5) for x, y in octo], fill=INK, stroke=None, sw=0, opacity=0.22),
         poly(octo, fill=P["steel"]),
         rect(12, 40, 14, 48, 4, fill=P["red"], sw=THIN),
         rect(102, 40, 14, 48, 4, fill=P["red"], sw=THIN),
         poly([(46, 24), (82, 24), (104, 46), (104, 82), (82, 104), (46, 104), (24, 82), (24, 46)],
              fill=P["steel_dk"], sw=THIN)]
    b += bolts([(44, 18), (84, 18), (44, 110), (84, 110)])
    b.append(circle(64, 64, 32, fill=P["ink_soft"], sw=THIN))
    W.svg("Turrets/missile_base.svg", 128, 128, b, "missile launcher base")

    # Anti-air: round plate on four blue stabiliser feet.
    b = [g([rect(56, 6, 16, 116, 8, fill=INK, stroke=None, sw=0, opacity=0.22)], "translate(3,5) rotate(45 64 64)"),
         g([rect(56, 6, 16, 116, 8, fill=INK, stroke=None, sw=0, opacity=0.22)], "translate(3,5) rotate(-45 64 64)")]
    for ang in (45, -45):
        b.append(g([rect(56, 4, 16, 120, 8, fill=P["steel_dk"]),
                    rect(52, 2, 24, 16, 6, fill=P["blue"], sw=THIN),
                    rect(52, 110, 24, 16, 6, fill=P["blue"], sw=THIN)], f"rotate({ang} 64 64)"))
    b += [circle(64, 64, 44, fill=P["steel"]),
          circle(64, 64, 36, fill=P["blue_dk"], sw=THIN),
          circle(64, 64, 28, fill=P["ink_soft"], sw=THIN)]
    b += bolts([(64, 24), (104, 64), (64, 104), (24, 64)], r=3.5)
    W.svg("Turrets/antiair_base.svg", 128, 128, b, "anti-air turret base")

    # Laser: round plate, purple ring with four glowing cyan nodes.
    b = [base_shadow_circle(),
         circle(64, 64, 54, fill=P["steel"]),
         circle(64, 64, 44, fill=P["purple"], sw=THIN),
         circle(64, 64, 34, fill=P["ink_soft"], sw=THIN)]
    for x, y in ((64, 15), (113, 64), (64, 113), (15, 64)):
        b.append(circle(x, y, 7, fill=P["cyan"], sw=THIN))
        b.append(circle(x - 2, y - 2, 2.2, fill=P["white"], stroke=None, sw=0))
    W.svg("Turrets/laser_base.svg", 128, 128, b, "laser turret base")

    # Coin collector: round plate with a gold rim and studs.
    b = [base_shadow_circle(),
         circle(64, 64, 54, fill=P["gold_dk"]),
         circle(64, 64, 46, fill=P["steel"], sw=THIN),
         circle(64, 64, 32, fill=P["ink_soft"], sw=THIN)]
    for i in range(8):
        a = math.radians(22.5 + 45 * i)
        b.append(circle(64 + 50 * math.cos(a), 64 + 50 * math.sin(a), 3.5, fill=P["gold_lt"], sw=2))
    W.svg("Turrets/collector_base.svg", 128, 128, b, "coin collector base")


def turret_heads():
    # Machine gun: round body, twin barrels; barrel tips at (55,8) and (73,8).
    h = [rect(38, 74, 52, 26, 6, fill=P["orange"]),                 # ammo box at the back
         line(46, 82, 82, 82, stroke=P["orange_dk"], sw=3),
         line(46, 90, 82, 90, stroke=P["orange_dk"], sw=3),
         rect(50, 14, 10, 48, 3, fill=P["steel_dk"]),
         rect(68, 14, 10, 48, 3, fill=P["steel_dk"]),
         rect(48, 8, 14, 12, 3, fill=P["ink_soft"], sw=THIN),
         rect(66, 8, 14, 12, 3, fill=P["ink_soft"], sw=THIN),
         circle(64, 64, 26, fill=P["steel_lt"]),
         circle(64, 64, 14, fill=P["steel"], sw=THIN),
         path("M48,56 A18,18 0 0 1 60,46", stroke=P["white"], sw=4)]
    W.svg("Turrets/machinegun_head.svg", 128, 128, h, "machine-gun turret head (turns)")

    # Missile launcher: box with two launch tubes; missile sockets at (47,46) and (81,46).
    h = [rect(32, 30, 64, 70, 12, fill=P["red"]),
         rect(38, 16, 18, 62, 6, fill=P["steel_dk"], sw=THIN),
         rect(72, 16, 18, 62, 6, fill=P["steel_dk"], sw=THIN),
         ellipse(47, 20, 6, 3, fill=P["ink"], stroke=None, sw=0),
         ellipse(81, 20, 6, 3, fill=P["ink"], stroke=None, sw=0),
         rect(44, 82, 40, 14, 4, fill=P["red_dk"], sw=THIN),
         circle(64, 64, 7, fill=P["steel_lt"], sw=THIN),
         path("M36,90 L36,40", stroke=P["white"], sw=3, opacity=0.6)]
    W.svg("Turrets/missile_head.svg", 128, 128, h, "missile launcher head (turns)")

    # Anti-air: four slim barrels in two pairs, blue body, radar dish behind.
    h = [ellipse(64, 96, 24, 10, fill=P["cloud"], sw=THIN),
         line(64, 96, 64, 86, stroke=INK, sw=3),
         rect(40, 6, 7, 50, 3, fill=P["steel_dk"], sw=THIN),
         rect(50, 10, 7, 46, 3, fill=P["steel_dk"], sw=THIN),
         rect(71, 10, 7, 46, 3, fill=P["steel_dk"], sw=THIN),
         rect(81, 6, 7, 50, 3, fill=P["steel_dk"], sw=THIN),
         rect(36, 40, 56, 44, 14, fill=P["blue"]),
         rect(46, 48, 36, 28, 8, fill=P["blue_dk"], sw=THIN),
         path("M42,70 L42,50 Q42,46 46,46", stroke=P["white"], sw=3, opacity=0.7)]
    W.svg("Turrets/antiair_head.svg", 128, 128, h, "anti-air turret head (turns)")

    # Laser: purple dome with a long emitter; muzzle (beam start) at (64,10).
    h = [rect(40, 46, 10, 30, 4, fill=P["steel_dk"], sw=THIN),   # cooling fins
         rect(78, 46, 10, 30, 4, fill=P["steel_dk"], sw=THIN),
         rect(55, 16, 18, 46, 5, fill=P["steel_lt"]),
         rect(52, 30, 24, 8, 3, fill=P["purple_dk"], sw=THIN),
         circle(64, 70, 24, fill=P["purple"]),
         circle(64, 70, 11, fill=P["purple_dk"], sw=THIN),
         poly([(64, 4), (73, 14), (64, 24), (55, 14)], fill=P["cyan"], sw=THIN),
         poly([(64, 8), (68, 14), (64, 14)], fill=P["white"], stroke=None, sw=0),
         path("M48,64 A17,17 0 0 1 58,52", stroke=P["white"], sw=4, opacity=0.8)]
    W.svg("Turrets/laser_head.svg", 128, 128, h, "laser turret head (turns)")

    # Coin collector: gold horseshoe magnet on a small dish; muzzle at (64,22).
    h = [circle(64, 78, 22, fill=P["steel_lt"]),
         circle(64, 78, 10, fill=P["steel"], sw=THIN),
         path("M38,20 L38,56 A26,26 0 0 0 90,56 L90,20 L72,20 L72,56 A8,8 0 0 1 56,56 L56,20 Z",
              fill=P["gold"]),
         rect(38, 12, 18, 14, 3, fill=P["steel_lt"], sw=THIN),
         rect(72, 12, 18, 14, 3, fill=P["steel_lt"], sw=THIN),
         path("M44,30 L44,56 A20,20 0 0 0 52,72", stroke=P["gold_lt"], sw=4)]
    W.svg("Turrets/collector_head.svg", 128, 128, h, "coin collector head (turns)")


def turret_effects():
    # Muzzle flash, 64x64, pointing up; its back tip (32,60) touches the barrel tip.
    fl = [poly([(32, 2), (40, 22), (56, 16), (44, 34), (54, 50), (38, 46), (32, 60), (26, 46),
                (10, 50), (20, 34), (8, 16), (24, 22)], fill=P["orange"], sw=THIN),
          poly([(32, 12), (37, 26), (46, 24), (39, 35), (44, 44), (35, 41), (32, 50), (29, 41),
                (20, 44), (25, 35), (18, 24), (27, 26)], fill=P["gold"], stroke=None, sw=0),
          ellipse(32, 34, 6, 9, fill=P["white"], stroke=None, sw=0)]
    W.svg("Turrets/muzzle_flash.svg", 64, 64, fl, "muzzle flash")

    # Missile, 32x64, nose up, pivot centre.
    m = [poly([(8, 50), (2, 60), (12, 58)], fill=P["red"], sw=2.5),
         poly([(24, 50), (30, 60), (20, 58)], fill=P["red"], sw=2.5),
         rect(9, 16, 14, 42, 4, fill=P["cloud"], sw=3),
         path("M9,20 Q16,0 23,20 Z", fill=P["red"], sw=3),
         rect(9, 34, 14, 6, 0, fill=P["red"], sw=2),
         rect(12, 57, 8, 5, 2, fill=P["ink_soft"], sw=2)]
    W.svg("Turrets/missile.svg", 32, 64, m, "missile (nose up)")

    # Missile trail: a soft puff, 64x64, tinted grey by the gradient.
    t = [defs(radial("puff", [(0, P["white"], 0.95), (0.55, P["cloud"], 0.7), (1, P["steel_lt"], 0)], 32, 32, 30)),
         circle(32, 32, 30, fill="url(#puff)", stroke=None, sw=0)]
    W.svg("Turrets/missile_trail.svg", 64, 64, t, "missile trail puff")

    # Explosion, six frames, 256x256 (two tiles), pivot centre.
    frames = []
    frames.append([circle(128, 128, 44, fill=P["gold"], stroke=None, sw=0, opacity=0.5),
                   poly(star_points(128, 128, 54, 22, 8, -90), fill=P["gold"], sw=4),
                   circle(128, 128, 18, fill=P["white"], stroke=None, sw=0)])
    frames.append([blob(128, 128, 78, 11, 0.18, 3, P["orange"], sw=5),
                   blob(128, 124, 54, 9, 0.2, 4, P["gold"], stroke=None, sw=0),
                   circle(124, 120, 24, fill=P["white"], stroke=None, sw=0)])
    frames.append([blob(128, 128, 100, 13, 0.16, 5, P["red"], sw=5),
                   blob(128, 124, 76, 11, 0.2, 6, P["orange"], stroke=None, sw=0),
                   blob(122, 118, 42, 8, 0.2, 7, P["gold"], stroke=None, sw=0)])
    fr = []
    for i, (dx, dy, r) in enumerate([(-52, -38, 46), (48, -44, 42), (-40, 46, 44), (50, 40, 40), (0, 0, 56)]):
        fr.append(scallop(128 + dx, 128 + dy, r, 7, r * 0.5, P["steel_lt"], sw=4))
    fr.append(blob(128, 128, 46, 9, 0.25, 8, P["orange"], sw=4))
    fr.append(blob(126, 124, 24, 7, 0.25, 9, P["gold"], stroke=None, sw=0))
    frames.append(fr)
    fr = []
    for dx, dy, r in [(-64, -48, 44), (60, -56, 40), (-52, 58, 42), (62, 50, 38), (4, -4, 50)]:
        fr.append(scallop(128 + dx, 128 + dy, r, 7, r * 0.5, P["cloud"], sw=4, opacity=0.85))
    fr.append(circle(128, 124, 14, fill=P["orange"], stroke=None, sw=0, opacity=0.8))
    frames.append(fr)
    fr = []
    for dx, dy, r in [(-76, -58, 30), (72, -66, 26), (-62, 70, 28), (74, 60, 24), (0, -80, 20), (6, 84, 20)]:
        fr.append(scallop(128 + dx, 128 + dy, r, 6, r * 0.55, P["cloud"], sw=3, opacity=0.5))
    frames.append(fr)
    for i, fr in enumerate(frames):
        W.svg(f"Turrets/explosion_{i}.svg", 256, 256, fr, f"explosion frame {i} of 6")

    # Placement sparkle, 32x32.
    s = [poly([(16, 0), (19.5, 12.5), (32, 16), (19.5, 19.5), (16, 32), (12.5, 19.5), (0, 16), (12.5, 12.5)],
              fill=P["gold"], sw=2.5),
         circle(16, 16, 4, fill=P["white"], stroke=None, sw=0)]
    W.svg("Turrets/placing_particle.svg", 32, 32, s, "placement sparkle")

    # Range indicator: 512x512, radius 256 px (import at 256 px per unit: radius 1 unit at scale 1).
    # A white ring between two ink rings: light on dark grass, dark on pale sand, whatever the
    # colours a player sees.
    r = [circle(256, 256, 250, fill=P["cloud"], stroke=P["white"], sw=8,
                extra='fill-opacity="0.16" stroke-opacity="0.9"'),
         circle(256, 256, 253, fill=None, stroke=INK, sw=4, extra='stroke-opacity="0.7"'),
         circle(256, 256, 245, fill=None, stroke=INK, sw=2, extra='stroke-opacity="0.45"'),
         circle(256, 256, 238, fill=None, stroke=P["white"], sw=3,
                extra='stroke-opacity="0.45" stroke-dasharray="18 14"')]
    W.svg("Turrets/range_indicator.svg", 512, 512, r, "turret range indicator")


# ===========================================================================
# Enemies: drawn pointing up, pivot centre
# ===========================================================================

def draw_runner():
    """Fast light runner: a scout motorbike, small and orange."""
    return g([rect(58, 18, 12, 24, 5, fill=P["ink_soft"], sw=THIN),
              rect(57, 84, 14, 26, 5, fill=P["ink_soft"], sw=THIN),
              path("M64,28 C78,34 78,90 64,98 C50,90 50,34 64,28 Z", fill=P["orange"], sw=4),
              line(44, 44, 84, 44, stroke=INK, sw=5),
              circle(44, 44, 3.5, fill=P["steel_lt"], sw=2),
              circle(84, 44, 3.5, fill=P["steel_lt"], sw=2),
              ellipse(64, 70, 18, 11, fill=P["purple_dk"], sw=4),
              circle(64, 64, 11, fill=P["red"], sw=4),
              path("M58,60 A7,7 0 0 1 66,56", stroke=P["white"], sw=3),
              circle(64, 24, 3, fill=P["gold"], sw=2)], "translate(64,64) scale(0.95) translate(-64,-64)")


def draw_soldier():
    """Soldier: helmet, shoulders and rifle, purple."""
    return g([rect(48, 74, 32, 20, 6, fill=P["purple_dk"], sw=4),          # backpack
              rect(68, 16, 7, 42, 2, fill=P["ink_soft"], sw=THIN),         # rifle
              ellipse(64, 66, 30, 15, fill=P["purple"], sw=4),             # shoulders
              path("M40,62 Q50,40 66,42", stroke=INK, sw=11),              # arms (outline)
              path("M88,62 Q84,46 74,42", stroke=INK, sw=11),
              path("M40,62 Q50,40 66,42", stroke=P["purple"], sw=5),
              path("M88,62 Q84,46 74,42", stroke=P["purple"], sw=5),
              circle(68, 42, 5, fill=P["dirt_lt"], sw=THIN),
              circle(64, 64, 15, fill=P["purple_dk"], sw=4),
              circle(64, 64, 8, fill=P["purple"], stroke=None, sw=0),
              path("M56,58 A10,10 0 0 1 64,53", stroke=P["white"], sw=3, opacity=0.8)],
             "translate(64,64) scale(0.95) translate(-64,-64)")


def draw_armoured():
    """Armoured car: six wheels, angular teal hull."""
    parts = []
    for y in (22, 54, 86):
        parts.append(rect(20, y, 16, 22, 5, fill=P["ink_soft"], sw=THIN))
        parts.append(rect(92, y, 16, 22, 5, fill=P["ink_soft"], sw=THIN))
    parts += [poly([(40, 12), (88, 12), (100, 30), (100, 106), (90, 118), (38, 118), (28, 106), (28, 30)],
                   fill=P["teal"]),
              poly([(42, 18), (86, 18), (94, 32), (34, 32)], fill=P["cyan"], sw=THIN),   # windscreen slope
              rect(38, 42, 52, 60, 6, fill=P["teal_dk"], sw=THIN),
              line(38, 72, 90, 72, stroke=INK, sw=2),
              circle(64, 62, 12, fill=P["teal"], sw=THIN),
              rect(61, 34, 6, 22, 2, fill=P["ink_soft"], sw=2.5),
              poly([(52, 108), (64, 100), (76, 108)], fill=P["red"], sw=THIN)]
    return g(parts)


def draw_tank():
    """Heavy tank: wide treads, big turret and a long barrel, dark purple."""
    parts = [rect(12, 10, 28, 110, 8, fill=P["ink_soft"]),
             rect(88, 10, 28, 110, 8, fill=P["ink_soft"])]
    for y in range(20, 116, 12):
        parts.append(line(16, y, 36, y, stroke=P["steel_dk"], sw=4))
        parts.append(line(92, y, 112, y, stroke=P["steel_dk"], sw=4))
    parts += [rect(30, 18, 68, 100, 10, fill=P["purple_dk"]),
              rect(38, 100, 52, 12, 3, fill=P["purple"], sw=THIN),
              rect(58, 2, 12, 54, 3, fill=P["steel_dk"], sw=4),
              rect(55, 2, 18, 10, 3, fill=P["ink_soft"], sw=THIN),
              circle(64, 70, 27, fill=P["purple"]),
              circle(74, 80, 8, fill=P["purple_dk"], sw=THIN),
              path("M46,62 A20,20 0 0 1 58,48", stroke=P["white"], sw=4, opacity=0.7),
              poly([(44, 36), (52, 28), (60, 36)], fill=P["red"], sw=2.5),
              poly([(68, 36), (76, 28), (84, 36)], fill=P["red"], sw=2.5)]
    return g(parts)


def draw_jet():
    """Fast light plane: swept wings, red with white stripes."""
    return g([poly([(64, 46), (16, 84), (20, 92), (64, 78), (108, 92), (112, 84)], fill=P["red"]),
              poly([(64, 96), (42, 112), (44, 118), (64, 112), (84, 118), (86, 112)], fill=P["red"], sw=4),
              path("M64,10 C74,24 74,60 72,108 L56,108 C54,60 54,24 64,10 Z", fill=P["cloud"], sw=4),
              ellipse(64, 38, 5, 11, fill=P["cyan"], sw=THIN),
              line(30, 82, 52, 70, stroke=P["white"], sw=4),
              line(98, 82, 76, 70, stroke=P["white"], sw=4),
              rect(59, 106, 10, 8, 2, fill=P["ink_soft"], sw=2.5)],
             "translate(64,64) scale(0.82) translate(-64,-64)")


def draw_bomber():
    """Heavy bomber: long straight wings, four engines, dark steel."""
    parts = [path("M4,62 Q4,54 12,54 L116,54 Q124,54 124,62 L122,72 L6,72 Z", fill=P["steel_dk"]),
             rect(4, 56, 16, 14, 5, fill=P["red"], sw=THIN),
             rect(108, 56, 16, 14, 5, fill=P["red"], sw=THIN),
             path("M36,104 L92,104 L90,116 L38,116 Z", fill=P["steel_dk"], sw=4)]
    for x in (28, 46, 82, 100):
        parts.append(rect(x - 6, 44, 12, 28, 5, fill=P["steel"], sw=THIN))
        parts.append(ellipse(x, 42, 12, 3.5, fill=P["cloud"], stroke=INK, sw=2, opacity=0.8))
        parts.append(circle(x, 44, 3, fill=P["ink_soft"], stroke=None, sw=0))
    parts += [path("M64,6 C76,10 76,30 76,50 L74,118 L54,118 L52,50 C52,30 52,10 64,6 Z", fill=P["steel"]),
              path("M56,22 Q64,12 72,22 L70,30 L58,30 Z", fill=P["cyan"], sw=THIN),
              rect(58, 66, 12, 26, 3, fill=P["ink_soft"], sw=2.5),
              poly([(64, 78), (70, 86), (58, 86)], fill=P["red"], stroke=None, sw=0)]
    return g(parts)


ENEMIES = [("ground_0", draw_runner, "fast runner (health 70, speed 2)"),
           ("ground_1", draw_soldier, "soldier (health 140, speed 1.4)"),
           ("ground_2", draw_armoured, "armoured car (health 150, speed 1.1)"),
           ("ground_3", draw_tank, "heavy tank (health 450, speed 0.7)"),
           ("air_0", draw_jet, "fast plane (health 150, speed 2)"),
           ("air_1", draw_bomber, "heavy bomber (health 250, speed 1.9)")]


def enemies():
    for name, fn, title in ENEMIES:
        W.svg(f"Enemies/{name}.svg", 128, 128, [fn()], title)
    # Next-enemy indicator icons: the unit on a round badge (cream: ground, sky: air).
    icon_scale = [0.78, 0.72, 0.62, 0.58, 0.66, 0.6]
    for i, (name, fn, title) in enumerate(ENEMIES):
        air = name.startswith("air")
        body = [circle(48, 50, 43, fill=INK, stroke=None, sw=0, opacity=0.25),
                circle(48, 47, 43, fill=P["sky"] if air else P["cream"]),
                circle(48, 47, 36, fill=None, stroke=P["white"] if air else P["cream_dk"], sw=3),
                g([fn()], f"translate(48,47) scale({icon_scale[i]}) translate(-64,-64)")]
        W.svg(f"UI/next_enemy_{i}.svg", 96, 96, body, f"next-enemy icon: {title}")


# ===========================================================================
# Items
# ===========================================================================

def coin_shape(cx, cy, r, sw=4):
    k = r / 26.0
    return [circle(cx, cy, r, fill=P["gold_dk"], sw=sw),
            circle(cx, cy, 19 * k, fill=P["gold"], stroke=P["gold_dk"], sw=2 * k),
            poly(star_points(cx, cy, 12 * k, 5 * k), fill=P["gold_lt"], stroke=P["gold_dk"], sw=2 * k),
            path(f"M{f(cx - 15 * k)},{f(cy - 8 * k)} A{f(17 * k)},{f(17 * k)} 0 0 1 {f(cx - 4 * k)},{f(cy - 17 * k)}",
                 stroke=P["white"], sw=3 * k)]


def items():
    W.svg("Items/coin.svg", 64, 64, coin_shape(32, 32, 26), "coin")


# ===========================================================================
# Map: build tiles, ground, paths, scenery, spawn and exit
# ===========================================================================

def build_tiles():
    t = [rect(6, 6, 116, 116, 18, fill=P["white"], stroke=None, sw=0, opacity=0.22),
         *dashed_round_rect(8, 8, 112, 112, 16, 12, 0.6, stroke=INK, sw=11, extra='stroke-opacity="0.45"'),
         *dashed_round_rect(8, 8, 112, 112, 16, 12, 0.6, stroke=P["white"], sw=6, extra='stroke-opacity="0.95"'),
         rect(52, 38, 24, 52, 6, fill=P["white"], stroke=P["ink"], sw=THIN, opacity=0.9),
         rect(38, 52, 52, 24, 6, fill=P["white"], stroke=P["ink"], sw=THIN, opacity=0.9),
         rect(55, 41, 18, 46, 4, fill=P["white"], stroke=None, sw=0),
         rect(41, 55, 46, 18, 4, fill=P["white"], stroke=None, sw=0)]
    W.svg("Map/tile_free.svg", 128, 128, t, "free build tile")
    t = [rect(4, 4, 120, 120, 18, fill=P["steel_dk"], stroke=INK, sw=OUT, opacity=0.92),
         rect(14, 14, 100, 100, 12, fill=P["steel"], stroke=INK, sw=THIN),
         line(14, 40, 114, 40, stroke=P["steel_dk"], sw=2),
         line(14, 88, 114, 88, stroke=P["steel_dk"], sw=2)]
    t += bolts([(22, 22), (106, 22), (22, 106), (106, 106)])
    W.svg("Map/tile_taken.svg", 128, 128, t, "taken build tile")


def ground_tiles(prefix, base, dark, light, deco, seed):
    """Three seamless ground variants: flat colour, decoration kept off the edges."""
    for v in range(3):
        rnd = random.Random(seed + v)
        b = [rect(0, 0, 128, 128, fill=base, stroke=None, sw=0)]
        for _ in range(5 + v):
            x, y = rnd.uniform(20, 108), rnd.uniform(20, 108)
            b.append(deco(x, y, rnd, v, dark, light))
        W.svg(f"Map/{prefix}_{v}.svg", 128, 128, b, f"{prefix} ground tile variant {v}")


def grass_deco(x, y, rnd, v, dark, light):
    kind = rnd.random()
    if v == 1 and kind < 0.45:   # little flowers
        c = rnd.choice([P["white"], P["gold"], P["cream"]])
        return g([circle(x + dx, y + dy, 3.2, fill=c, stroke=None, sw=0) for dx, dy in ((0, -3), (3, 1), (-3, 1))] +
                 [circle(x, y, 1.8, fill=P["orange"], stroke=None, sw=0)])
    if v == 2 and kind < 0.4:    # pebble
        return ellipse(x, y, 4, 3, fill=P["grass_lt"], stroke=dark, sw=1.5)
    s = rnd.uniform(0.8, 1.2)
    return path(f"M{f(x - 6 * s)},{f(y + 3)} L{f(x - 3 * s)},{f(y - 5 * s)} L{f(x)},{f(y + 1)} "
                f"L{f(x + 3 * s)},{f(y - 6 * s)} L{f(x + 6 * s)},{f(y + 3)}", stroke=dark, sw=2.5)


def sand_deco(x, y, rnd, v, dark, light):
    kind = rnd.random()
    if v == 2 and kind < 0.35:
        return ellipse(x, y, 4.5, 3, fill=P["clay"], stroke=P["clay_dk"], sw=1.5)
    if v == 1 and kind < 0.3:
        return g([ellipse(x, y, 2.5, 2, fill=P["sand_dk"], stroke=None, sw=0),
                  ellipse(x + 6, y + 3, 2, 1.6, fill=P["sand_dk"], stroke=None, sw=0)])
    w = rnd.uniform(10, 16)
    return path(f"M{f(x - w)},{f(y)} Q{f(x)},{f(y - 5)} {f(x + w)},{f(y)}", stroke=dark, sw=2.5, opacity=0.8)


def path_tiles(prefix, ground, road, road_dk, road_lt, stones):
    """Plain, straight (vertical) and corner (bottom to right) road tiles."""
    def texture(rnd, n, clip):
        out = []
        if stones:
            for row in range(5):
                for col in range(5):
                    x = 14 + col * 25 + (12 if row % 2 else 0) + rnd.uniform(-2, 2)
                    y = 14 + row * 25 + rnd.uniform(-2, 2)
                    if 6 < x < 122 and clip(x, y):
                        out.append(rect(x - 10, y - 9, 20, 18, 4, fill=road_lt, stroke=road_dk, sw=1.5,
                                        opacity=0.9))
            return out
        for _ in range(n):
            x, y = rnd.uniform(10, 118), rnd.uniform(10, 118)
            if clip(x, y):
                if stones:
                    out.append(rect(x - 7, y - 5, 14, 10, 3, fill=road_lt, stroke=road_dk, sw=1.5))
                else:
                    out.append(ellipse(x, y, rnd.uniform(2, 4), rnd.uniform(1.5, 3), fill=road_dk, stroke=None, sw=0,
                                       opacity=0.7))
        return out

    rnd = random.Random(11)
    b = [rect(0, 0, 128, 128, fill=road, stroke=None, sw=0)] + texture(rnd, 9, lambda x, y: True)
    W.svg(f"Map/{prefix}_path_plain.svg", 128, 128, b, f"{prefix} road tile, plain")

    rnd = random.Random(12)
    b = [rect(0, 0, 128, 128, fill=ground, stroke=None, sw=0),
         rect(18, 0, 92, 128, fill=road, stroke=None, sw=0)]
    b += texture(rnd, 8, lambda x, y: 28 < x < 100)
    b += [line(18, 0, 18, 128, stroke=road_dk, sw=6), line(110, 0, 110, 128, stroke=road_dk, sw=6)]
    W.svg(f"Map/{prefix}_path_straight.svg", 128, 128, b,
          f"{prefix} road tile, straight (runs bottom to top; rotate 90 degrees for left to right)")

    rnd = random.Random(13)
    road_d = "M18,128 L18,86 A68,68 0 0 1 86,18 L128,18 L128,110 L110,110 L110,128 Z"
    b = [rect(0, 0, 128, 128, fill=ground, stroke=None, sw=0),
         path(road_d, fill=road, stroke=None, sw=0)]
    b += texture(rnd, 8, lambda x, y: (x > 28 and y > 28 and (x - 128) ** 2 + (y - 128) ** 2 > 30 ** 2
                                       and (x - 128) ** 2 + (y - 128) ** 2 < 90 ** 2))
    b += [path("M18,128 L18,86 A68,68 0 0 1 86,18 L128,18", stroke=road_dk, sw=6),
          path("M110,128 A18,18 0 0 1 128,110", stroke=road_dk, sw=6),
          rect(110, 110, 18, 18, fill=None, stroke=None, sw=0)]
    b[-1] = path("M110,128 A18,18 0 0 1 128,110 L128,128 Z", fill=ground, stroke=None, sw=0)
    b.append(path("M110,128 A18,18 0 0 1 128,110", stroke=road_dk, sw=6))
    W.svg(f"Map/{prefix}_path_corner.svg", 128, 128, b,
          f"{prefix} road tile, corner (joins the bottom and right edges; rotate for the others)")


# --- world 1 scenery (green meadow) ---------------------------------------

def w1_scenery():
    S = "Map/w1_"
    W.svg(S + "tree_0.svg", 128, 128,
          [shadow(72, 74, 52, 48),
           scallop(64, 62, 44, 9, 18, P["leaf"]),
           scallop(56, 54, 24, 7, 10, P["grass_lt"], stroke=None, sw=0),
           circle(48, 46, 5, fill=P["white"], stroke=None, sw=0, opacity=0.5)], "round tree")
    W.svg(S + "tree_1.svg", 128, 128,
          [shadow(70, 72, 46, 46),
           poly(star_points(64, 64, 56, 34, 8, -90), fill=P["leaf_dk"]),
           poly(star_points(64, 64, 38, 22, 8, -67.5), fill=P["leaf"], sw=THIN),
           poly(star_points(64, 64, 20, 11, 8, -90), fill=P["grass_lt"], sw=THIN),
           circle(64, 64, 4, fill=P["dirt_dk"], sw=2)], "pine tree")
    W.svg(S + "bush_0.svg", 128, 128,
          [shadow(68, 70, 36, 26),
           scallop(50, 66, 22, 7, 9, P["leaf"]), scallop(78, 62, 24, 7, 10, P["leaf"]),
           scallop(64, 52, 22, 7, 9, P["grass"]),
           circle(58, 46, 4, fill=P["grass_lt"], stroke=None, sw=0)], "bush")
    W.svg(S + "bush_1.svg", 128, 128,
          [shadow(68, 70, 32, 28),
           scallop(64, 64, 30, 8, 12, P["leaf_dk"]),
           scallop(60, 60, 16, 6, 7, P["leaf"], stroke=None, sw=0)] +
          [circle(x, y, 5, fill=P["red"], sw=2) for x, y in ((50, 56), (74, 52), (70, 76), (52, 74), (64, 64))],
          "berry bush")
    W.svg(S + "rock_0.svg", 128, 128,
          [shadow(70, 74, 44, 30),
           poly([(24, 72), (34, 42), (62, 28), (92, 36), (106, 66), (90, 92), (50, 96)], fill=P["steel"]),
           poly([(40, 48), (62, 36), (86, 42), (70, 58), (46, 62)], fill=P["steel_lt"], stroke=None, sw=0),
           polyline([(62, 62), (76, 74), (74, 88)], stroke=P["steel_dk"], sw=3)], "big rock")
    W.svg(S + "rock_1.svg", 128, 128,
          [shadow(60, 72, 26, 16), shadow(90, 52, 18, 12),
           poly([(36, 70), (44, 52), (66, 48), (80, 64), (70, 82), (46, 84)], fill=P["steel"]),
           poly([(46, 58), (62, 54), (70, 62), (52, 66)], fill=P["steel_lt"], stroke=None, sw=0),
           poly([(76, 44), (88, 34), (102, 40), (102, 56), (86, 60)], fill=P["steel"], sw=4),
           poly([(84, 40), (94, 38), (96, 46)], fill=P["steel_lt"], stroke=None, sw=0),
           ellipse(40, 100, 7, 5, fill=P["steel_lt"], sw=3)], "small rocks")
    # Crate.
    W.svg(S + "crate.svg", 128, 128,
          [rect(32, 34, 72, 72, 6, fill=INK, stroke=None, sw=0, opacity=0.22),
           rect(26, 26, 72, 72, 6, fill=P["dirt"]),
           rect(34, 34, 56, 56, 2, fill=P["dirt_lt"], sw=THIN),
           line(36, 36, 88, 88, stroke=P["dirt_dk"], sw=8), line(36, 36, 88, 88, stroke=P["dirt"], sw=3),
           ] + [circle(x, y, 3, fill=P["steel_lt"], sw=1.5) for x, y in ((32, 32), (92, 32), (32, 92), (92, 92))],
          "wooden crate")
    W.svg(S + "stump.svg", 128, 128,
          [shadow(68, 70, 32, 28),
           path("M30,72 L22,82 M98,70 L108,78 M60,96 L58,108", stroke=P["dirt_dk"], sw=8),
           circle(64, 64, 30, fill=P["dirt_dk"]),
           circle(64, 64, 23, fill=P["dirt_lt"], sw=THIN),
           circle(64, 64, 15, fill=None, stroke=P["dirt"], sw=3),
           circle(64, 64, 7, fill=None, stroke=P["dirt"], sw=3)], "tree stump")
    fl = [shadow(66, 70, 40, 20, 0.12)]
    rnd = random.Random(21)
    for _ in range(9):
        x, y = rnd.uniform(30, 98), rnd.uniform(36, 92)
        c = rnd.choice([P["red"], P["gold"], P["white"], P["purple"]])
        fl.append(path(f"M{f(x)},{f(y + 4)} L{f(x + 2)},{f(y + 14)}", stroke=P["leaf_dk"], sw=3))
        fl.append(g([circle(x + 5 * math.cos(a), y + 5 * math.sin(a), 4.5, fill=c, stroke=INK, sw=1.5)
                     for a in (0, 1.256, 2.513, 3.77, 5.026)] + [circle(x, y, 3, fill=P["orange"], stroke=INK, sw=1.5)]))
    W.svg(S + "flowers.svg", 128, 128, fl, "flower patch")


# --- world 2 scenery (desert) ---------------------------------------------

def w2_scenery():
    S = "Map/w2_"
    arms = []
    for a, ln in ((0, 40), (100, 30), (200, 34), (290, 26)):
        arms.append(g([rect(56, 64 - ln - 12, 16, ln + 12, 8, fill=P["leaf"])], f"rotate({a} 64 64)"))
    W.svg(S + "cactus_0.svg", 128, 128,
          [shadow(70, 72, 44, 40, 0.18)] + arms +
          [circle(64, 64, 18, fill=P["leaf"]),
           circle(64, 64, 9, fill=P["grass_lt"], stroke=None, sw=0),
           circle(64, 64, 3.5, fill=P["gold"], stroke=None, sw=0)], "saguaro cactus (seen from above)")
    cb = [shadow(68, 70, 32, 30)]
    cb.append(scallop(64, 64, 28, 10, 10, P["leaf"]))
    for i in range(10):
        a = 2 * math.pi * i / 10
        cb.append(line(64 + 10 * math.cos(a), 64 + 10 * math.sin(a), 64 + 26 * math.cos(a), 64 + 26 * math.sin(a),
                       stroke=P["leaf_dk"], sw=2.5))
    cb += [circle(64, 64, 9, fill=P["red"], sw=THIN), circle(64, 64, 4, fill=P["gold"], stroke=None, sw=0)]
    W.svg(S + "cactus_1.svg", 128, 128, cb, "barrel cactus with a flower")
    W.svg(S + "rock_0.svg", 128, 128,
          [shadow(72, 76, 48, 34),
           poly([(18, 70), (30, 38), (64, 24), (98, 32), (112, 62), (96, 96), (44, 100)], fill=P["clay"]),
           poly([(36, 50), (64, 34), (92, 42), (88, 60), (50, 64)], fill=P["sand_dk"], sw=THIN),
           polyline([(44, 76), (70, 82), (92, 76)], stroke=P["clay_dk"], sw=3),
           polyline([(30, 62), (46, 68)], stroke=P["clay_dk"], sw=3)], "red mesa rock")
    W.svg(S + "rock_1.svg", 128, 128,
          [shadow(60, 74, 28, 16), shadow(92, 54, 16, 10),
           poly([(34, 72), (44, 52), (68, 50), (80, 66), (70, 84), (44, 86)], fill=P["clay"]),
           poly([(46, 58), (64, 56), (70, 64), (52, 68)], fill=P["sand_dk"], stroke=None, sw=0),
           poly([(80, 46), (90, 38), (102, 44), (100, 58), (86, 58)], fill=P["clay"], sw=4),
           ellipse(44, 104, 7, 5, fill=P["sand_dk"], sw=3)], "small desert rocks")
    tw = [shadow(68, 70, 34, 30)]
    rnd = random.Random(31)
    tw.append(circle(64, 64, 30, fill=P["dirt_lt"], sw=OUT, opacity=1))
    for _ in range(14):
        a1, a2 = rnd.uniform(0, 6.283), rnd.uniform(0, 6.283)
        r1, r2 = rnd.uniform(6, 26), rnd.uniform(6, 26)
        tw.append(path(f"M{f(64 + r1 * math.cos(a1))},{f(64 + r1 * math.sin(a1))} "
                       f"Q64,64 {f(64 + r2 * math.cos(a2))},{f(64 + r2 * math.sin(a2))}", stroke=P["dirt_dk"], sw=3))
    W.svg(S + "dry_bush.svg", 128, 128, tw, "dry tumbleweed bush")
    palm = [shadow(74, 76, 50, 46, 0.18)]
    for i in range(6):
        a = 30 + 60 * i
        palm.append(g([path("M64,62 Q44,36 64,6 Q84,36 64,62 Z", fill=P["leaf"], sw=4),
                       line(64, 60, 64, 16, stroke=P["leaf_dk"], sw=2.5)], f"rotate({a} 64 64)"))
    palm += [circle(64, 64, 10, fill=P["dirt"], sw=4),
             circle(60, 62, 4, fill=P["dirt_dk"], stroke=None, sw=0)]
    W.svg(S + "palm.svg", 128, 128, palm, "palm tree")
    W.svg(S + "barrel.svg", 128, 128,
          [shadow(70, 72, 30, 30),
           circle(64, 64, 28, fill=P["clay"]),
           circle(64, 64, 21, fill=None, stroke=P["clay_dk"], sw=4),
           circle(64, 64, 10, fill=P["sand_dk"], sw=THIN),
           path("M46,50 A22,22 0 0 1 58,42", stroke=P["sand_lt"], sw=4)], "wooden barrel (top)")
    pot = [shadow(70, 72, 28, 28)]
    pot += [circle(64, 64, 26, fill=P["orange_dk"]),
            circle(64, 64, 16, fill=P["clay"], sw=THIN),
            circle(64, 64, 9, fill=P["ink_soft"], sw=THIN),
            circle(64, 64, 21, fill=None, stroke=P["sand_lt"], sw=2.5,
                   extra='stroke-dasharray="6 6"')]
    W.svg(S + "pot.svg", 128, 128, pot, "clay pot (top)")
    W.svg(S + "crate.svg", 128, 128,
          [rect(32, 34, 72, 72, 6, fill=INK, stroke=None, sw=0, opacity=0.22),
           rect(26, 26, 72, 72, 6, fill=P["sand_dk"]),
           rect(34, 34, 56, 56, 2, fill=P["sand_lt"], sw=THIN),
           line(36, 88, 88, 36, stroke=P["clay_dk"], sw=8), line(36, 88, 88, 36, stroke=P["sand_dk"], sw=3)],
          "supply crate")


def markers():
    # Spawn: the dark portal the enemies come out of, in the enemy colours.
    sp = [circle(66, 68, 56, fill=INK, stroke=None, sw=0, opacity=0.22),
          circle(64, 64, 56, fill=P["purple"]),
          circle(64, 64, 44, fill=P["purple_dk"], sw=THIN),
          circle(64, 64, 30, fill=P["ink"], stroke=None, sw=0)]
    for i in range(8):
        a = 2 * math.pi * i / 8
        sp.append(circle(64 + 50 * math.cos(a), 64 + 50 * math.sin(a), 3.5, fill=P["red"], sw=1.5))
    for dy in (-2, 18):   # chevrons pointing up, the way out of the portal
        sp.append(polyline([(50, 62 + dy), (64, 48 + dy), (78, 62 + dy)], stroke=P["red"], sw=7))
    W.svg("Map/spawn.svg", 128, 128, sp, "enemy spawn marker (arrows point the way out)")
    # Exit: the player's blue gate pad with a heart; enemies that reach it cost a life.
    ex = [rect(12, 14, 108, 108, 20, fill=INK, stroke=None, sw=0, opacity=0.22),
          rect(8, 8, 112, 112, 20, fill=P["blue"]),
          rect(20, 20, 88, 88, 12, fill=P["blue_dk"], sw=THIN)]
    for x, y in ((18, 18), (110, 18), (18, 110), (110, 110)):
        ex.append(circle(x, y, 8, fill=P["steel_lt"], sw=THIN))
    ex.append(heart_shape(64, 66, 30))
    W.svg("Map/exit.svg", 128, 128, ex, "exit marker (the lives you defend)")


def heart_shape(cx, cy, s, fill=None, sw=5):
    k = s / 30.0
    d = (f"M{f(cx)},{f(cy + 26 * k)} C{f(cx - 40 * k)},{f(cy)} {f(cx - 30 * k)},{f(cy - 32 * k)} {f(cx)},{f(cy - 16 * k)} "
         f"C{f(cx + 30 * k)},{f(cy - 32 * k)} {f(cx + 40 * k)},{f(cy)} {f(cx)},{f(cy + 26 * k)} Z")
    return g([path(d, fill=fill or P["red"], sw=sw),
              path(f"M{f(cx - 20 * k)},{f(cy - 6 * k)} Q{f(cx - 20 * k)},{f(cy - 18 * k)} {f(cx - 8 * k)},{f(cy - 16 * k)}",
                   stroke=P["white"], sw=4 * k)])


def map_sprites():
    build_tiles()
    ground_tiles("w1_grass", P["grass"], P["grass_dk"], P["grass_lt"], grass_deco, 100)
    path_tiles("w1", P["grass"], P["dirt"], P["dirt_dk"], P["dirt_lt"], stones=False)
    w1_scenery()
    ground_tiles("w2_sand", P["sand"], P["sand_dk"], P["sand_lt"], sand_deco, 200)
    path_tiles("w2", P["sand"], P["sand_dk"], P["clay"], P["cream_dk"], stones=True)
    w2_scenery()
    markers()


SECTIONS = {}


def main():
    turret_bases()
    turret_heads()
    turret_effects()
    enemies()
    items()
    map_sprites()
    for name, fn in SECTIONS.items():
        fn()
    print(f"wrote {len(W.written)} sprites under {ROOT}")



# ===========================================================================
# User interface: panel, buttons, 96x96 icons, damage flash, title logo
# ===========================================================================

GLYPH = P["white"]


def gstroke(d, w=12, colour=GLYPH):
    """A stroked glyph with the ink outline drawn as a wider stroke underneath."""
    return [path(d, stroke=INK, sw=w + 10), path(d, stroke=colour, sw=w)]


def gfill(shape_fn, *args, **kw):
    return shape_fn(*args, fill=kw.pop("fill", GLYPH), stroke=INK, sw=kw.pop("sw", 6), **kw)


def panels_and_buttons():
    # Panel: 192x192, nine-slice border 48 px on every side.
    pn = [rect(6, 14, 180, 172, 36, fill=INK, stroke=None, sw=0, opacity=0.25),
          rect(6, 6, 180, 176, 36, fill=P["cream"], sw=6),
          rect(18, 18, 156, 152, 26, fill=None, stroke=P["cream_dk"], sw=4)]
    W.svg("UI/panel.svg", 192, 192, pn, "panel background (nine-slice, 48 px border)")

    def button(name, face, lip, dy, shine, title, w=256, h=112, rx=30):
        b = [rect(6, 18, w - 12, h - 24, rx, fill=INK, stroke=None, sw=0, opacity=0.25 if dy == 0 else 0.12),
             rect(6, 16, w - 12, h - 24, rx, fill=lip, sw=6),
             rect(6, 6 + dy, w - 12, h - 24 - dy + (dy and 0), rx, fill=face, sw=6)]
        if shine:
            b.append(path(f"M{rx + 6},{20 + dy} L{w - rx - 6},{20 + dy}", stroke=P["white"], sw=6, opacity=0.55))
        W.svg(f"UI/{name}.svg", w, h, b, title)

    button("button_normal", P["orange"], P["orange_dk"], 0, True, "button, normal (nine-slice, 40 px border)")
    button("button_pressed", P["orange_dk"], P["orange_dk"], 8, False, "button, pressed (nine-slice, 40 px border)")
    button("button_disabled", P["steel_lt"], P["steel"], 0, False, "button, disabled (nine-slice, 40 px border)")

    def round_button(name, face, lip, dy, shine, title):
        b = [circle(56, 62, 48, fill=INK, stroke=None, sw=0, opacity=0.25 if dy == 0 else 0.12),
             circle(56, 60, 48, fill=lip, sw=6),
             circle(56, 52 + dy, 48, fill=face, sw=6)]
        if shine:
            b.append(path("M26,40 A34,34 0 0 1 48,20", stroke=P["white"], sw=6, opacity=0.55))
        W.svg(f"UI/{name}.svg", 112, 112, b, title)

    round_button("button_round_normal", P["orange"], P["orange_dk"], 0, True, "round icon button, normal")
    round_button("button_round_pressed", P["orange_dk"], P["orange_dk"], 8, False, "round icon button, pressed")
    round_button("button_round_disabled", P["steel_lt"], P["steel"], 0, False, "round icon button, disabled")


def icon(name, body, title):
    W.svg(f"UI/icon_{name}.svg", 96, 96, body, f"icon: {title}")


def speaker():
    return gfill(poly, [(14, 38), (30, 38), (50, 20), (50, 76), (30, 58), (14, 58)])


def music_note():
    return [path("M34,70 L34,22 L74,14 L74,62", stroke=INK, sw=18),
            path("M34,70 L34,22 L74,14 L74,62", stroke=GLYPH, sw=8),
            path("M34,30 L74,22", stroke=GLYPH, sw=8),
            gfill(ellipse, 26, 70, 12, 9), gfill(ellipse, 66, 62, 12, 9)]


def turret_badge(colour, head_fn_body):
    return [circle(48, 51, 42, fill=INK, stroke=None, sw=0, opacity=0.25),
            circle(48, 48, 42, fill=colour, sw=6),
            circle(48, 48, 33, fill=None, stroke=P["white"], sw=3, opacity=0.5)] + head_fn_body + [
            poly([(70, 8), (58, 34), (68, 34), (60, 56), (84, 26), (73, 26), (80, 8)], fill=P["gold"], sw=4)]


def icons():
    icon("pause", [gfill(rect, 22, 16, 20, 64, 5), gfill(rect, 54, 16, 20, 64, 5)], "pause")
    icon("play", [gfill(path, "M28,14 L80,48 L28,82 Z")], "play")
    icon("resume", [circle(48, 48, 38, fill=None, stroke=INK, sw=18), circle(48, 48, 38, fill=None, stroke=GLYPH, sw=8),
                    gfill(path, "M38,28 L66,48 L38,68 Z", sw=5)], "resume")
    icon("restart", gstroke("M62,25.8 A28,28 0 1 1 34,25.8") + [gfill(poly, [(50, 16.5), (42.5, 37), (28.5, 12.5)])], "restart")
    icon("home", [gfill(poly, [(48, 10), (88, 46), (76, 46), (76, 84), (56, 84), (56, 62), (40, 62), (40, 84),
                               (20, 84), (20, 46), (8, 46)])], "home / main menu")
    icon("world_map", [gfill(poly, [(8, 22), (34, 12), (62, 22), (88, 12), (88, 74), (62, 84), (34, 74), (8, 84)]),
                       line(34, 14, 34, 72, stroke=INK, sw=4), line(62, 24, 62, 82, stroke=INK, sw=4),
                       path("M18,62 Q30,44 46,54 T76,34", stroke=P["red"], sw=4, extra='stroke-dasharray="6 6"'),
                       circle(76, 34, 6, fill=P["red"], stroke=INK, sw=3)], "world map")
    icon("next", [gfill(path, "M12,18 L46,48 L12,78 Z", sw=5), gfill(path, "M44,18 L78,48 L44,78 Z", sw=5),
                  gfill(rect, 76, 18, 10, 60, 3, sw=5)], "next level")
    icon("back", gstroke("M30,28 L66,28 A22,22 0 0 1 66,72 L40,72", 12) +
         [gfill(poly, [(10, 28), (36, 8), (36, 48)])], "back")
    icon("arrow_left", [gfill(poly, [(10, 48), (46, 14), (46, 34), (86, 34), (86, 62), (46, 62), (46, 82)])], "left arrow")
    icon("arrow_right", [gfill(poly, [(86, 48), (50, 14), (50, 34), (10, 34), (10, 62), (50, 62), (50, 82)])],
         "right arrow")
    icon("ok", gstroke("M16,50 L38,72 L80,24", 16), "ok / confirm")
    icon("cancel", [circle(48, 48, 38, fill=None, stroke=INK, sw=18), circle(48, 48, 38, fill=None, stroke=GLYPH, sw=8)] +
         gstroke("M34,34 L62,62 M62,34 L34,62", 10), "cancel")
    icon("close", gstroke("M22,22 L74,74 M74,22 L22,74", 16), "close")
    icon("build", [g([gfill(rect, 42, 30, 12, 58, 4, fill=P["dirt"]),
                      gfill(path, "M22,18 Q48,2 74,18 L74,34 L22,34 Z", fill=P["steel_lt"])], "rotate(-40 48 48)"),
                   g([gfill(rect, 43, 36, 10, 52, 4, fill=P["steel_lt"]),
                      gfill(path, "M32,12 L40,12 L40,26 L56,26 L56,12 L64,12 L64,34 Q48,44 32,34 Z",
                            fill=P["steel_lt"])], "rotate(40 48 48)")], "build (hammer and spanner)")
    icon("sound_on", [speaker()] + gstroke("M62,34 Q70,48 62,62", 7) + gstroke("M72,24 Q86,48 72,72", 7), "sound on")
    icon("sound_off", [speaker()] + gstroke("M62,36 L84,60 M84,36 L62,60", 8, P["red"]), "sound off")
    icon("music_on", music_note(), "music on")
    icon("music_off", music_note() + gstroke("M14,14 L82,82", 8, P["red"]), "music off")
    icon("coin", coin_shape(48, 48, 38, sw=6), "coin")
    icon("heart", [heart_shape(48, 50, 40, sw=6)], "heart (lives)")
    icon("lock", [path("M30,44 L30,30 A18,18 0 0 1 66,30 L66,44", stroke=INK, sw=20),
                  path("M30,44 L30,30 A18,18 0 0 1 66,30 L66,44", stroke=P["steel_lt"], sw=10),
                  rect(16, 40, 64, 48, 10, fill=P["gold"], sw=6),
                  circle(48, 58, 7, fill=INK, stroke=None, sw=0),
                  rect(45, 60, 6, 16, 2, fill=INK, stroke=None, sw=0)], "lock (locked level)")
    icon("star", [poly(star_points(48, 52, 44, 20), fill=P["gold"], sw=6),
                  path("M30,44 L40,44", stroke=P["white"], sw=5, opacity=0.8)], "star")
    icon("star_empty", [poly(star_points(48, 52, 44, 20), fill=P["steel_lt"], sw=6, opacity=1)], "star, not earned")
    icon("powerup_machinegun", turret_badge(P["orange"], [
        rect(35, 20, 9, 36, 3, fill=P["steel_dk"], sw=4), rect(52, 20, 9, 36, 3, fill=P["steel_dk"], sw=4),
        circle(48, 56, 18, fill=P["steel_lt"], sw=5)]), "power-up: machine-gun damage")
    icon("powerup_missile", turret_badge(P["red"], [
        g([rect(9, 16, 14, 42, 4, fill=P["cloud"], sw=4), path("M9,20 Q16,0 23,20 Z", fill=P["red"], sw=4),
           poly([(9, 50), (3, 60), (13, 58)], fill=P["red"], sw=3), poly([(23, 50), (29, 60), (19, 58)], fill=P["red"], sw=3)],
          "translate(48,50) scale(1.05) rotate(-30) translate(-16,-32)")]), "power-up: missile damage")
    icon("powerup_antiair", turret_badge(P["blue"], [
        rect(28, 16, 7, 36, 3, fill=P["steel_dk"], sw=3), rect(38, 18, 7, 34, 3, fill=P["steel_dk"], sw=3),
        rect(51, 18, 7, 34, 3, fill=P["steel_dk"], sw=3), rect(61, 16, 7, 36, 3, fill=P["steel_dk"], sw=3),
        rect(24, 44, 48, 30, 10, fill=P["blue_dk"], sw=5)]), "power-up: anti-air damage")
    icon("powerup_laser", turret_badge(P["purple"], [
        rect(42, 22, 12, 34, 4, fill=P["steel_lt"], sw=4),
        poly([(48, 10), (56, 20), (48, 30), (40, 20)], fill=P["cyan"], sw=4),
        circle(48, 60, 16, fill=P["purple_dk"], sw=5)]), "power-up: laser damage")
    icon("ad_video", [rect(8, 18, 80, 58, 10, fill=P["blue"], sw=6),
                      rect(16, 26, 64, 42, 5, fill=P["sky"], sw=3),
                      gfill(path, "M40,34 L60,47 L40,60 Z", sw=4),
                      gfill(rect, 30, 80, 36, 8, 4, sw=4)], "watch a video")
    icon("save_warning", [rect(8, 8, 64, 64, 8, fill=P["blue"], sw=6),
                          rect(22, 8, 36, 22, 3, fill=P["steel_lt"], sw=4),
                          rect(44, 12, 8, 14, 2, fill=INK, stroke=None, sw=0),
                          rect(18, 42, 44, 26, 4, fill=P["white"], sw=4),
                          poly([(66, 42), (90, 86), (42, 86)], fill=P["gold"], sw=5),
                          rect(63, 55, 6, 17, 3, fill=INK, stroke=None, sw=0),
                          circle(66, 79, 3.5, fill=INK, stroke=None, sw=0)],
         "save warning (the saved game could not be read or written)")
    icon("help", gstroke("M30,32 A18,18 0 1 1 56,48 Q48,52 48,62", 14) + [gfill(circle, 48, 80, 8, sw=5)], "help")
    icon("credits", [gfill(circle, 64, 30, 13, fill=P["cream_dk"]),
                     gfill(path, "M42,78 Q42,50 64,50 Q86,50 86,78 Z", fill=P["cream_dk"]),
                     gfill(circle, 36, 34, 15),
                     gfill(path, "M10,84 Q10,54 36,54 Q62,54 62,84 Z")], "credits")
    icon("exit", [gfill(rect, 12, 10, 44, 76, 5, fill=P["dirt"]),
                  rect(20, 18, 28, 60, 3, fill=P["ink_soft"], sw=3),
                  poly([(20, 18), (40, 24), (40, 84), (20, 78)], fill=P["dirt_lt"], sw=4),
                  gfill(poly, [(90, 48), (68, 26), (68, 38), (50, 38), (50, 58), (68, 58), (68, 70)])], "exit the game")


def damage_flash():
    d = [defs(radial("vig", [(0, P["red"], 0), (0.5, P["red"], 0), (0.72, P["red"], 0.55), (0.9, P["red_dk"], 0.9), (1, P["red_dk"], 1)],
                     640, 640, 905)),
         g([rect(0, 0, 1280, 1280, fill="url(#vig)", stroke=None, sw=0)], "scale(1,0.5625)")]
    W.svg("UI/damage_flash.svg", 1280, 720, d, "damage flash vignette (red edges, clear centre)")


# Chunky stroke letters for the title, 60 x 100 units each.
LETTERS = {
    "T": "M0,0 L60,0 M30,0 L30,100",
    "U": "M0,0 L0,62 Q0,100 30,100 Q60,100 60,62 L60,0",
    "R": "M0,100 L0,0 L32,0 Q60,0 60,26 Q60,52 32,52 L0,52 M28,52 L60,100",
    "E": "M60,0 L0,0 L0,100 L60,100 M0,50 L46,50",
    "D": "M0,0 L0,100 L24,100 Q60,100 60,50 Q60,0 24,0 Z",
    "F": "M60,0 L0,0 L0,100 M0,50 L46,50",
    "N": "M0,100 L0,0 L60,100 L60,0",
    "S": "M58,10 Q52,0 30,0 Q2,0 2,26 Q2,50 30,50 Q58,50 58,74 Q58,100 30,100 Q8,100 2,90",
}


def word(text, x0, y0, scale, fill, sw=26):
    parts = []
    step = 96
    for layer, (colour, width, dy) in enumerate(((INK, sw + 18, 10), (INK, sw + 18, 0), (fill, sw, 0))):
        for i, ch in enumerate(text):
            tr = f"translate({f(x0 + i * step * scale)},{f(y0 + dy)}) scale({f(scale)})"
            parts.append(g([path(LETTERS[ch], stroke=colour, sw=width / 1.0, opacity=0.35 if layer == 0 else None)], tr))
    return parts


def logo():
    body = [rect(40, 200, 944, 170, 40, fill=INK, stroke=None, sw=0, opacity=0.25),
            rect(40, 190, 944, 170, 40, fill=P["blue"], sw=8),
            rect(58, 206, 908, 138, 28, fill=None, stroke=P["white"], sw=4, opacity=0.35)]
    # TURRET: 6 letters, DEFENSE: 7 letters, 96 units per letter at scale 1.2 / 1.0.
    body += word("TURRET", 512 - (5 * 96 + 60) * 1.3 / 2, 36, 1.3, P["gold"], sw=24)
    body += word("DEFENSE", 512 - (6 * 96 + 60) * 1.0 / 2, 225, 1.0, P["white"], sw=24)
    # A little machine-gun turret on each side of the banner.
    for x in (112, 912):
        body.append(g([base_mini(), head_mini()], f"translate({x - 48},{210}) scale(0.75)"))
    W.svg("UI/logo.svg", 1024, 400, body, "title logo")


def base_mini():
    return g([rect(10, 10, 108, 108, 20, fill=P["steel"]), rect(22, 22, 84, 84, 12, fill=P["steel_dk"], sw=THIN)])


def head_mini():
    return g([rect(50, 14, 10, 48, 3, fill=P["steel_dk"]), rect(68, 14, 10, 48, 3, fill=P["steel_dk"]),
              rect(38, 74, 52, 26, 6, fill=P["orange"]), circle(64, 64, 26, fill=P["steel_lt"]),
              circle(64, 64, 14, fill=P["steel"], sw=THIN)])


def health_bar():
    # The enemy health bar: a white pill with an ink outline that the game tints from green (full)
    # to red (nearly dead) and shortens from the right. 1 unit = 128 px: the bar is 0.5 x 0.1.
    W.svg("UI/health_bar.svg", 64, 13, [rect(1.5, 1.5, 61, 10, 4, fill=P["white"], stroke=INK, sw=3)],
          "enemy health bar (white, tinted by the game)")


def gear_points(cx, cy, r_out, r_in, teeth=8):
    """A gear's outline: flat-topped teeth between r_in and r_out."""
    import math
    pts = []
    step = 2 * math.pi / teeth
    for i in range(teeth):
        a = i * step - math.pi / 2
        for da, r in ((-0.30, r_in), (-0.18, r_out), (0.18, r_out), (0.30, r_in)):
            pts.append((round(cx + r * math.cos(a + da * step * 1.6), 2), round(cy + r * math.sin(a + da * step * 1.6), 2)))
    return pts


def settings_sprites():
    # The settings screen: its button's gear, the volume steps, the slider and the two switches.
    icon("settings", [poly(gear_points(48, 48, 42, 31), fill=GLYPH, stroke=INK, sw=6),
                      circle(48, 48, 13, fill=P["orange"], stroke=INK, sw=6)], "settings (gear)")
    icon("minus", gstroke("M22,48 L74,48", 16), "one step down")
    icon("plus", gstroke("M22,48 L74,48 M48,22 L48,74", 16), "one step up")
    # Slider: a nine-slice track (20 px border), its fill and a round handle.
    W.svg("UI/slider_track.svg", 128, 40, [rect(3, 3, 122, 34, 17, fill=P["ink_soft"], stroke=INK, sw=5),
                                           path("M20,28 L108,28", stroke=INK, sw=4, opacity=0.35)],
          "slider track (nine-slice, 20 px border)")
    W.svg("UI/slider_fill.svg", 128, 40, [rect(3, 3, 122, 34, 17, fill=P["gold"], stroke=INK, sw=5),
                                          path("M20,12 L108,12", stroke=P["white"], sw=5, opacity=0.6)],
          "slider fill (nine-slice, 20 px border)")
    W.svg("UI/slider_handle.svg", 64, 64, [circle(32, 35, 26, fill=INK, stroke=None, sw=0, opacity=0.25),
                                           circle(32, 32, 26, fill=P["cream"], stroke=INK, sw=6),
                                           circle(32, 32, 9, fill=P["gold_dk"], stroke=INK, sw=4)],
          "slider handle")
    # The map cursor: a tile-sized frame, gold inside dark ink with corner ticks, seen on grass,
    # sand and road alike (128 px, one tile).
    W.svg("UI/map_cursor.svg", 128, 128,
          [rect(6, 6, 116, 116, 14, fill=None, stroke=INK, sw=12),
           rect(6, 6, 116, 116, 14, fill=None, stroke=P["gold"], sw=6)] +
          [path(d, stroke=P["white"], sw=4, opacity=0.9) for d in
           ("M18,34 L18,18 L34,18", "M94,18 L110,18 L110,34", "M110,94 L110,110 L94,110", "M34,110 L18,110 L18,94")],
          "map cursor (keyboard and controller play)")
    # Switches: the knob's side and the mark on it say the state as well as the colour does.
    W.svg("UI/toggle_on.svg", 128, 64, [rect(3, 5, 122, 54, 27, fill=P["leaf"], stroke=INK, sw=6),
                                        circle(95, 32, 22, fill=P["white"], stroke=INK, sw=5)] +
          [path("M84,33 L92,41 L106,24", stroke=P["leaf_dk"], sw=6)],
          "switch, on (knob right, tick)")
    W.svg("UI/toggle_off.svg", 128, 64, [rect(3, 5, 122, 54, 27, fill=P["steel"], stroke=INK, sw=6),
                                         circle(33, 32, 22, fill=P["cloud"], stroke=INK, sw=5),
                                         path("M25,24 L41,40 M41,24 L25,40", stroke=P["steel_dk"], sw=6)],
          "switch, off (knob left, cross)")


def ui_sprites():
    panels_and_buttons()
    icons()
    damage_flash()
    logo()
    health_bar()
    settings_sprites()


SECTIONS["ui"] = ui_sprites


# ===========================================================================
# Transitions: the closing iris, 1280x720, frame 00 open ... frame 12 closed
# ===========================================================================

IRIS_RADII = [740, 640, 540, 445, 355, 272, 198, 134, 86, 62, 56, 30, 0]


def iris():
    cx, cy = 640, 360
    for i, r in enumerate(IRIS_RADII):
        if r >= 734:      # half the screen diagonal: nothing covered yet
            body = [rect(0, 0, 1280, 720, fill=INK, stroke=None, sw=0, opacity=0)]
        elif r == 0:
            body = [rect(0, 0, 1280, 720, fill=INK, stroke=None, sw=0)]
        else:
            d = (f"M0,0 L1280,0 L1280,720 L0,720 Z "
                 f"M{cx - r},{cy} A{r},{r} 0 1 0 {cx + r},{cy} A{r},{r} 0 1 0 {cx - r},{cy} Z")
            body = [path(d, fill=INK, stroke=None, sw=0, extra='fill-rule="evenodd"')]
        W.svg(f"Transitions/iris_{i:02d}.svg", 1280, 720, body,
              f"iris transition frame {i} of {len(IRIS_RADII) - 1} (hole radius {r} px)")


SECTIONS["iris"] = iris


# ===========================================================================
# The application icon (desktop menus, the window): a machine-gun turret by the
# road and a coin, on a rounded grass tile. Installed as the hicolor SVG icon;
# dist/icon-256.png is rendered from it (rsvg-convert -w 256 -h 256).
# ===========================================================================

def app_icon():
    c = P
    corners = ["M81,100 L81,90 Q81,77 94,77 L104,77 Z", "M179,100 L179,90 Q179,77 166,77 L156,77 Z",
               "M81,152 L81,162 Q81,175 94,175 L104,175 Z", "M179,152 L179,162 Q179,175 166,175 L156,175 Z"]
    body = [
        rect(8, 8, 240, 240, rx=44, fill=c["grass"], sw=8),
        path("M12,176 C70,170 96,120 140,96 C176,76 212,78 244,70 L244,112 C214,118 186,118 160,134 "
             "C120,158 86,208 40,228 L12,228 Z", fill=c["dirt_dk"], stroke=None, sw=0),
        path("M12,186 C72,178 100,130 144,106 C178,88 212,90 244,82 L244,100 C212,106 182,106 154,122 "
             "C114,146 82,196 36,218 L12,220 Z", fill=c["dirt"], stroke=None, sw=0),
        circle(50, 64, 8, fill=c["grass_dk"], stroke=None, sw=0),
        circle(200, 196, 10, fill=c["grass_dk"], stroke=None, sw=0),
        circle(214, 180, 6, fill=c["grass_dk"], stroke=None, sw=0),
        rect(86, 82, 104, 104, rx=16, fill=INK, stroke=None, sw=0, opacity=0.22),
        rect(78, 74, 104, 104, rx=16, fill=c["steel"], sw=6),
    ] + [path(d, fill=c["orange"], stroke=None, sw=0) for d in corners] + [
        g([rect(112, 36, 12, 64, rx=4, fill=c["steel_dk"], sw=5),
           rect(136, 36, 12, 64, rx=4, fill=c["steel_dk"], sw=5),
           circle(130, 126, 34, fill=c["steel_lt"], sw=6),
           rect(112, 120, 36, 24, rx=5, fill=c["orange"], sw=4),
           path("M110,112 Q116,100 130,98", fill="none", stroke=c["white"], sw=5)], transform="rotate(40 130 126)"),
        circle(66, 196, 26, fill=c["gold_dk"], sw=6),
        circle(66, 196, 16, fill=c["gold"], stroke=None, sw=0),
        path("M56,190 Q60,182 70,182", fill="none", stroke=c["gold_lt"], sw=5),
    ]
    W.svg("AppIcon.svg", 256, 256, body, "application icon")


SECTIONS["app_icon"] = app_icon


if __name__ == "__main__":
    main()
