#!/usr/bin/env python3
"""Writes the first-run tutorial segment scenes/segments/POFirst.json.

The segment is long: its detection area sits past the lesson "end", so the
segment that follows it is built only once the tutorial is over and is a
normal one.
"""
import json, os, sys

ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scenes")
SHELL = 20
FDIST = 160
CAT, OBJECT, TRIGGER, DELT, XRAY, DETECT = 1, 2, 4, 8, 16, 32


def lesson(name, z, x=0.0, width=3.0, y=1.5, height=3.0, depth=1.0):
    return {"name": name, "type": "Area", "props": {"layer": 0, "mask": CAT, "position": [x, 0, z]},
            "children": [{"name": "shape", "type": "Shape", "props": {"size": [width, height, depth], "position": [0, y, 0]}}],
            "connect": [{"signal": "area_entered", "to": "..", "method": "_on_lesson_area_entered", "binds": [name]}]}


def obj(kind, name, lane, z, y=0, fields=None):
    n = {"instance": "objects/" + kind, "name": name, "props": {"position": [lane, y, z]}}
    if fields:
        n["fields"] = fields
    return n


def label(name, text, pos, size, fs, color="ffffff", anchor=None, halign="center"):
    p = {"text": text, "font_size": fs, "position": pos, "size": size, "halign": halign, "valign": "center", "color": color}
    if anchor:
        p["anchor"] = anchor
    return {"name": name, "type": "Label", "props": p}


def panel():
    return {"name": "Lesson", "type": "Control", "props": {"full_rect": True}, "children": [
        # Right of the top-left column, where the coin counter, the box
        # notices and the callouts that point at them stand.
        {"name": "Panel", "type": "Panel", "visible": False, "props": {"style": "panel", "anchor": [0.5, 0], "position": [-220, 104], "size": [760, 150]},
         "children": [label("Main", "", [20, 10], [720, 80], 34), label("Second", "", [20, 84], [720, 56], 26, "9ff6f8")]},
        # Under the box notices (HUD/Items) and under the coin counter (HUD/HP).
        label("items", "", [20, 186], [400, 44], 22, "ffe077", halign="left"),
        label("coins", "", [20, 80], [400, 48], 22, "ffd800", halign="left"),
        # its left edge 370 px in from the right edge of the screen
        label("scores", "", [-370, 40], [350, 50], 28, "ffffff", anchor=[1, 0], halign="left"),
        label("Hint", "", [-300, -180], [600, 70], 40, "00e8ee", anchor=[0.5, 1]),
        label("TapHint", "", [-300, -90], [600, 50], 28, "ffffff", anchor=[0.5, 1]),
        {"name": "Button_tap", "type": "TextureButton", "visible": False,
         "props": {"images": "sprites/Menu_Ico/tap.png", "style": "button", "anchor": [0.5, 0.5], "position": [-230, -20], "size": [200, 200],
                   "text": "_tap_mode", "font_size": 24},
         "connect": [{"signal": "pressed", "to": "../..", "method": "_on_Button_tap_pressed"}]},
        {"name": "Button_swipe", "type": "TextureButton", "visible": False,
         "props": {"images": "sprites/Menu_Ico/swipe.png", "style": "button", "anchor": [0.5, 0.5], "position": [30, -20], "size": [200, 200],
                   "text": "_swipe_mode", "font_size": 24},
         "connect": [{"signal": "pressed", "to": "../..", "method": "_on_Button_swipe_pressed"}]},
    ]}


def prop(target, prop_name, keys, step=False):
    t = {"type": "property", "target": target, "property": prop_name, "keys": keys}
    if step:
        t["step"] = True
    return t


def calls(keys):
    return {"type": "call", "target": ".", "keys": keys}


SHOW = [prop("Lesson/Panel", "visible", [[0, True]], True), prop("Lesson/Panel", "alpha", [[0, 0.0], [0.4, 1.0]])]
# Played backwards, these fade the panel and the hints out and give the run back.
HIDE_BACK = [prop("Lesson/Panel", "alpha", [[0, 0.0], [0.4, 1.0]]), prop("Lesson/Panel", "visible", [[0, False], [0.01, True]], True),
             prop("Lesson/Hint", "text", [[0, ""], [0.01, ""]], True), prop("Lesson/TapHint", "text", [[0, ""], [0.01, ""]], True)]


def clips():
    c = {}
    c["Control "] = {"length": 1.0, "tracks": SHOW + [calls([[1.0, "anim_control2", []]])]}
    c["Control2"] = {"length": 0.4, "tracks": [
        prop("Lesson/Button_tap", "visible", [[0, True]], True), prop("Lesson/Button_swipe", "visible", [[0, True]], True),
        prop("Lesson/Button_tap", "alpha", [[0, 0.0], [0.4, 1.0]]), prop("Lesson/Button_swipe", "alpha", [[0, 0.0], [0.4, 1.0]])]}
    # Backwards: buttons and panel go, and the run goes on.
    c["Control3"] = {"length": 0.4, "tracks": HIDE_BACK + [
        prop("Lesson/Button_tap", "visible", [[0, False], [0.01, True]], True), prop("Lesson/Button_swipe", "visible", [[0, False], [0.01, True]], True)]}
    for side in ("right", "left"):
        c[side + "_on"] = {"length": 0.6, "tracks": SHOW + [calls([[0.3, "acess_control", [True]], [0.6, side + "_anim_choose", []]])]}
    c["rightS"] = {"length": 0.3, "tracks": [prop("Lesson/Hint", "text", [[0, "<<<  >>>"]], True)]}
    c["rightT"] = {"length": 0.3, "tracks": [prop("Lesson/Hint", "text", [[0, ">"]], True), calls([[0.0, "hud_flick", []]])]}
    c["leftS"] = {"length": 0.3, "tracks": [prop("Lesson/Hint", "text", [[0, "<<<  >>>"]], True)]}
    c["leftT"] = {"length": 0.3, "tracks": [prop("Lesson/Hint", "text", [[0, "<"]], True), calls([[0.0, "hud_flick", []]])]}
    # Played backwards when the cat has done it: close the lesson and go on.
    c["right_access"] = {"length": 0.4, "tracks": HIDE_BACK + [calls([[0.05, "control_exit", []], [0.02, "acess_control", [False]]])]}
    c["jump_on"] = {"length": 0.6, "tracks": SHOW}
    c["jump"] = {"length": 0.3, "tracks": [prop("Lesson/Hint", "text", [[0, "^"]], True), calls([[0.2, "acess_control", [True]]])]}
    # The run goes on at once, so that the barrel passes under the cat in the air.
    c["jump_access"] = {"length": 0.4, "tracks": HIDE_BACK + [calls([[0.38, "control_exit", []], [0.02, "acess_control", [False]]])]}
    c["Buy_on"] = {"length": 0.8, "tracks": SHOW}
    # The callouts point at the coin counter and the score: both show from here on.
    c["Buy_on2"] = {"length": 0.8, "tracks": SHOW + [prop("../../HUD/HP", "visible", [[0, True]], True),
                                                     prop("../../HUD/score", "visible", [[0, True]], True)]}
    c["Buy_on3"] = {"length": 0.6, "tracks": SHOW}
    c["survive"] = {"length": 0.8, "tracks": SHOW}
    c["tap"] = {"length": 0.5, "tracks": [prop("Lesson/TapHint", "text", [[0, "_tap_to_go_on"]], True), calls([[0.4, "control_swith", []]])]}
    ends = HIDE_BACK + [calls([[0.05, "control_exit", []]])]
    c["Buy_on_end"] = {"length": 0.4, "tracks": ends + [prop("Lesson/items", "text", [[0, ""], [0.01, ""]], True)]}
    c["Buy_on3_end"] = {"length": 0.4, "tracks": ends + [prop("Lesson/items", "text", [[0, ""], [0.01, ""]], True),
                                                          prop("Lesson/coins", "text", [[0, ""], [0.01, ""]], True),
                                                          prop("Lesson/scores", "text", [[0, ""], [0.01, ""]], True),
                                                          prop("Lesson/Panel/Second", "text", [[0, ""], [0.01, ""]], True)]}
    c["survive_end"] = {"length": 0.4, "tracks": ends}
    c["end"] = {"length": 3.0, "tracks": [prop("Lesson/Panel", "visible", [[0, True], [3.0, False]], True),
                                          prop("Lesson/Panel", "alpha", [[0, 0.0], [0.4, 1.0], [2.4, 1.0], [3.0, 0.0]])]}
    return c


def main():
    shells = [{"instance": "segments/shell_old", "name": f"shell{i}", "props": {"position": [0, 0, i * SHELL]}}
              for i in range(FDIST // SHELL)]
    lessons = [
        lesson("Set_control", 8),
        lesson("right", 20),
        lesson("right_access", 22, x=-1, width=0.5, depth=6),
        lesson("left", 36),
        lesson("left_access", 38, x=0, width=0.5, depth=6),
        lesson("jump", 52),
        # only a cat in the air reaches it
        lesson("jump_access", 53, y=1.25, height=0.3, depth=4),
        lesson("box_and_coin", 66),
        lesson("box_and_coin2", 72),
        lesson("pill", 80),
        lesson("end", 92),
    ]
    objects = [obj("coin", f"coin{i}", 0, 60 + i * 1.5) for i in range(4)] + [
        obj("box", "box", 0, 69, fields={"boosted": True, "type": "gold"}),
        obj("heal", "heal1", 0, 84, fields={"first": True})]
    # Something to jump over in the jump lesson: a barrel's look just ahead of
    # where the cat halts (no obstacle: the lesson cannot be failed).
    with open(os.path.join(ROOT, "objects", "bochka.json")) as f:
        barrel = next(c for c in json.load(f)["children"] if c["name"] == "Mesh")
    jump_barrel = {"name": "jump_barrel", "type": "Node3D", "props": {"position": [0, 0, 53.0]}, "children": [barrel]}
    detect = {"name": "detect", "type": "Area", "props": {"layer": DETECT, "mask": TRIGGER, "position": [0, 0, 152]},
              "children": [{"name": "shape", "type": "Shape", "props": {"size": [1, 1, 1], "position": [0, 0.5, 0]}}],
              "connect": [{"signal": "area_entered", "to": "..", "method": "_on_detect_area_entered"}]}
    seg = {"name": "POFirst", "type": "Body", "script": "movement_first", "pause": "inherit",
           "fields": {"Fdist": FDIST, "Bdist": 0, "past": False},
           "children": shells + lessons + [jump_barrel, detect, {"name": "objects", "type": "Node3D", "children": objects},
                                           {"name": "Tween", "type": "Interpolator"},
                                           {"name": "Clips", "type": "ClipPlayer", "props": {"clips": clips()},
                                            "connect": [{"signal": "animation_finished", "to": "..", "method": "_on_Clips_animation_finished"}]},
                                           panel()]}
    with open(os.path.join(ROOT, "segments", "POFirst.json"), "w") as f:
        json.dump(seg, f, indent=1)


if __name__ == "__main__":
    main()
