#!/usr/bin/env python3
"""Raises the snow level's terrain into a mountain round its valley, and sets the props
beyond the valley on the new ground.

The valley floor and its first slopes (within 90 units of the centre, where the animals,
way points and tasks are) keep exactly the ground they had; beyond it the ground climbs to
ridges 35 to 70 units high, notched by a pass to the north (+z) and the south, with
pines and rocks on the slopes. Standard library only; deterministic.

    tools/make_snow_terrain.py assets/scenes/MorvakGame.json
"""
import math
import random
import re
import sys

OLD_RES, OLD_HEIGHT = 9, 16.0
NEW_RES, NEW_HEIGHT = 33, 80.0
SIZE, ORIGIN = 240.0, -120.0
KEEP = 90.0  # world units from the centre within which the ground is unchanged


def sample(heights, res, height, x, z):
    """The ground under (x, z), as the collider sees it (two triangles a cell, split along
    the diagonal from (x+1, z) to (x, z+1))."""
    cell = SIZE / (res - 1)
    gx = min(max((x - ORIGIN) / cell, 0.0), res - 1.000001)
    gz = min(max((z - ORIGIN) / cell, 0.0), res - 1.000001)
    ix, iz = int(gx), int(gz)
    fx, fz = gx - ix, gz - iz
    h = lambda i, j: heights[j * res + i] * height
    if fx + fz <= 1:
        return h(ix, iz) + (h(ix + 1, iz) - h(ix, iz)) * fx + (h(ix, iz + 1) - h(ix, iz)) * fz
    return (h(ix + 1, iz + 1) + (h(ix, iz + 1) - h(ix + 1, iz + 1)) * (1 - fx)
            + (h(ix + 1, iz) - h(ix + 1, iz + 1)) * (1 - fz))


def ridge(x, z):
    """The crest height at the terrain's edge in the direction of (x, z)."""
    a = math.atan2(x, z)
    crest = 52 + 12 * math.sin(3 * a + 0.7) + 7 * math.sin(7 * a + 2.1)
    # Passes to the north and the south: the valley runs on between the ridges.
    for centre in (0.0, math.pi):
        d = abs((a - centre + math.pi) % (2 * math.pi) - math.pi)
        crest -= 30 * math.exp(-(d / 0.22) ** 2)
    return crest


def main(path):
    text = open(path).read()
    snow = text.index('"name": "SnowEnvironment"')
    jungle = text.index('"name": "JungleEnvironment"')
    block = re.compile(r'("type": "Terrain", "size": \[240, )16(, 240\], "resolution": )9(,\s*"heights": \[)([^\]]*)\]')
    m = block.search(text, snow, jungle)
    if not m:
        sys.exit("no 9 x 9 snow terrain to raise")
    old = [float(v) for v in m.group(4).replace("\n", " ").split(",")]
    assert len(old) == OLD_RES * OLD_RES

    new = []
    cell = SIZE / (NEW_RES - 1)
    for j in range(NEW_RES):
        for i in range(NEW_RES):
            x, z = ORIGIN + i * cell, ORIGIN + j * cell
            h = sample(old, OLD_RES, OLD_HEIGHT, x, z)
            out = max(abs(x), abs(z)) - KEEP
            if out > 0:
                t = min(out / (SIZE / 2 - KEEP), 1.0)
                t = t * t * (3 - 2 * t)
                h += (ridge(x, z) - h) * t
            new.append(round(h / NEW_HEIGHT, 4))
    rows = []
    for j in range(NEW_RES):
        rows.append(", ".join(f"{v:.4f}" for v in new[j * NEW_RES:(j + 1) * NEW_RES]))
    pad = " " * 26
    heights = (",\n" + pad).join(rows)
    text = (text[:m.start()] + m.group(1) + f"{NEW_HEIGHT:g}" + m.group(2) + str(NEW_RES)
            + m.group(3) + heights + "]" + text[m.end():])
    jungle = text.index('"name": "JungleEnvironment"')

    # Props beyond the valley stand on the new ground (as high above it as they stood).
    def move(pm):
        x, y, z = (float(v) for v in pm.group(2, 3, 4))
        if max(abs(x), abs(z)) <= KEEP - 2 or max(abs(x), abs(z)) > SIZE / 2:
            return pm.group(0)
        y += sample(new, NEW_RES, NEW_HEIGHT, x, z) - sample(old, OLD_RES, OLD_HEIGHT, x, z)
        return f'{pm.group(1)}[{pm.group(2)}, {round(y, 2):g}, {pm.group(4)}]'
    prop = re.compile(r'("name": "(?:Pine|Rock)\d+", "position": )\[(-?[\d.]+), (-?[\d.]+), (-?[\d.]+)\]')
    text = text[:snow] + prop.sub(move, text[snow:jungle]) + text[jungle:]

    # More pines and rocks on the slopes, above the valley and below the crests.
    rnd = random.Random(19)
    pines, rocks = [], []
    while len(pines) < 48:
        a = rnd.uniform(-math.pi, math.pi)
        r = rnd.uniform(92, 112)
        x, z = r * math.sin(a), r * math.cos(a)
        if max(abs(x), abs(z)) > 116:
            continue
        y = sample(new, NEW_RES, NEW_HEIGHT, x, z)
        pines.append((x, y - 0.1, z, rnd.randrange(360), round(rnd.uniform(0.9, 1.8), 2)))
    while len(rocks) < 16:
        a = rnd.uniform(-math.pi, math.pi)
        r = rnd.uniform(94, 114)
        x, z = r * math.sin(a), r * math.cos(a)
        if max(abs(x), abs(z)) > 116:
            continue
        y = sample(new, NEW_RES, NEW_HEIGHT, x, z)
        rocks.append((x, y - 0.3, z, rnd.randrange(360), round(rnd.uniform(1.2, 2.6), 2)))

    def add(kind, model, items, first):
        lines = []
        for n, (x, y, z, yaw, scale) in enumerate(items, first):
            lines.append(f'            {{ "name": "{kind}{n}", "position": [{x:.1f}, {y:.2f}, {z:.1f}], '
                         f'"rotation": [0, {yaw}, 0], "components": [ {{ "type": "ModelRenderer", '
                         f'"model": "{model}", "scale": {scale} }} ] }},')
        return "\n".join(lines)

    def last_number(kind, where):
        return max(int(n) for n in re.findall(rf'"name": "{kind}(\d+)"', where))

    snow_text = text[snow:jungle]
    for kind, model, items in (("Pine", "TreePine", pines), ("Rock", "RockSnow", rocks)):
        first = last_number(kind, snow_text) + 1
        anchor = re.search(rf'\{{ "name": "{kind}{first - 1}", [^\n]*?"components": \[ \{{[^}}]*\}} \] \}}',
                           snow_text)
        if not anchor:
            sys.exit(f"no last {kind} to add after")
        insert = ",\n" + add(kind, model, items, first).rstrip(",")
        snow_text = snow_text[:anchor.end()] + insert + snow_text[anchor.end():]
    text = text[:snow] + snow_text + text[jungle:]
    open(path, "w").write(text)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "assets/scenes/MorvakGame.json")
