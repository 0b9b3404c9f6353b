#!/usr/bin/env python3
"""Writes the profile window's template, assets/resources/UI/InfoBox.json.

The window holds 32 achievement rows, ten encyclopedia buttons and the other panels: laid
out here from tables instead of by hand, so that the rows read like the achievement table.
Only the standard library is used; the output is deterministic and committed.

    python3 tools/make_profile_ui.py
"""

import json
import os

KINDS = ["Crocodile", "Deer", "Elephant", "Ibex", "Lioness", "Rabbit", "Rhino", "Zebra"]
LARGE = {"Crocodile", "Elephant", "Lioness", "Rhino"}
TIERS = [1, 5, 10, 50]
# The encyclopedia in the order of its texts: picture and caption.
ANIMALS = [("Lion", "Lion"), ("Lioness", "Lioness"), ("Crocodile", "Crocodile"), ("Rabbit", "Rabbit"),
           ("Zebra", "Zebra"), ("Elephant", "Elephant"), ("Rhino", "Rhino"), ("Cub", "Lion cub"),
           ("Ibex", "Ibex"), ("Deer", "Deer")]
FIRST_TEXT = "The lion is a species in the family Felidae\nLifespan: 10 \u2013 14 years\nSpeed: 80 km/h"
# The player animals of the level scene, by index, with their pictures and tints.
PLAYERS = [("Morvak", "Sprites/Icons/Morvak", [1, 1, 1, 1]),
           ("Lioness", "Sprites/Icons/Lioness", [1, 1, 1, 1]),
           ("Black Morvak", "Sprites/Icons/Morvak", [0.45, 0.45, 0.5, 1])]
MORE_GAMES = [("wolf", "Wolf Hunt"), ("tiger", "Tiger Trail"), ("bear", "Bear Valley"), ("eagle", "Eagle Sky"),
              ("shark", "Shark Reef"), ("horse", "Wild Horse"), ("dino", "Dino Roam"), ("fox", "Snow Fox")]

WHITE = [1, 1, 1, 1]
GOLD = [0.98, 0.82, 0.35, 1]
PANEL = [0.11, 0.15, 0.21, 1]
CELL = [0.18, 0.23, 0.31, 1]
BUTTON = [0.2, 0.45, 0.7, 1]
OPEN_TAB = [0.85, 0.52, 0.12, 1]
CHOSEN = [0.55, 0.4, 0.1, 1]
ROOT = "InfoBox"
PANELS = ROOT + "/Window/Frame/Panels"


def layout(amin, amax, size=(0, 0), pos=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "RectLayout", "anchorMin": list(amin), "anchorMax": list(amax), "pivot": list(pivot),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def fill(inset=0):
    return layout((0, 0), (1, 1), (-2 * inset, -2 * inset))


def image(colour, **more):
    return dict({"type": "Image", "colour": colour}, **more)


def modal_layer(order):
    # A layer of its own over the banner ads and the cross-promotion icon, so that its dim
    # covers them too (and they take no tap while it is up).
    return {"type": "Canvas", "overrideSorting": True, "sortingOrder": order}


def text(value, size, colour=WHITE, align=4, raycast=False):
    return {"type": "Text", "text": value, "fontSize": size, "alignment": align, "colour": colour,
            "raycastTarget": raycast}


def obj(name, components, children=None, active=True):
    o = {"name": name}
    if not active:
        o["active"] = False
    o["components"] = components
    if children:
        o["children"] = children
    return o


def label(name, value, size, rect, colour=WHITE, align=4):
    return obj(name, [rect, text(value, size, colour, align)])


def call(method, arg=None, target=ROOT):
    c = {"target": target, "method": method}
    if arg is not None:
        c["arg"] = arg
    return c


def button(name, caption, rect, calls, size=20, colour=BUTTON, caption_name="Label", more=None):
    return obj(name, [rect, image(colour), {"type": "Button", "onClick": calls}],
               [label(caption_name, caption, size, fill(4))] + (more or []))


def grid_cell(col, row, cols, rows, gap=0.006, top=1.0, bottom=0.0):
    """Anchors of cell (col, row) in a cols x rows grid over the height from `bottom` to `top`."""
    h = (top - bottom) / rows
    return layout((col / cols + gap, top - (row + 1) * h + gap), ((col + 1) / cols - gap, top - row * h - gap))


# ---- the panels ----

def setting_panel():
    rows = []
    # Left: look sensitivity and the two switches.
    rows.append(label("SensitivityCaption", "Look sensitivity", 24, layout((0.03, 0.78), (0.47, 0.92)), GOLD, 3))
    rows.append(obj("Sensitivity", [layout((0.03, 0.71), (0.47, 0.71), (0, 40)), image([0, 0, 0, 0]),
                                    {"type": "Slider", "minValue": 1, "maxValue": 100, "value": 30,
                                     "onValueChanged": [call("InfoBox.ButtonMethods", "Sensitivity")]}]))
    rows.append(label("MusicCaption", "Music", 24, layout((0.03, 0.42), (0.3, 0.56)), WHITE, 3))
    rows.append(obj("MusicToggle", [layout((0.36, 0.49), (0.36, 0.49), (52, 52)), image([0, 0, 0, 0.45]),
                                    {"type": "Toggle", "onValueChanged": [call("InfoBox.ButtonMethods", "Music")]}]))
    rows.append(label("SoundCaption", "Sound", 24, layout((0.03, 0.24), (0.3, 0.38)), WHITE, 3))
    rows.append(obj("SoundToggle", [layout((0.36, 0.31), (0.36, 0.31), (52, 52)), image([0, 0, 0, 0.45]),
                                    {"type": "Toggle", "onValueChanged": [call("InfoBox.ButtonMethods", "Sound")]}]))
    # Right: strength, coins and the shop.
    rows.append(label("StrengthCaption", "Strength", 24, layout((0.53, 0.78), (0.97, 0.92)), GOLD, 3))
    rows.append(obj("StrengthBack", [layout((0.53, 0.66), (0.97, 0.76)), image([0, 0, 0, 0.45], raycastTarget=False)],
                    [obj("StrengthBar", [fill(3), image([0.95, 0.45, 0.2, 1], imageType=1, fillMethod=0,
                                                        fillAmount=0.2, raycastTarget=False)])]))
    rows.append(label("CoinsCaption", "Coins", 24, layout((0.53, 0.46), (0.72, 0.6)), WHITE, 3))
    rows.append(label("CoinText", "0", 30, layout((0.72, 0.46), (0.97, 0.6)), GOLD, 5))
    rows.append(button("AddPower", "Buy strength: 50 coins", layout((0.53, 0.2), (0.97, 0.38)),
                       [call("InfoBox.ButtonMethods", "AddPower")], 24, [0.25, 0.6, 0.3, 1],
                       caption_name="AddStrengthText"))
    return obj("Setting", [fill(), image([0, 0, 0, 0], raycastTarget=False)], rows)


def encyclopedia_panel():
    detail = obj("Detail", [layout((0, 0), (0.5, 1)), image(CELL, raycastTarget=False)], [
        obj("Picture", [layout((0.1, 0.6), (0.9, 0.97)),
                        image(WHITE, sprite="Sprites/Animals/Lion", preserveAspect=True, raycastTarget=False)]),
        label("Description", FIRST_TEXT, 20, layout((0.05, 0.03), (0.95, 0.56)), WHITE, 1),
    ])
    buttons = []
    for n, (picture, caption) in enumerate(ANIMALS):
        rect = grid_cell(n % 2, n // 2, 2, 5)
        buttons.append(obj(picture, [rect, image(CELL), {"type": "Button", "onClick": [
            call("InfoBox.ShowAnimalsDetail", n)]}], [
            obj("Icon", [layout((0, 0.5), (0, 0.5), (52, 52), (8, 0), (0, 0.5)),
                         image(WHITE, sprite="Sprites/Animals/" + picture, raycastTarget=False)]),
            label("Label", caption, 22, layout((0, 0), (1, 1), (-72, 0), (32, 0)), WHITE, 3)]))
    return obj("Encyclopedia", [fill(), image([0, 0, 0, 0], raycastTarget=False)], [
        detail, obj("Animals", [layout((0.52, 0), (1, 1))], buttons)])


def achievement_row(kind, tier):
    name = kind + str(tier)
    reward = 2 * tier if kind in LARGE else tier
    lock = obj("Lock", [fill(), image([0.25, 0.25, 0.27, 1])],
               [label("Label", "Locked", 16, fill(2), [0.75, 0.75, 0.78, 1])])
    claim = obj("Button", [layout((0.64, 0.12), (0.98, 0.88)), image([0.25, 0.6, 0.3, 1]),
                           {"type": "Button", "onClick": [call("InfoBox.ClaimReward", name)]}],
                [label("Label", "+" + str(reward), 18, fill(2)), lock])
    plural = {"Deer": "Deer", "Ibex": "Ibex", "Lioness": "Lionesses"}.get(kind, kind + "s")
    caption = "Eat %d %s" % (tier, kind if tier == 1 else plural)
    return name, [label("Caption", caption, 16, layout((0.03, 0.45), (0.62, 1)), WHITE, 3),
                  label("Value", "0/" + str(tier), 16, layout((0.03, 0), (0.62, 0.5)), GOLD, 3), claim]


def achievements_panel():
    rows = []
    n = 0
    for kind in KINDS:
        for tier in TIERS:
            name, children = achievement_row(kind, tier)
            # Eight kinds down, four tiers across.
            rows.append(obj(name, [grid_cell(n % 4, n // 4, 4, 8), image(CELL, raycastTarget=False)], children))
            n += 1
    return obj("Achievements", [fill(), image([0, 0, 0, 0], raycastTarget=False)],
               [obj("Rows", [fill()], rows)])


def player_panel():
    children = [label("Heading", "Choose your animal", 28, layout((0, 0.82), (1, 0.98)), GOLD)]
    for n, (caption, sprite, tint) in enumerate(PLAYERS):
        children.append(obj("Player%d" % n, [layout((0.06 + n * 0.31, 0.12), (0.31 + n * 0.31, 0.76)), image(CELL),
                                             {"type": "Button", "onClick": [call("InfoBox.PlayerSelection", n)]}], [
            obj("Icon", [layout((0.5, 1), (0.5, 1), (170, 170), (0, -20), (0.5, 1)),
                         image(tint, sprite=sprite, raycastTarget=False)]),
            label("Label", caption, 26, layout((0, 0.04), (1, 0.25)))]))
    # The chosen animal's cell is marked.
    mark = {"type": "OpenMark", "items": [PANELS + "/Player/Player%d" % n for n in range(len(PLAYERS))],
            "key": "CurrentPlayer", "markColour": CHOSEN, "plainColour": CELL}
    return obj("Player", [fill(), image([0, 0, 0, 0], raycastTarget=False), mark], children)


def more_games_panel():
    children = [label("Heading", "More games", 28, layout((0, 0.86), (1, 0.99)), GOLD)]
    for n, (key, caption) in enumerate(MORE_GAMES):
        children.append(button(key, caption, grid_cell(n % 4, n // 4, 4, 2, 0.01, 0.84, 0.2),
                               [call("InfoBox.OurMoreGames", key)], 24, CELL))
    return obj("MoreGames", [fill(), image([0, 0, 0, 0], raycastTarget=False)], children)


def tabs():
    names = [("Setting", "Settings"), ("Achievements", "Achievements"), ("Encyclopedia", "Animals"),
             ("Player", "Choose animal"), ("MoreGames", "More games")]
    children = []
    for n, (panel, caption) in enumerate(names):
        children.append(button(panel + "Tab", caption, layout((n * 0.17 + 0.005, 0), ((n + 1) * 0.17 - 0.005, 1)),
                               [call("InfoBox.InfoButtons", panel)], 22))
    children.append(button("Close", "X", layout((1, 0), (1, 1), (64, 0), (0, 0), (1, 0.5)),
                           [call("InfoBox.EnablePanel", False)], 28, [0.7, 0.25, 0.2, 1]))
    # The tab of the open panel is marked.
    mark = {"type": "OpenMark", "items": [ROOT + "/Window/Frame/Tabs/" + panel + "Tab" for panel, _ in names],
            "panels": [PANELS + "/" + panel for panel, _ in names], "markColour": OPEN_TAB,
            "plainColour": BUTTON}
    return obj("Tabs", [layout((0, 1), (1, 1), (-24, 56), (0, -12), (0.5, 1)), mark], children)


def dialog():
    box = obj("Box", [layout((0.5, 0.5), (0.5, 0.5), (600, 280)), image([0.16, 0.2, 0.28, 1])], [
        label("Heading", "", 32, layout((0, 0.7), (1, 0.95)), GOLD),
        label("Message", "", 24, layout((0.05, 0.3), (0.95, 0.7))),
        button("Ok", "OK", layout((0.5, 0.06), (0.5, 0.06), (180, 60), (0, 0), (0.5, 0)), [], 26),
    ])
    return obj("Dialog", [{"type": "PopUpDialog", "panel": ROOT + "/Dialog/Panel",
                           "headingText": ROOT + "/Dialog/Panel/Box/Heading",
                           "messageText": ROOT + "/Dialog/Panel/Box/Message",
                           "closeButton": ROOT + "/Dialog/Panel/Box/Ok"}],
               [obj("Panel", [modal_layer(30120), image([0, 0, 0, 0.55])], [box], active=False)])


def template():
    # The top 9 % stay clear: the house-ad banner sits in the top-left corner (dimmed under the
    # window while it is open).
    frame = obj("Frame", [layout((0.03, 0.03), (0.97, 0.91)), image(PANEL)], [
        tabs(),
        obj("Panels", [layout((0, 0), (1, 1), (-32, -92), (0, -38))],
            [setting_panel(), encyclopedia_panel(), achievements_panel(), player_panel(), more_games_panel()]),
    ])
    box = {"type": "InfoBox",
           "AnimalImage": ["Sprites/Animals/" + picture for picture, _ in ANIMALS],
           "SensitivityBar": PANELS + "/Setting/Sensitivity",
           "MusicToggle": PANELS + "/Setting/MusicToggle",
           "SoundToggle": PANELS + "/Setting/SoundToggle",
           "StrengthBar": PANELS + "/Setting/StrengthBack/StrengthBar",
           "CoinText": PANELS + "/Setting/CoinText",
           "AddStrengthText": PANELS + "/Setting/AddPower/AddStrengthText",
           "dialog": ROOT + "/Dialog",
           "moreGamesKeys": [key for key, _ in MORE_GAMES]}
    return {"objects": [obj(ROOT, [{"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5,
                                    "sortingOrder": 20}, box],
                            [obj("Window", [modal_layer(30110), image([0, 0, 0, 0.6])], [frame], active=False),
                             dialog()])]}


def compact(value):
    return json.dumps(value, ensure_ascii=False, separators=(", ", ": "))


def dump(o, depth):
    """An object a line, each component on its own line, children indented below."""
    pad = "  " * depth
    head = {k: v for k, v in o.items() if k not in ("components", "children")}
    out = pad + "{ " + compact(head)[1:-1]
    if o.get("components"):
        out += ',\n' + pad + '  "components": [\n' + ",\n".join(
            pad + "    " + compact(c) for c in o["components"]) + " ]"
    if o.get("children"):
        out += ',\n' + pad + '  "children": [\n' + ",\n".join(dump(c, depth + 2) for c in o["children"]) + " ]"
    return out + " }"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    path = os.path.join(here, "..", "assets", "resources", "UI", "InfoBox.json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write("// The profile window. Written by tools/make_profile_ui.py; edit that, not this file.\n")
        f.write('{ "objects": [\n')
        f.write(",\n".join(dump(o, 1) for o in template()["objects"]))
        f.write("\n] }\n")
    print(os.path.normpath(path))


if __name__ == "__main__":
    main()
