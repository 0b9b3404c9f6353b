#!/usr/bin/env python3
"""The jungle's deep growth: the recipes of its larger plants and where they stand.

Writes the model recipes assets/resources/Models/{TreeGiant,TreeSlim,PalmJungle,
FloorPatchA,FloorPatchB,FloorPatchC,ForestWall}.json and, in assets/scenes/MorvakGame.json
as the compact "placements" of each group (one row a copy, see SceneLoader.h), the jungle's
groups "Canopy" (giant and slim trees hung with lianas, palms), "Understorey"
(patches of big-leaved plants and ferns) and "ForestWall" (the wood beyond the valley's
rim, so that the view
ends in forest rather than sky). The growth thickens from the open middle of the valley
towards its edges, where the crowns close; every way point, animal and task place of the
level keeps a clearing round it. None of it has a collider: nothing here blocks the
animals, the navigation or a level's route.

Each run rebuilds the recipes and those three groups whole from the same seed, so running
it again changes nothing; edit the numbers here and run it to change the growth.
Standard library only.

    tools/make_jungle_floor.py [assets]
"""
import json
import math
import os
import random
import re
import sys

sys.path.insert(0, os.path.dirname(__file__))
from make_snow_terrain import sample  # noqa: E402  (the collider's ground)

GROUPS = ("Canopy", "Understorey", "ForestWall")
SEED = 19
# How many of each stand in each ring round the centre (count, from, to: world units), the
# rings thicker outwards; the player starts in the open middle.
TREES = (("TreeGiant", (0.8, 1.3), ((6, 24, 50), (16, 50, 80), (18, 80, 118))),
         ("TreeSlim", (0.8, 1.35), ((14, 14, 40), (30, 40, 75), (22, 75, 118))),
         ("PalmJungle", (0.85, 1.3), ((8, 14, 40), (14, 40, 75), (12, 75, 112))))
# Patches of the floor, besides one at the foot of every giant and every other tree.
UNDERSTOREY = ((30, 10, 25), (90, 25, 50), (120, 50, 75), (100, 75, 100), (30, 100, 118))
CLEARING = 3.0      # world units kept clear round every way point and task place
# The floor's patches are not drawn below this radius on the screen (pixels, of the radius
# that holds the whole patch): at 1280 x 720 a patch goes at about 80 units, where the fog
# has begun to take it.
FLOOR_PIXELS = 40

# Greens of the crowns, darkest first, and the brighter ones of the plants of the floor
# (lit leaves over the dark litter).
GREENS = ["#17441B", "#1D5220", "#245E25", "#2C6B2A", "#357831", "#418638", "#4F9240"]
FLOOR = ["#2F7A2A", "#3C8A2F", "#4A9A35", "#58A83C", "#6AB445", "#3E7F33"]
VINE = "#3E4F22"
BARK = ["#4A3826", "#5A4530", "#6B5238", "#7A6A52"]


def r3(v):
    return [round(c, 3) for c in v]


def leaf(base, yaw, rise, length, width, colour, droop=0.0, both=True):
    """A broad leaf from `base` out along the heading `yaw` (degrees), rising `rise` units
    over its length (its tip dropping `droop` below a straight line): two triangles, seen
    from above and, with `both`, from below (a plant of the floor, always seen from above,
    needs only its upper side)."""
    a = math.radians(yaw)
    d = (math.sin(a), 0.0, math.cos(a))
    side = (math.cos(a), 0.0, -math.sin(a))
    mid = [base[0] + d[0] * length * 0.5, base[1] + rise * 0.6, base[2] + d[2] * length * 0.5]
    tip = [base[0] + d[0] * length, base[1] + rise - droop, base[2] + d[2] * length]
    left = [mid[0] + side[0] * width * 0.5, mid[1], mid[2] + side[2] * width * 0.5]
    right = [mid[0] - side[0] * width * 0.5, mid[1], mid[2] - side[2] * width * 0.5]
    parts = []
    for tri in ((base, left, tip), (base, tip, right)):
        c = [sum(p[i] for p in tri) / 3 for i in range(3)]
        for up in ((-1.0, 1.0) if both else (-1.0,)):
            parts.append({"shape": "triangle", "corners": [r3(p) for p in tri],
                          "inside": r3([c[0], c[1] + up, c[2]]), "colour": colour})
    return parts


def fern(centre, size, fronds, colours, rnd):
    """A fern of the floor: fronds fanned round `centre`, arching up and out."""
    parts = []
    turn = rnd.uniform(0, 360)
    for i in range(fronds):
        yaw = turn + 360.0 * i / fronds + rnd.uniform(-12, 12)
        parts += leaf(centre, yaw, 0.45 * size, size * rnd.uniform(0.85, 1.15), 0.32 * size,
                      colours[i % len(colours)], droop=0.15 * size, both=False)
    return parts


def liana(top, bottom, rnd, leaves=3):
    """A liana hanging from `top` to `bottom`, swaying a little on the way, with leaves."""
    parts = []
    points = [top]
    for k in (1, 2):
        t = k / 3
        points.append([top[0] + (bottom[0] - top[0]) * t + rnd.uniform(-0.25, 0.25),
                       top[1] + (bottom[1] - top[1]) * t,
                       top[2] + (bottom[2] - top[2]) * t + rnd.uniform(-0.25, 0.25)])
    points.append(bottom)
    for a, b in zip(points, points[1:]):
        parts.append({"shape": "frustum", "from": r3(a), "to": r3(b), "radius": [0.06, 0.05],
                      "sides": 3, "caps": False, "colour": VINE})
    for k in range(leaves):
        p = points[1 + k % 3]
        parts += leaf(p, rnd.uniform(0, 360), -0.15, 0.45, 0.25, GREENS[3 + k % 3])
    return parts


def loop(a, b, sag, rnd):
    """A liana slung between two branches, sagging `sag` units in the middle."""
    parts = []
    pts = []
    for k in range(5):
        t = k / 4
        pts.append([a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t - sag * 4 * t * (1 - t),
                    a[2] + (b[2] - a[2]) * t])
    for p, q in zip(pts, pts[1:]):
        parts.append({"shape": "frustum", "from": r3(p), "to": r3(q), "radius": [0.05, 0.05],
                      "sides": 3, "caps": False, "colour": VINE})
    parts += leaf(pts[2], rnd.uniform(0, 360), -0.1, 0.5, 0.28, GREENS[4])
    return parts


def crown(centre, spread, height, lumps, rnd, first_green=1):
    """A crown of lumps of leaves round `centre`; the first lump takes the coat colour,
    which each tree in the scene may set to its own green."""
    parts = [{"shape": "rock", "centre": r3(centre), "radii": [spread, height, spread * 0.95],
              "roughness": 0.22, "seed": rnd.randrange(1, 999), "colour": "coat"}]
    for i in range(lumps):
        a = 2 * math.pi * i / lumps + rnd.uniform(-0.3, 0.3)
        r = spread * rnd.uniform(0.55, 0.8)
        c = [centre[0] + math.cos(a) * r, centre[1] + rnd.uniform(-0.5, 0.6) * height,
             centre[2] + math.sin(a) * r]
        s = spread * rnd.uniform(0.45, 0.6)
        parts.append({"shape": "rock", "centre": r3(c), "radii": r3([s, height * 0.75, s * 0.9]),
                      "roughness": 0.22, "seed": rnd.randrange(1, 999),
                      "colour": GREENS[(first_green + i) % len(GREENS)]})
    return parts


def tree_giant(rnd):
    """An emergent tree: a thick trunk on buttress roots, a broad crown high up, branches,
    lianas hanging from the crown's rim and one slung between its branches."""
    bark = BARK[1]
    parts = [
        {"shape": "frustum", "from": [0, 0, 0], "to": [0.1, 6.0, 0], "radius": [0.75, 0.5],
         "sides": 7, "colour": bark},
        {"shape": "frustum", "from": [0.1, 6.0, 0], "to": [-0.1, 11.0, 0.1],
         "radius": [0.5, 0.32], "sides": 6, "colour": bark}]
    for i in range(4):
        a = 2 * math.pi * i / 4 + 0.3
        parts.append({"shape": "frustum", "from": [0, 2.0, 0],
                      "to": r3([math.cos(a) * 1.7, 0, math.sin(a) * 1.7]),
                      "radius": [0.24, 0.07], "sides": 4, "colour": bark})
    ends = []
    for i in range(4):
        a = 2 * math.pi * i / 4 + 0.8
        end = [math.cos(a) * 3.0, 11.3, math.sin(a) * 3.0]
        ends.append(end)
        parts.append({"shape": "frustum", "from": [0, 9.4, 0], "to": r3(end),
                      "radius": [0.2, 0.1], "sides": 4, "caps": False, "colour": bark})
    parts += crown([0, 12.3, 0], 4.6, 1.5, 4, rnd)
    parts.append({"shape": "rock", "centre": [0, 11.0, 0], "radii": [3.6, 0.7, 3.4],
                  "roughness": 0.2, "seed": 5, "colour": GREENS[0]})
    for i in range(5):
        a = 2 * math.pi * i / 5 + rnd.uniform(-0.3, 0.3)
        r = rnd.uniform(2.4, 4.0)
        top = [math.cos(a) * r, 10.9, math.sin(a) * r]
        parts += liana(top, [top[0] * 1.05, rnd.uniform(1.8, 5.5), top[2] * 1.05], rnd,
                       leaves=2)
    parts += loop(ends[0], ends[1], 2.2, rnd)
    return {"coat": GREENS[2], "parts": parts}


def tree_slim(rnd):
    """A slim tree of the understorey: a thin pale trunk and a small high crown."""
    parts = [{"shape": "frustum", "from": [0, 0, 0], "to": [0.25, 7.8, 0.1],
              "radius": [0.22, 0.12], "sides": 5, "colour": BARK[3]}]
    for i in range(3):
        a = 2 * math.pi * i / 3
        parts.append({"shape": "frustum", "from": [0, 0.6, 0],
                      "to": r3([math.cos(a) * 0.6, 0, math.sin(a) * 0.6]),
                      "radius": [0.09, 0.04], "sides": 3, "colour": BARK[3]})
    parts += crown([0.25, 8.4, 0.1], 2.0, 1.0, 2, rnd, first_green=3)
    for i in range(3):
        a = 2 * math.pi * i / 3 + 0.5
        top = [0.25 + math.cos(a) * 1.4, 7.8, 0.1 + math.sin(a) * 1.4]
        parts += liana(top, [top[0], rnd.uniform(2.5, 4.5), top[2]], rnd, leaves=2)
    return {"coat": GREENS[4], "parts": parts}


def palm(rnd):
    """A palm: a bending ringed trunk under a fan of long drooping fronds."""
    parts = []
    pts = [[0, 0, 0], [0.3, 2.0, 0], [0.8, 4.0, 0.1], [1.4, 5.8, 0.2]]
    for a, b in zip(pts, pts[1:]):
        parts.append({"shape": "frustum", "from": a, "to": b, "radius": [0.24, 0.19],
                      "sides": 5, "caps": False, "colour": BARK[2]})
    top = pts[-1]
    for i in range(9):
        yaw = 40.0 * i + rnd.uniform(-10, 10)
        a = math.radians(yaw)
        mid = [top[0] + math.sin(a) * 1.5, top[1] + 0.45, top[2] + math.cos(a) * 1.5]
        parts += leaf(top, yaw, 0.45, 1.6, 0.8, "coat")
        parts += leaf(mid, yaw, -1.3, 1.7, 0.7, GREENS[3 + i % 3])
    return {"coat": GREENS[4], "parts": parts}


def big_leaf(at, size, rnd, colours):
    """A big-leaved plant (an elephant's ear): broad leaves held up on stalks, about a unit
    high at `size` 1. Seen from above, so one side of each leaf and stalk."""
    parts = []
    turn = rnd.uniform(0, 360)
    for i in range(5):
        yaw = turn + 72.0 * i + rnd.uniform(-15, 15)
        a = math.radians(yaw)
        reach = rnd.uniform(0.3, 0.55) * size
        top = [at[0] + math.sin(a) * reach, at[1] + rnd.uniform(0.6, 1.0) * size,
               at[2] + math.cos(a) * reach]
        side = [math.cos(a) * 0.04, 0, -math.sin(a) * 0.04]
        stalk = [[at[0] + side[0], at[1], at[2] + side[2]], [at[0] - side[0], at[1], at[2] - side[2]],
                 top]
        parts.append({"shape": "triangle", "corners": [r3(p) for p in stalk],
                      "inside": r3([top[0] - math.sin(a), top[1] * 0.5, top[2] - math.cos(a)]),
                      "colour": FLOOR[4]})
        parts += leaf(top, yaw, -0.25 * size, rnd.uniform(0.8, 1.1) * size, 0.75 * size,
                      colours[i % len(colours)], droop=0.1 * size, both=False)
    return parts


def floor_patch(rnd):
    """A patch of the forest floor about five units across: big-leaved plants and ferns
    grown together, one model so that a thick floor costs few of them."""
    parts = []
    plants = [("leaf", 1.0 + rnd.uniform(-0.1, 0.3)), ("fern", 1.0), ("fern", 0.75),
              ("leaf", 0.8), ("fern", 0.6)]
    for k, (kind, size) in enumerate(plants):
        a = 2 * math.pi * k / len(plants) + rnd.uniform(-0.4, 0.4)
        r = 0 if k == 0 else rnd.uniform(1.1, 2.0)
        at = [math.cos(a) * r, 0.04, math.sin(a) * r]
        if kind == "leaf":
            parts += big_leaf(at, size, rnd, ["coat", FLOOR[k % 3], FLOOR[5]])
        else:
            parts += fern(at, size, 7, ["coat", FLOOR[1 + k % 4], FLOOR[3]], rnd)
    return {"coat": FLOOR[2], "hideBelowPixels": FLOOR_PIXELS, "parts": parts}


def forest_wall(rnd):
    """A stretch of the wood beyond the rim, about 40 units wide and 30 high: dark trunks
    under heaped crowns. It stands far off, so its facets may be large."""
    parts = []
    for i in range(6):
        x = -18 + 7.2 * i + rnd.uniform(-1.5, 1.5)
        z = rnd.uniform(-4, 4)
        parts.append({"shape": "frustum", "from": r3([x, 0, z]), "to": r3([x, 20, z]),
                      "radius": [0.9, 0.6], "sides": 5, "caps": False, "colour": BARK[0]})
    for i in range(6):
        x = -19 + 38 * i / 5 + rnd.uniform(-2, 2)
        c = [x, rnd.uniform(19, 26), rnd.uniform(-4, 4)]
        parts.append({"shape": "rock", "centre": r3(c),
                      "radii": r3([rnd.uniform(6, 8), rnd.uniform(4, 6), rnd.uniform(5, 7)]),
                      "roughness": 0.25, "seed": rnd.randrange(1, 999),
                      "colour": "coat" if i % 3 == 0 else GREENS[i % 4]})
    for i in range(3):
        c = [-14 + 14 * i + rnd.uniform(-2, 2), rnd.uniform(3, 5), rnd.uniform(-6, -2)]
        parts.append({"shape": "rock", "centre": r3(c), "radii": r3([6, 4, 4]),
                      "roughness": 0.25, "seed": rnd.randrange(1, 999), "colour": GREENS[i % 3]})
    return {"coat": GREENS[1], "parts": parts}


MODELS = (("TreeGiant", tree_giant, "An emergent jungle tree hung with lianas"),
          ("TreeSlim", tree_slim, "A slim understorey tree with a small high crown"),
          ("PalmJungle", palm, "A jungle palm"),
          ("FloorPatchA", floor_patch, "A patch of big-leaved plants and ferns"),
          ("FloorPatchB", floor_patch, "A patch of big-leaved plants and ferns"),
          ("FloorPatchC", floor_patch, "A patch of big-leaved plants and ferns"),
          ("ForestWall", forest_wall, "A stretch of the wood beyond the valley's rim"))


def write_models(models_dir):
    for name, build, what in MODELS:
        recipe = build(random.Random(f"{SEED}:{name}"))
        lines = [f"// {what}: written by tools/make_jungle_floor.py.",
                 "{", f'  "coat": {json.dumps(recipe["coat"])},']
        if "hideBelowPixels" in recipe:
            lines.append(f'  "hideBelowPixels": {recipe["hideBelowPixels"]},')
        lines.append('  "parts": [')
        lines.append(",\n".join("    " + json.dumps(p, separators=(", ", ": "))
                                for p in recipe["parts"]))
        lines += ["  ]", "}", ""]
        with open(os.path.join(models_dir, name + ".json"), "w") as f:
            f.write("\n".join(lines))


def block_of(text, name, start=0):
    """The span of the object named `name` (from its opening brace to its closing one)."""
    i = text.index(f'"name": "{name}"', start)
    i = text.rindex("{", 0, i)
    depth = 0
    for j in range(i, len(text)):
        if text[j] == "{":
            depth += 1
        elif text[j] == "}":
            depth -= 1
            if depth == 0:
                return i, j + 1
    raise ValueError(name)


def places(text):
    """The way points and the places a task sends the player to (meat, carcasses, way and
    drop points, finish lines): the growth keeps clear of them. Animals stand where they
    like; plants at their feet hide nothing that matters."""
    found = []
    for name in ("WayPoints", "LevelsContent"):
        a, b = block_of(text, name)
        for m in re.finditer(r'"tag": "(\w+)"[^\n]*?"position": \[(-?[\d.]+), (-?[\d.]+), '
                             r'(-?[\d.]+)\]', text[a:b]):
            if m.group(1) != "Enemy":
                found.append((float(m.group(2)), float(m.group(4))))
    return found


def scatter(rnd, count, lo, hi, avoid, near):
    """`count` spots spread evenly between `lo` and `hi` units from the centre (inside the
    terrain), none within `near` of a place in `avoid`."""
    spots = []
    while len(spots) < count:
        r = math.sqrt(rnd.uniform(lo * lo, hi * hi))
        a = rnd.uniform(0, 2 * math.pi)
        x, z = math.cos(a) * r, math.sin(a) * r
        if abs(x) > 118 or abs(z) > 118:
            continue
        if any((x - px) ** 2 + (z - pz) ** 2 < near * near for px, pz in avoid):
            continue
        spots.append((x, z))
    return spots


def main(assets):
    write_models(os.path.join(assets, "resources", "Models"))
    path = os.path.join(assets, "scenes", "MorvakGame.json")
    text = open(path).read()
    avoid = places(text)
    j0, j1 = block_of(text, "JungleEnvironment")
    jungle = text[j0:j1]
    m = re.search(r'"type": "Terrain", "size": \[240, 16, 240\], "resolution": 9,\s*"heights": '
                  r'\[([^\]]*)\]', jungle)
    heights = [float(v) for v in m.group(1).replace("\n", " ").split(",")]
    ground = lambda x, z: sample(heights, 9, 16.0, x, z)  # noqa: E731
    rnd = random.Random(SEED)

    def prop(model, x, z, y, scale, colour=None, yaw=None):
        """One row of a group's "placements": [model, x, y, z, yaw, scale] and the copy's
        own green, if any (the scene loader makes a child object of each)."""
        turn = rnd.randrange(360) if yaw is None else yaw
        row = [model, f"{x:.1f}", f"{y:.2f}", f"{z:.1f}", str(turn), json.dumps(round(scale, 2))]
        if colour:
            row += [json.dumps(c) for c in colour[:3]]
        return row

    def tint(greens=GREENS[1:6]):
        c = rnd.choice(greens).lstrip("#")
        k = rnd.uniform(0.85, 1.1)
        return [round(min(1.0, int(c[i:i + 2], 16) / 255 * k), 3) for i in (0, 2, 4)] + [1]

    groups = {}
    trees = []
    for model, scales, bands in TREES:
        for count, lo, hi in bands:
            for x, z in scatter(rnd, count, lo, hi, avoid, CLEARING + 1.5):
                trees.append((model, x, z, rnd.uniform(*scales)))
    groups["Canopy"] = [prop(m, x, z, ground(x, z) - 0.1, s, tint()) for m, x, z, s in trees]
    under = []
    patches = ("FloorPatchA", "FloorPatchB", "FloorPatchC")
    for count, lo, hi in UNDERSTOREY:
        for x, z in scatter(rnd, count, lo, hi, avoid, CLEARING + 2.5):
            under.append((rnd.choice(patches), x, z, rnd.uniform(0.8, 1.25)))
    # Round the foot of the big trees the floor is thickest.
    for model, x, z, s in trees:
        if model != "TreeGiant" and rnd.random() < 0.5:
            continue
        a = rnd.uniform(0, 2 * math.pi)
        px, pz = x + math.cos(a) * 3.0 * s, z + math.sin(a) * 3.0 * s
        if not any((px - qx) ** 2 + (pz - qz) ** 2 < (CLEARING + 1.5) ** 2 for qx, qz in avoid):
            under.append((rnd.choice(patches), px, pz, rnd.uniform(0.9, 1.2)))
    groups["Understorey"] = [prop(m, x, z, ground(x, z) - 0.05, s, tint(FLOOR))
                             for m, x, z, s in under]
    wall = []
    for i in range(22):
        a = 2 * math.pi * i / 22 + rnd.uniform(-0.05, 0.05)
        r = rnd.uniform(128, 142)
        x, z = math.sin(a) * r, math.cos(a) * r
        # Its length runs round the valley, its low front faces into it.
        yaw = int(math.degrees(a)) % 360
        wall.append(prop("ForestWall", x, z, ground(x, z) - 1, rnd.uniform(1.0, 1.3), yaw=yaw))
    groups["ForestWall"] = wall

    comment = {"Canopy": "// Giant and slim trees hung with lianas, and palms: thicker towards the rim, where\n"
                         "        // their crowns close overhead (tools/make_jungle_floor.py).",
               "Understorey": "// Patches of big-leaved plants and ferns between the trees and round their feet,\n"
                              "        // clear of every way point and task place (tools/make_jungle_floor.py).",
               "ForestWall": "// The wood beyond the rim, so that the view ends in forest (tools/make_jungle_floor.py)."}
    # Each group's copies are rows of its "placements", named as before: the tree's model and
    # its row number (TreeGiant1, TreeSlim41 ...), Patch1 ..., Wall1 ...
    prefixes = {"Canopy": None, "Understorey": "Patch", "ForestWall": "Wall"}
    for name in GROUPS:
        rows = groups[name]
        models = list(dict.fromkeys(row[0] for row in rows))
        head = f'{{ "models": {json.dumps(models)}, '
        if prefixes[name]:
            head += f'"prefix": "{prefixes[name]}", '
        lines = ",\n".join("            [" + ", ".join([str(models.index(row[0]))] + row[1:]) + "]"
                           for row in rows)
        body = (comment[name] + "\n        " + f'{{ "name": "{name}",\n          "placements": '
                + head + '"rows": [\n' + lines + " ] } }")
        if f'"name": "{name}"' in jungle:
            a, b = block_of(jungle, name)
            # From the start of its line, with the comment lines above it.
            a = jungle.rfind("\n", 0, a) + 1
            while True:
                above = jungle.rfind("\n", 0, a - 1) + 1
                if not jungle[above:a].strip().startswith("//"):
                    break
                a = above
            body = "        " + body
            jungle = jungle[:a] + body + jungle[b:]
        else:
            a, _ = block_of(jungle, "Rocks")
            jungle = jungle[:a] + body + ",\n        " + jungle[a:]
    open(path, "w").write(text[:j0] + jungle + text[j1:])


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "assets")
