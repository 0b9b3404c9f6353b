#!/usr/bin/env python3
"""Thickens the jungle level's growth: more trees with canopies, undergrowth (ferns and
bushes) between them, each set on the terrain. The start of the level (within 12 units of
the centre, where the player stands) is left open. Standard library only; deterministic.

    tools/make_jungle_growth.py assets/scenes/MorvakGame.json
"""
import math
import random
import re
import sys

sys.path.insert(0, __import__("os").path.dirname(__file__))
from make_snow_terrain import sample  # noqa: E402  (the collider's ground)

GROWTH = (("Tree", ("TreeCanopy", "TreeJungle"), 70, (1.2, 1.9)),
          ("Fern", ("Fern",), 90, (0.9, 1.6)),
          ("Bush", ("Bush",), 50, (0.8, 1.5)))


def main(path):
    text = open(path).read()
    jungle = text.index('"name": "JungleEnvironment"')
    end = text.index('"name": "LevelsContent"', jungle)
    m = re.search(r'"type": "Terrain", "size": \[240, 16, 240\], "resolution": 9,\s*"heights": \[([^\]]*)\]',
                  text[jungle:])
    heights = [float(v) for v in m.group(1).replace("\n", " ").split(",")]
    rnd = random.Random(4)
    block = text[jungle:end]
    for kind, models, count, (lo, hi) in GROWTH:
        first = max(int(n) for n in re.findall(rf'"name": "{kind}(\d+)"', block)) + 1
        lines = []
        while len(lines) < count:
            x, z = rnd.uniform(-110, 110), rnd.uniform(-110, 110)
            if math.hypot(x, z) < 12:
                continue
            y = sample(heights, 9, 16.0, x, z) - 0.1
            n = first + len(lines)
            lines.append(f'            {{ "name": "{kind}{n}", "position": [{x:.1f}, {y:.2f}, {z:.1f}], '
                         f'"rotation": [0, {rnd.randrange(360)}, 0], "components": [ {{ "type": "ModelRenderer", '
                         f'"model": "{rnd.choice(models)}", "scale": {round(rnd.uniform(lo, hi), 2)} }} ] }}')
        anchor = re.search(rf'\{{ "name": "{kind}{first - 1}", [^\n]*?"components": \[ \{{[^}}]*\}} \] \}}', block)
        block = block[:anchor.end()] + ",\n" + ",\n".join(lines) + block[anchor.end():]
    open(path, "w").write(text[:jungle] + block + text[end:])


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "assets/scenes/MorvakGame.json")
