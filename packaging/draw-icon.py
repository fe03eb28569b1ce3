#!/usr/bin/python3
"""Draws Munch Dash's icon at every size the desktop asks for, as the game looks: the blue runner
with its round head, seen from behind on the pale track between its purple edges, under the
interface's green. Each size is drawn on its own (not scaled down from the largest), 4x4 samples a
pixel, so the small ones stay sharp. Run from anywhere: writes assets/icons/munchdash-<size>.png,
which the window shows as its icon and the install puts in the desktop's icon theme.

    packaging/draw-icon.py
"""

import pathlib
import struct
import zlib

import numpy as np

SIZES = (16, 24, 32, 48, 64, 128, 256, 512)
SAMPLES = 4

# The game's palette (src/content/Palette.h) and the runner's and track's colours as drawn.
GREEN = (0.18, 0.80, 0.44)
GREEN_DARK = (0.10, 0.58, 0.32)
TRACK = (0.91, 0.90, 1.00)
EDGE = (0.66, 0.60, 0.95)
BODY = (0.20, 0.42, 0.86)
BODY_DARK = (0.13, 0.28, 0.66)
HEAD = (0.96, 0.80, 0.66)
HEAD_DARK = (0.84, 0.64, 0.50)
SHADOW = (0.55, 0.52, 0.80)


def rounded_box(x, y, cx, cy, hw, hh, r):
    qx = np.abs(x - cx) - hw + r
    qy = np.abs(y - cy) - hh + r
    outside = np.hypot(np.maximum(qx, 0), np.maximum(qy, 0))
    return outside + np.minimum(np.maximum(qx, qy), 0) - r


def ellipse(x, y, cx, cy, rx, ry):
    return (np.hypot((x - cx) / rx, (y - cy) / ry) - 1.0) * min(rx, ry)


def paint(image, inside, colour):
    image[inside] = colour


def draw(size):
    n = size * SAMPLES
    # Coordinates from 0 to 1 across the icon, y down, at each sample's centre.
    y, x = (np.mgrid[0:n, 0:n] + 0.5) / n
    rgb = np.zeros((n, n, 3))
    background = rounded_box(x, y, 0.5, 0.5, 0.47, 0.47, 0.2)
    alpha = (background <= 0).astype(float)
    shade = np.clip(y, 0, 1)[..., None]
    rgb[:] = np.array(GREEN) * (1 - shade) + np.array(GREEN_DARK) * shade
    # The track narrows towards the horizon, edged in purple.
    half = 0.07 + 0.36 * np.clip((y - 0.18) / 0.82, 0, 1)
    on_track = (y > 0.18) & (np.abs(x - 0.5) < half)
    paint(rgb, on_track & (np.abs(x - 0.5) > half - 0.035 - 0.04 * y), EDGE)
    paint(rgb, on_track & (np.abs(x - 0.5) <= half - 0.035 - 0.04 * y), TRACK)
    # The runner: a shadow, arms, the body and the head, lit from the upper left.
    paint(rgb, ellipse(x, y, 0.54, 0.86, 0.2, 0.05) <= 0, SHADOW)
    for side in (-1, 1):
        paint(rgb, ellipse(x, y, 0.5 + side * 0.2, 0.67, 0.055, 0.11) <= 0, BODY_DARK)
    body = rounded_box(x, y, 0.5, 0.69, 0.16, 0.16, 0.1) <= 0
    paint(rgb, body, BODY)
    paint(rgb, body & (x > 0.58), BODY_DARK)
    head = ellipse(x, y, 0.5, 0.43, 0.17, 0.17) <= 0
    paint(rgb, head, HEAD)
    paint(rgb, head & (ellipse(x, y, 0.46, 0.39, 0.15, 0.15) > 0), HEAD_DARK)
    # Folded down to pixels: the mean of each pixel's samples, colour weighted by coverage.
    def fold(a):
        return a.reshape(size, SAMPLES, size, SAMPLES, *a.shape[2:]).mean(axis=(1, 3))
    cover = fold(alpha)
    colour = fold(rgb * alpha[..., None]) / np.maximum(cover, 1e-9)[..., None]
    pixels = np.dstack([colour, cover])
    return np.round(np.clip(pixels, 0, 1) * 255).astype(np.uint8)


def png(pixels):
    height, width, _ = pixels.shape
    raw = b"".join(b"\x00" + pixels[row].tobytes() for row in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    out = pathlib.Path(__file__).resolve().parent.parent / "assets" / "icons"
    out.mkdir(exist_ok=True)
    for size in SIZES:
        (out / f"munchdash-{size}.png").write_bytes(png(draw(size)))


if __name__ == "__main__":
    main()
