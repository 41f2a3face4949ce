#!/usr/bin/env python3
"""Draws a character template playing a clip as stick figures, side view and front view, at a few times
of the clip, into a PNG: a quick look at generated clips without the game.

    python3 tools/anim/preview_clip.py Walk [--character Boy] [--frames 6] [--out /tmp/Walk.png]
"""

import argparse
import json
import math
import os
import re
import struct
import zlib


def load_json(path):
    with open(path) as f:
        text = f.read()
    text = re.sub(r"^\s*//.*$", "", text, flags=re.M)
    return json.loads(text)


def qmul(a, b):
    aw, ax, ay, az = a
    bw, bx, by, bz = b
    return (aw * bw - ax * bx - ay * by - az * bz, aw * bx + ax * bw + ay * bz - az * by,
            aw * by - ax * bz + ay * bw + az * bx, aw * bz + ax * by - ay * bx + az * bw)


def axis(deg, v):
    h = math.radians(deg) / 2
    return (math.cos(h), v[0] * math.sin(h), v[1] * math.sin(h), v[2] * math.sin(h))


def euler(e):
    # The engine's order: z, then x, then y (q = qy * qx * qz).
    return qmul(axis(e[1], (0, 1, 0)), qmul(axis(e[0], (1, 0, 0)), axis(e[2], (0, 0, 1))))


def rotate(q, v):
    p = (0, v[0], v[1], v[2])
    r = qmul(qmul(q, p), (q[0], -q[1], -q[2], -q[3]))
    return r[1:]


def sample(track_times, values, t):
    if t <= track_times[0]:
        return values[0]
    for i in range(len(track_times) - 1):
        if t <= track_times[i + 1]:
            f = (t - track_times[i]) / (track_times[i + 1] - track_times[i])
            return [a + (b - a) * f for a, b in zip(values[i], values[i + 1])]
    return values[-1]


def pose_points(template, clip, t, hips_scale):
    rot, pos = {}, {}
    for track in clip.get("tracks", []):
        if "rotation" in track:
            rot[track["bone"]] = euler(sample(track["times"], track["rotation"], t))
        if "position" in track:
            pos[track["bone"]] = sample(track["times"], track["position"], t)
    segments = []

    def walk(node, parent_pos, parent_rot):
        name = node.get("name", "")
        local = node.get("transform", {}).get("position", [0, 0, 0])
        if name in pos:
            local = [l + o * hips_scale for l, o in zip(local, pos[name])]
        world = [p + d for p, d in zip(parent_pos, rotate(parent_rot, local))]
        q = qmul(parent_rot, rot.get(name, (1, 0, 0, 0)))
        is_bone = "Mesh" not in name and name not in ("Hair", "HairBack", "Bun", "Beard", "Skirt", "Belt", "Model")
        if is_bone and parent_pos is not None and node.get("_parent_bone"):
            segments.append((parent_pos, world, name))
        for child in node.get("children", []):
            child["_parent_bone"] = is_bone
            walk(child, world if is_bone else parent_pos, q if is_bone else parent_rot)

    walk(template, [0, 0, 0], (1, 0, 0, 0))
    return segments


def png(path, width, height, pixels):
    raw = b"".join(b"\x00" + bytes(pixels[y * width * 3:(y + 1) * width * 3]) for y in range(height))
    chunk = lambda tag, data: struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    content = os.path.join(here, "..", "..", "content")
    ap = argparse.ArgumentParser()
    ap.add_argument("clip")
    ap.add_argument("--character", default="Boy")
    ap.add_argument("--frames", type=int, default=6)
    ap.add_argument("--out")
    args = ap.parse_args()
    clip = load_json(os.path.join(content, "anim", "clips", args.clip + ".json"))
    template = load_json(os.path.join(content, "templates", "characters", args.character + ".json"))
    hips = template["children"][0]["children"][0]["transform"]["position"][1]
    cell, n = 200, args.frames
    width, height = cell * n, cell * 2
    pixels = bytearray([250] * (width * height * 3))

    def plot(x, y, color):
        if 0 <= x < width and 0 <= y < height:
            i = (y * width + x) * 3
            pixels[i:i + 3] = bytes(color)

    def line(a, b, color):
        steps = int(max(abs(b[0] - a[0]), abs(b[1] - a[1]))) + 1
        for s in range(steps + 1):
            f = s / steps
            for dx in (0, 1):
                plot(int(a[0] + (b[0] - a[0]) * f) + dx, int(a[1] + (b[1] - a[1]) * f), color)

    for i in range(n):
        t = clip["length"] * i / max(1, n - 1) if not clip.get("loop") else clip["length"] * i / n
        segs = pose_points(template, clip, t, hips)
        for row, (u, flip) in enumerate(((2, 1), (0, 1))):  # side view: z to the right; front view: x to the right
            ox, oy = i * cell + cell // 2, row * cell + cell - 15
            scale = cell * 0.75 / 1.6
            line((i * cell, oy), ((i + 1) * cell - 1, oy), (180, 180, 180))
            for a, b, name in segs:
                color = (200, 40, 40) if "Left" in name else (40, 40, 200) if "Right" in name else (30, 30, 30)
                pa = (ox + a[u] * scale * flip, oy - a[1] * scale)
                pb = (ox + b[u] * scale * flip, oy - b[1] * scale)
                line(pa, pb, color)
    out = args.out or "/tmp/%s-%s.png" % (args.clip, args.character)
    png(out, width, height, pixels)
    print(out)


if __name__ == "__main__":
    main()
