#!/usr/bin/python3
"""Draws the window's artwork into ui/assets/.

Run by hand after changing a picture (Debian: python3-pil, python3-numpy, fonts-noto-cjk); the generated files
are committed, so the build never runs this. Output is deterministic (fixed seeds).

    scripts/gen_artwork.py [--only=NAME ...] [output-dir]      default: ui/assets next to this script's parent
"""

import math
import os
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

CJK_BOLD = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"
CJK_REGULAR = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"
CJK_SC_INDEX = 2


def _project_version():
    """The product version, read from the top-level CMakeLists.txt (project(... VERSION x.y.z ...))."""
    import re
    top = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "CMakeLists.txt")
    with open(top, encoding="utf-8") as f:
        return re.search(r"project\([^)]*VERSION\s+([0-9.]+)", f.read()).group(1)


VERSION = _project_version()  # face index of the Simplified Chinese cut inside the collections

# Colour ramps: light energy 0..1 -> colour. Every ramp starts at the window's near-black base.
RAMPS = {
    "dragon": [(0.0, (8, 8, 10)), (0.16, (40, 19, 8)), (0.38, (122, 66, 24)), (0.62, (217, 168, 92)),
               (0.84, (246, 218, 166)), (1.0, (255, 246, 228))],
    "flame": [(0.0, (10, 7, 6)), (0.16, (58, 13, 5)), (0.38, (168, 46, 16)), (0.62, (226, 103, 60)),
              (0.84, (250, 182, 96)), (1.0, (255, 238, 206))],
    "gold": [(0.0, (10, 9, 6)), (0.18, (52, 37, 11)), (0.42, (156, 112, 36)), (0.66, (230, 185, 94)),
             (0.86, (250, 231, 172)), (1.0, (255, 250, 236))],
}


# ---------------------------------------------------------------------------------------------------------------
# Small building blocks


def noise(w, h, cell, rng, octaves=4):
    """Smooth value noise 0..1: random grids upscaled bicubically, summed over octaves."""
    acc = np.zeros((h, w), np.float32)
    amp, total = 1.0, 0.0
    for _ in range(octaves):
        gw, gh = max(2, int(w / cell) + 2), max(2, int(h / cell) + 2)
        grid = (rng.random((gh, gw)) * 255).astype(np.uint8)
        img = Image.fromarray(grid, "L").resize((w, h), Image.BICUBIC)
        acc += np.asarray(img, np.float32) / 255.0 * amp
        total += amp
        amp *= 0.5
        cell = max(2.0, cell / 2.0)
    return acc / total


def _box(arr, r, axis):
    """Running mean of width 2r+1 along one axis, edges clamped."""
    if r < 1:
        return arr
    pad = [(0, 0), (0, 0)]
    pad[axis] = (r + 1, r)
    c = np.cumsum(np.pad(arr, pad, mode="edge"), axis=axis, dtype=np.float64)
    n = arr.shape[axis]
    hi = np.take(c, np.arange(2 * r + 1, 2 * r + 1 + n), axis=axis)
    lo = np.take(c, np.arange(0, n), axis=axis)
    return ((hi - lo) / (2 * r + 1)).astype(np.float32)


def blur(arr, radius):
    """Near-Gaussian blur of a float layer (three box passes); big radii work on a quarter-size copy."""
    f = 1
    if radius >= 24:
        f = 4
        h, w = arr.shape
        arr = np.asarray(Image.fromarray(arr.astype(np.float32), "F")
                         .resize((max(1, w // f), max(1, h // f)), Image.BILINEAR), np.float32)
    sigma = radius / f
    r = max(1, int(round(math.sqrt(12 * sigma * sigma / 3 + 1) / 2 - 0.5)))
    for axis in (0, 1):
        for _ in range(3):
            arr = _box(arr, r, axis)
    if f > 1:
        arr = np.asarray(Image.fromarray(arr, "F").resize((w, h), Image.BICUBIC), np.float32)
    return arr


def layer(w, h):
    img = Image.new("L", (w, h), 0)
    return img, ImageDraw.Draw(img)


def to_float(img):
    return np.asarray(img, np.float32) / 255.0


def catmull_rom(points, samples):
    """Dense points along a Catmull-Rom spline through `points` (list of (x, y))."""
    pts = [points[0]] + list(points) + [points[-1]]
    out = []
    per = max(2, samples // (len(points) - 1))
    for i in range(1, len(pts) - 2):
        p0, p1, p2, p3 = (np.array(p, float) for p in pts[i - 1:i + 3])
        for s in np.linspace(0, 1, per, endpoint=False):
            s2, s3 = s * s, s * s * s
            out.append(0.5 * ((2 * p1) + (-p0 + p2) * s + (2 * p0 - 5 * p1 + 4 * p2 - p3) * s2
                              + (-p0 + 3 * p1 - 3 * p2 + p3) * s3))
    out.append(np.array(points[-1], float))
    return np.array(out)


def resample(curve, spacing):
    """Points at equal arc-length spacing, with unit tangents and normals."""
    seg = np.linalg.norm(np.diff(curve, axis=0), axis=1)
    arc = np.concatenate([[0.0], np.cumsum(seg)])
    n = max(2, int(arc[-1] / spacing))
    s = np.linspace(0, arc[-1], n)
    x = np.interp(s, arc, curve[:, 0])
    y = np.interp(s, arc, curve[:, 1])
    p = np.stack([x, y], axis=1)
    t = np.gradient(p, axis=0)
    t /= np.maximum(np.linalg.norm(t, axis=1, keepdims=True), 1e-9)
    nrm = np.stack([-t[:, 1], t[:, 0]], axis=1)
    return p, t, nrm, s / arc[-1]


def smoothstep(a, b, x):
    t = np.clip((x - a) / (b - a), 0.0, 1.0)
    return t * t * (3 - 2 * t)


def colourise(energy, ramp):
    e = 1.0 - np.exp(-1.35 * np.clip(energy, 0, None))
    pos = [p for p, _ in ramp]
    rgb = np.empty(energy.shape + (3,), np.float32)
    for c in range(3):
        rgb[..., c] = np.interp(e, pos, [col[c] for _, col in ramp])
    return rgb


def to_image(rgb):
    return Image.fromarray(np.clip(rgb + 0.5, 0, 255).astype(np.uint8), "RGB")


# ---------------------------------------------------------------------------------------------------------------
# The dragon: a scaled serpentine body along a spline, with dorsal spikes, a horned head and whiskers.


def _curve_line(draw, pts, w0, w1, fill):
    """A stroke that tapers from width w0 to w1 along its points."""
    for k in range(len(pts) - 1):
        wk = w0 + (w1 - w0) * k / max(1, len(pts) - 2)
        draw.line([pts[k], pts[k + 1]], fill=fill, width=max(1, int(round(wk))))


def dragon_layers(w, h, control, width_px, rng, head_scale=1.0):
    """Float layers (mask, light, lum) of a dragon whose spine runs along `control` (pixels), head at its end.

    mask: the body silhouette; light: rims, scales, spikes, limbs, horns and whiskers; lum: brightness along
    the body (dim tail, bright neck), used to shade the light."""
    curve = catmull_rom(control, 6000)
    p, t, n, u = resample(curve, 2.0)
    # Thin tail at u=0, full body in the middle, slightly narrower neck before the head at u=1.
    radius = width_px * (0.1 + 0.9 * smoothstep(0.0, 0.42, u)) * (1.0 - 0.25 * smoothstep(0.8, 0.97, u))
    shade = 0.45 + 0.55 * smoothstep(0.0, 0.85, u)

    body, db = layer(w, h)
    inner, di = layer(w, h)
    lum, dl = layer(w, h)
    lines, dn = layer(w, h)
    for (x, y), r, sh in zip(p, radius, shade):
        db.ellipse((x - r, y - r, x + r, y + r), fill=255)
        ri = r * 0.74
        di.ellipse((x - ri, y - ri, x + ri, y + ri), fill=255)
        ro = r * 2.2
        dl.ellipse((x - ro, y - ro, x + ro, y + ro), fill=int(255 * sh))

    # Scales: chevrons across the body pointing towards the tail.
    i = 0.0
    while i < len(p) - 1:
        k = int(i)
        r = radius[k]
        pts = []
        for o in np.linspace(-1, 1, 13):
            back = (1 - o * o) * r * 0.55
            pts.append((p[k, 0] + n[k, 0] * o * r * 0.92 - t[k, 0] * back,
                        p[k, 1] + n[k, 1] * o * r * 0.92 - t[k, 1] * back))
        dn.line(pts, fill=110, width=max(1, int(r * 0.06)), joint="curve")
        i += max(3.0, r * 0.5) / 2.0

    # Spikes along the back.
    i = 0.0
    while i < len(p) - 1:
        k = int(i)
        r = radius[k]
        if r > width_px * 0.25:
            b1 = p[k] + n[k] * r * 0.8 + t[k] * r * 0.32
            b2 = p[k] + n[k] * r * 0.8 - t[k] * r * 0.32
            tip = p[k] + n[k] * r * (1.5 + 0.3 * rng.random()) - t[k] * r * 0.8
            dn.polygon([tuple(b1), tuple(tip), tuple(b2)], fill=70)
            dn.line([tuple(b1), tuple(tip), tuple(b2)], fill=230, width=max(1, int(r * 0.07)))
        i += max(6.0, r * 1.3) / 2.0

    # Four limbs on the belly side, each bent at the knee and ending in three hooked claws.
    for uk, sgn in ((0.38, 1), (0.45, -1), (0.68, 1), (0.75, -1)):
        k = int(uk * (len(p) - 1))
        r = radius[k]

        def limb(a_out, a_back, k=k, r=r):
            return p[k] - n[k] * r * a_out - t[k] * r * a_back

        leg = [tuple(limb(0.5 + 2.1 * q, sgn * (1.2 * q - 0.6 * q * q) * 1.6)) for q in np.linspace(0, 1, 24)]
        _curve_line(db, leg, r * 0.6, r * 0.28, 255)
        _curve_line(di, leg, r * 0.3, r * 0.08, 255)
        foot = np.array(leg[-1])
        for c in (-1, 0, 1):
            hook = []
            for q in np.linspace(0, 1, 10):
                ang = c * 0.55 + q * 1.2 * sgn
                hook.append(tuple(foot - n[k] * r * 0.55 * q * math.cos(ang) + t[k] * r * 0.55 * q * math.sin(ang)))
            _curve_line(dn, hook, r * 0.12, 1, 240)

    # Head: a long snout along the last tangent, swept horns, a mane and flowing whiskers.
    hx, hy = p[-1]
    tx, ty = t[-1]
    nx, ny = n[-1]
    hr = width_px * 1.1 * head_scale

    def at(along, across):
        return (hx + tx * along + nx * across, hy + ty * along + ny * across)

    outline = []
    for a in np.linspace(0, 2 * math.pi, 90, endpoint=False):
        ca, sa = math.cos(a), math.sin(a)
        along = hr * (0.55 + 1.55 * ca if ca > 0 else 0.55 + 0.9 * ca)
        across = hr * sa * (0.85 - 0.45 * max(0.0, ca) ** 2)
        outline.append(at(along, across))
    db.polygon(outline, fill=255)
    di.polygon([at(hr * (0.55 + 1.2 * math.cos(a) if math.cos(a) > 0 else 0.55 + 0.6 * math.cos(a)),
                   hr * math.sin(a) * 0.55) for a in np.linspace(0, 2 * math.pi, 90, endpoint=False)], fill=255)
    dn.line([at(hr * 0.5, -hr * 0.2), at(hr * 1.6, -hr * 0.18), at(hr * 2.0, -hr * 0.05)], fill=200,
            width=max(1, int(hr * 0.06)), joint="curve")
    for side in (1, -1):
        horn = [at(hr * (0.3 - 2.4 * k), side * hr * (0.45 + 1.5 * k - 0.4 * k * k)) for k in np.linspace(0, 1, 30)]
        _curve_line(db, horn, hr * 0.28, hr * 0.06, 255)
        _curve_line(dn, horn, hr * 0.12, hr * 0.03, 230)
        for m in range(4):
            base = 0.1 - m * 0.35
            strand = [at(hr * (base - 1.6 * k), side * hr * (0.6 + 0.9 * k + 0.25 * math.sin(k * 5 + m)))
                      for k in np.linspace(0, 1, 30)]
            _curve_line(dn, strand, hr * 0.08, 1, 160)
        whisker = [at(hr * (1.9 + 1.6 * k - 8.0 * k * k), side * hr * (0.25 + 2.0 * k + 0.6 * k * math.sin(k * 9)))
                   for k in np.linspace(0, 1, 160)]
        _curve_line(dn, whisker, hr * 0.07, 1, 220)
    er = max(2.0, hr * 0.11)
    ex, ey = at(hr * 1.0, hr * 0.32)
    dn.ellipse((ex - er, ey - er, ex + er, ey + er), fill=255)

    m = to_float(body.filter(ImageFilter.GaussianBlur(1.2)))
    inn = to_float(inner.filter(ImageFilter.GaussianBlur(max(2, width_px * 0.14))))
    rim = np.clip(m - inn, 0, 1)
    ln = to_float(lines.filter(ImageFilter.GaussianBlur(0.8)))
    lu = to_float(lum.filter(ImageFilter.GaussianBlur(max(4, width_px * 0.5))))
    lu = np.maximum(lu, 0.35)
    light = (rim * 0.95 + ln) * lu
    return m * lu, light, lu


def embers(w, h, count, rng, size, bias_bottom=0.6):
    img, d = layer(w, h)
    for _ in range(count):
        x = rng.random() * w
        y = h * (1.0 - rng.random() ** (1.0 + bias_bottom))
        r = size * (0.4 + rng.random() ** 3 * 1.6)
        d.ellipse((x - r, y - r, x + r, y + r), fill=int(120 + rng.random() * 135))
    a = to_float(img)
    return a + 0.8 * blur(a, size * 3)


def cloud_curls(w, h, centres, rng, line_w):
    """Auspicious-cloud spirals: thin double spirals drawn faintly."""
    img, d = layer(w, h)
    for cx, cy, r in centres:
        for sgn in (1, -1):
            pts = []
            for k in np.linspace(0, 1, 200):
                ang = sgn * k * 3.2 * math.pi
                rr = r * (1 - 0.85 * k)
                pts.append((cx + sgn * r * 0.9 + math.cos(ang) * rr, cy + math.sin(ang) * rr))
            d.line(pts, fill=200, width=line_w, joint="curve")
        d.arc((cx - r * 2.2, cy - r * 0.4, cx + r * 2.2, cy + r * 1.6), 190, 350, fill=150, width=line_w)
    return to_float(img.filter(ImageFilter.GaussianBlur(1.2)))


def compose(w, h, parts, rng, smoke_amount=0.3, vignette=0.55):
    """Light energy of a scene: the dragon's lines with a soft halo over warm smoke, darkened at the edges."""
    m, light, _ = parts
    smoke = noise(w, h, w / 6.0, rng, octaves=5)
    energy = (0.12 * m + 0.9 * light
              + 0.3 * blur(light, max(6, w / 320))
              + 0.16 * blur(m, w / 40)
              + 0.1 * blur(m, w / 12)
              + smoke_amount * smoke ** 2.2)
    yy, xx = np.mgrid[0:h, 0:w].astype(np.float32)
    d = np.sqrt(((xx - w * 0.5) / (w * 0.62)) ** 2 + ((yy - h * 0.45) / (h * 0.62)) ** 2)
    energy *= 1.0 - vignette * smoothstep(0.55, 1.35, d)
    return energy


# ---------------------------------------------------------------------------------------------------------------
# The pictures


def centre_art(kind, seed):
    w, h = 3840, 2160
    rng = np.random.default_rng(seed)
    if kind == "dragon":
        ctrl = [(-150, 1900), (420, 1640), (900, 1780), (1350, 1450), (1500, 1000), (1900, 760), (2400, 980),
                (2700, 1380), (3150, 1420), (3420, 1040), (3260, 640), (2900, 470)]
        width = 92
    elif kind == "flame":
        ctrl = [(4000, 1950), (3400, 1700), (2950, 1850), (2500, 1500), (2350, 1050), (1950, 820), (1450, 1040),
                (1150, 1420), (700, 1400), (420, 1050), (600, 650), (950, 480)]
        width = 96
    else:
        ctrl = [(-120, 700), (500, 520), (1050, 760), (1300, 1200), (1800, 1450), (2350, 1250), (2550, 800),
                (2950, 560), (3400, 760), (3560, 1200), (3300, 1560), (2900, 1500)]
        width = 100
    parts = dragon_layers(w, h, ctrl, width, rng)
    energy = compose(w, h, parts, rng)
    curls = cloud_curls(w, h, [(420, 420, 120), (3300, 1900, 140), (1900, 300, 90), (700, 1980, 110),
                               (3550, 260, 80)], rng, 5)
    energy += 0.35 * curls + 0.2 * blur(curls, 24)
    energy += embers(w, h, 900, rng, 3.0) * 0.9
    if kind == "flame":
        yy = np.linspace(0, 1, h, dtype=np.float32)[:, None]
        tongues = noise(w, h, 260, rng, octaves=4)
        streak = np.asarray(Image.fromarray((tongues * 255).astype(np.uint8), "L")
                            .resize((w // 8, h // 2)).resize((w, h), Image.BICUBIC), np.float32) / 255.0
        fire = np.clip(streak * 1.3 - (1.0 - yy) * 2.6 - 0.05, 0, 1) ** 1.8
        energy += 0.7 * fire + 0.35 * blur(fire, 60)
    if kind == "gold":
        halo_y, halo_x = np.mgrid[0:h, 0:w].astype(np.float32)
        dist = np.sqrt((halo_x - 2900) ** 2 + (halo_y - 620) ** 2)
        energy += 0.4 * np.exp(-(dist / 700.0) ** 2)
        energy += embers(w, h, 1400, rng, 2.0, bias_bottom=0.0) * 0.8
    return to_image(colourise(energy, RAMPS[kind]))


def side_frame(side, frame):
    w, h = 720, 1280
    base_seed = 1000 if side == "left" else 1500
    phase = frame * 0.09 + (0.0 if side == "left" else 0.5)
    ctrl = []
    for k in np.linspace(0, 1, 9):
        y = h * 1.08 - k * h * 0.96
        # The body stays in the middle 40 %: a panel crops its picture to that on tall windows.
        x = w * 0.5 + w * 0.1 * math.sin(2 * math.pi * (1.15 * k + phase))
        ctrl.append((x, y))
    parts = dragon_layers(w, h, ctrl, 40, np.random.default_rng(base_seed + 7), head_scale=0.9)
    # Same smoke in every frame; the embers rise from frame to frame.
    energy = compose(w, h, parts, np.random.default_rng(base_seed), smoke_amount=0.3, vignette=0.3)
    energy += np.roll(embers(w, h, 160, np.random.default_rng(base_seed + 1), 2.2), -frame * 36, axis=0) * 0.9
    # Each frame's light breathes a little, so the four frames read as slow motion.
    energy *= 0.92 + 0.08 * math.cos(frame * math.pi / 2)
    img = to_image(colourise(energy, RAMPS["dragon"]))
    return img.transpose(Image.FLIP_LEFT_RIGHT) if side == "right" else img


def splash_picture():
    w, h = 1600, 900
    rng = np.random.default_rng(42)
    parts = dragon_layers(w, h, [(1650, 860), (1420, 700), (1250, 760), (1080, 560), (1160, 330), (1400, 250),
                                 (1500, 420), (1380, 560)], 34, rng)
    energy = compose(w, h, parts, rng, smoke_amount=0.22, vignette=0.4)
    # Keep the left half dark for the name.
    xx = np.linspace(0, 1, w, dtype=np.float32)[None, :]
    energy *= 0.35 + 0.65 * smoothstep(0.3, 0.7, xx)
    energy += embers(w, h, 140, rng, 1.6) * 0.7
    rgb = colourise(energy, RAMPS["dragon"])

    img = to_image(rgb)
    d = ImageDraw.Draw(img, "RGBA")
    # Grid: fine lines every 40 px, stronger every 200 px.
    for x in range(0, w, 40):
        d.line([(x, 0), (x, h)], fill=(217, 168, 92, 26 if x % 200 else 44), width=1)
    for y in range(0, h, 40):
        d.line([(0, y), (w, y)], fill=(217, 168, 92, 26 if y % 200 else 44), width=1)

    # Emblem: a bordered square holding a faceted feather.
    ex, ey, es = 96, 92, 92
    d.rounded_rectangle((ex, ey, ex + es, ey + es), radius=24, fill=(20, 17, 22, 255), outline=(138, 111, 61, 255),
                        width=2)
    cx, cy = ex + es / 2, ey + es / 2
    d.polygon([(cx, ey + 16), (ex + es - 22, cy), (cx, ey + es - 16), (ex + 22, cy)], outline=(217, 168, 92, 255),
              width=3)
    d.line([(cx, ey + 22), (cx, ey + es - 22)], fill=(217, 168, 92, 255), width=3)
    for k in range(3):
        yk = ey + 34 + k * 12
        d.line([(cx, yk), (cx + 14 - k * 3, yk - 8)], fill=(217, 168, 92, 255), width=2)
        d.line([(cx, yk), (cx - 14 + k * 3, yk - 8)], fill=(217, 168, 92, 255), width=2)

    def font(path, size):
        return ImageFont.truetype(path, size, index=CJK_SC_INDEX)

    cream, gold, bronze, muted = (236, 229, 213, 255), (217, 168, 92, 255), (138, 111, 61, 255), (148, 140, 127, 255)
    # Name and logotype beside the emblem, as on the login screen's brand block.
    d.text((ex + es + 34, ey + 38), "岚序·云衡", font=font(CJK_BOLD, 66), fill=cream, anchor="lm")
    d.text((ex + es + 38, ey + 86), "NUVREL ENTERPRISE INTELLIGENCE", font=font(CJK_REGULAR, 17), fill=bronze,
           anchor="lm")
    # Gold rules under the name.
    d.line([(ex, 250), (ex + 520, 250)], fill=(217, 168, 92, 200), width=2)
    d.line([(ex, 262), (ex + 300, 262)], fill=(138, 111, 61, 160), width=1)
    # The two-line slogan of the login screen's intro.
    slogan = font(CJK_BOLD, 76)
    d.text((ex, 300), "给企业一套", font=slogan, fill=cream, anchor="lt")
    d.text((ex, 396), "AI 员工编制", font=slogan, fill=gold, anchor="lt")
    # The platform's main features, from the intro's feature titles.
    feature_font = font(CJK_REGULAR, 24)
    d.text((ex, 516), "12 个岗位智能体  ·  企业知识库 + 引用溯源", font=feature_font, fill=muted, anchor="lt")
    d.text((ex, 554), "驾驶舱 / 工作流 / 决策账本  ·  私有化 · 数据不出门", font=feature_font, fill=muted, anchor="lt")
    # A row of chips with the sample tenant's job-role agents.
    chip_font = font(CJK_REGULAR, 19)
    x0 = ex
    for name in ("销售助理", "客服专员", "招聘专员", "财务审核", "市场文案", "运营日报"):
        tw = d.textlength(name, font=chip_font)
        x1 = x0 + 40 + tw + 18
        d.rounded_rectangle((x0, 640, x1, 678), radius=19, fill=(16, 16, 20, 220), outline=bronze, width=1)
        d.ellipse((x0 + 16, 653, x0 + 28, 665), fill=gold)
        d.text((x0 + 40, 659), name, font=chip_font, fill=cream, anchor="lm")
        x0 = x1 + 14
    # Footer: the maker's short slogan and the version mark.
    d.line([(ex, 800), (w - 96, 800)], fill=(41, 38, 33, 255), width=1)
    foot = font(CJK_REGULAR, 20)
    d.text((ex, 826), "岚序科技 · 企业 AI 化", font=foot, fill=bronze, anchor="lm")
    d.text((w - 96, 826), "v" + VERSION, font=foot, fill=bronze, anchor="rm")
    return img


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    args = [a for a in sys.argv[1:] if not a.startswith("--only=")]
    only = [a[len("--only="):] for a in sys.argv[1:] if a.startswith("--only=")]
    out = args[0] if args else os.path.join(here, "..", "ui", "assets")
    wanted = lambda name: not only or name in only
    os.makedirs(out, exist_ok=True)
    for name, kind, seed in (("backdrop-dragon.jpg", "dragon", 11), ("backdrop-flame.jpg", "flame", 12),
                             ("backdrop-gold.jpg", "gold", 13)):
        if not wanted(name):
            continue
        centre_art(kind, seed).save(os.path.join(out, name), "JPEG", quality=80, progressive=True, optimize=True)
        print("wrote", name)
    # The skin cards show the backdrops at a few hundred pixels: a small copy decodes in a millisecond, where
    # the full picture took the image thread a tenth of a second and 33 MB per card.
    for kind in ("dragon", "flame", "gold"):
        name = "skin-preview-%s.jpg" % kind
        if not wanted(name) and not wanted("backdrop-%s.jpg" % kind):
            continue
        with Image.open(os.path.join(out, "backdrop-%s.jpg" % kind)) as full:
            small = full.convert("RGB").resize((640, 360), Image.LANCZOS)
        small.save(os.path.join(out, name), "JPEG", quality=88, optimize=True)
        print("wrote", name)
    for side in ("left", "right"):
        for frame in range(4):
            name = "side-%s-%d.jpg" % (side, frame)
            if not wanted(name):
                continue
            side_frame(side, frame).save(os.path.join(out, name), "JPEG", quality=80, progressive=False,
                                         optimize=True)
            print("wrote", name)
    # JPEG: it decodes straight into the pixel format the window draws, several times faster than PNG.
    if wanted("splash.jpg"):
        splash_picture().convert("RGB").save(os.path.join(out, "splash.jpg"), "JPEG", quality=90, optimize=True)
        print("wrote splash.jpg")


if __name__ == "__main__":
    main()
