#!/usr/bin/env python3
"""Shows a screenshot as players with the three common colour-vision deficiencies see it.

    python3 tools/accessibility/simulate_cvd.py shot.png [more.png ...] [--out DIR]

For each PNG it writes <name>-protanopia.png, <name>-deuteranopia.png and <name>-tritanopia.png
(beside it, or in DIR) and a side-by-side <name>-cvd.png of the original and the three. The
simulation is Machado, Oliveira and Fernandes (2009), "A Physiologically-based Model for
Simulation of Color Vision Deficiency", at full severity, applied in linear RGB. Standard-library
Python only: the PNG reader takes the 8-bit RGB and RGBA files the game's --screenshot writes.
"""

import argparse
import os
import struct
import sys
import zlib

# Machado et al. (2009), severity 1.0, on linear RGB.
MATRICES = {
    "protanopia": ((0.152286, 1.052583, -0.204868),
                   (0.114503, 0.786281, 0.099216),
                   (-0.003882, -0.048116, 1.051998)),
    "deuteranopia": ((0.367322, 0.860646, -0.227968),
                     (0.280085, 0.672501, 0.047413),
                     (-0.011820, 0.042940, 0.968881)),
    "tritanopia": ((1.255528, -0.076749, -0.178779),
                   (-0.078411, 0.930809, 0.147602),
                   (0.004733, 0.691367, 0.303900)),
}


def read_png(path):
    """(width, height, rows of RGB bytes) of an 8-bit, non-interlaced RGB or RGBA PNG."""
    with open(path, "rb") as fh:
        data = fh.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG file")
    pos, idat, header = 8, [], None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
        pos += 12 + length
    if header is None:
        raise ValueError(f"{path}: no IHDR chunk")
    width, height, depth, colour, _, _, interlace = header
    channels = {2: 3, 6: 4}.get(colour)
    if depth != 8 or channels is None or interlace != 0:
        raise ValueError(f"{path}: only 8-bit RGB or RGBA PNGs without interlacing are read")
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for x in range(stride):
            a = line[x - channels] if x >= channels else 0
            b = previous[x]
            c = previous[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        previous = line
        if channels == 4:
            line = bytearray(v for i, v in enumerate(line) if i % 4 != 3)
        rows.append(bytes(line))
    return width, height, rows


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    raw = b"".join(b"\x00" + row for row in rows)
    with open(path, "wb") as fh:
        fh.write(b"\x89PNG\r\n\x1a\n")
        fh.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        fh.write(chunk(b"IDAT", zlib.compress(raw, 6)))
        fh.write(chunk(b"IEND", b""))


def to_linear(v):
    v /= 255.0
    return v / 12.92 if v <= 0.04045 else ((v + 0.055) / 1.055) ** 2.4


def to_srgb(v):
    v = min(1.0, max(0.0, v))
    v = v * 12.92 if v <= 0.0031308 else 1.055 * v ** (1 / 2.4) - 0.055
    return int(round(v * 255))


LINEAR = [to_linear(float(v)) for v in range(256)]


def simulate(rows, matrix):
    """The rows as the deficiency sees them (each distinct colour worked out once)."""
    seen = {}
    out = []
    for row in rows:
        line = bytearray(len(row))
        for i in range(0, len(row), 3):
            key = row[i:i + 3]
            value = seen.get(key)
            if value is None:
                r, g, b = LINEAR[key[0]], LINEAR[key[1]], LINEAR[key[2]]
                value = bytes(to_srgb(m[0] * r + m[1] * g + m[2] * b) for m in matrix)
                seen[key] = value
            line[i:i + 3] = value
        out.append(bytes(line))
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("images", nargs="+", help="PNG screenshots")
    parser.add_argument("--out", help="folder for the results (default: beside each image)")
    args = parser.parse_args()
    for path in args.images:
        width, height, rows = read_png(path)
        folder = args.out or os.path.dirname(os.path.abspath(path))
        os.makedirs(folder, exist_ok=True)
        stem = os.path.splitext(os.path.basename(path))[0]
        panels = [rows]
        for name, matrix in MATRICES.items():
            simulated = simulate(rows, matrix)
            panels.append(simulated)
            write_png(os.path.join(folder, f"{stem}-{name}.png"), width, height, simulated)
        # Side by side: original, protanopia, deuteranopia, tritanopia, at half size.
        half = [[row[::1] for row in panel[::2]] for panel in panels]
        half = [[b"".join(row[i:i + 3] for i in range(0, len(row), 6)) for row in panel] for panel in half]
        sheet = [b"".join(panel[y] for panel in half) for y in range(len(half[0]))]
        write_png(os.path.join(folder, f"{stem}-cvd.png"), len(sheet[0]) // 3, len(sheet), sheet)
        print(f"{path}: wrote {stem}-protanopia.png, -deuteranopia.png, -tritanopia.png, -cvd.png in {folder}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
