#!/usr/bin/env python3
"""Writes the tunnel segment and track object templates under scenes/.

The first-run segment POFirst has its own generator, tutorial.py.
Segment layouts are kept here as tables so that each one can be checked
(every obstacle row leaves a free lane or can be jumped) before it is written.
"""
import json, os, sys

SOURCE_SCENES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scenes")
ROOT = sys.argv[1] if len(sys.argv) > 1 else SOURCE_SCENES
SHELL = 20          # length of one tunnel shell
LANES = (-1, 0, 1)

# Area layers: what an area is. Masks name what it watches.
CAT, OBJECT, TRIGGER, DELT, XRAY, DETECT, SENSOR = 1, 2, 4, 8, 16, 32, 64


def write(rel, data):
    path = os.path.join(ROOT, rel + ".json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)


def box_shape(size, y):
    return {"name": "shape", "type": "Shape", "props": {"size": size, "position": [0, y, 0]}}


def object_area(script, shape, meshes, fields, extra=None):
    n = {"type": "Area", "script": script, "props": {"layer": OBJECT, "mask": CAT | DELT | XRAY},
         "fields": fields, "children": [shape] + meshes + [{"name": "Tween", "type": "Interpolator"}],
         "connect": [{"signal": "area_entered", "to": ".", "method": "_on_area_entered"},
                     {"signal": "area_exited", "to": ".", "method": "_on_area_exited"}]}
    if extra:
        n["children"] += extra
    return n


def mesh(name, desc, mats):
    return {"name": name, "type": "MeshInstance", "props": {"mesh": desc, "materials": mats}}


# Every hazard carries markers that shine through the fog (their materials'
# shine_through_fog), so that at top speed it reads a second before it is
# reached, while the reveal glow still lights its body only close by: the
# barrel's amber hoops and rim, the block's red stripes, the pit's striped kerbs.
PIT_WIDTH, PIT_LENGTH, PIT_DEPTH = 0.86, 1.2, 2.6
RAIL_TOP = 0.09     # the rails and sleepers of the shells stay below it


def objects():
    write("objects/bochka", object_area("bad", box_shape([0.5, 0.72, 0.5], 0.36), [
        mesh("Mesh", {"parts": [
            {"prim": "cylinder", "radius": 0.27, "height": 0.74, "pos": [0, 0.37, 0], "segments": 16},
            {"prim": "torus", "radius": 0.277, "tube": 0.026, "pos": [0, 0.2, 0], "segments": 16, "sides": 5, "surface": 1},
            {"prim": "torus", "radius": 0.277, "tube": 0.026, "pos": [0, 0.55, 0], "segments": 16, "sides": 5, "surface": 1},
            {"prim": "torus", "radius": 0.255, "tube": 0.02, "pos": [0, 0.735, 0], "segments": 16, "sides": 5, "surface": 1}]},
             ["bochka", "bochka_hoop"])], {"type": "bochka", "past": False}))
    # The gap: a shaft over the whole lane (the segment's floor and track are
    # cut round it, see cut_shell), its walls fading into darkness and a black
    # floor far below, framed by striped kerbs.
    hole_top = RAIL_TOP + 0.01
    kerb_h, kerb_w = hole_top + 0.03, 0.06
    wall = 0.04
    sink = 0.01  # the walls' tops stay under the floor beside the opening, never level with it
    write("objects/pit", object_area("bad", box_shape([0.8, 0.3, 1.1], 0.1), [
        mesh("Mesh", {"parts": [
            {"prim": "box", "size": [PIT_WIDTH, wall, PIT_LENGTH], "pos": [0, -PIT_DEPTH, 0], "surface": 0},
            {"prim": "box", "size": [wall, PIT_DEPTH - sink, PIT_LENGTH], "pos": [-(PIT_WIDTH + wall) / 2, -(PIT_DEPTH + sink) / 2, 0],
             "surface": 2},
            {"prim": "box", "size": [wall, PIT_DEPTH - sink, PIT_LENGTH], "pos": [(PIT_WIDTH + wall) / 2, -(PIT_DEPTH + sink) / 2, 0],
             "surface": 2},
            {"prim": "box", "size": [PIT_WIDTH, PIT_DEPTH - sink, wall], "pos": [0, -(PIT_DEPTH + sink) / 2, -(PIT_LENGTH + wall) / 2],
             "surface": 2},
            {"prim": "box", "size": [PIT_WIDTH, PIT_DEPTH - sink, wall], "pos": [0, -(PIT_DEPTH + sink) / 2, (PIT_LENGTH + wall) / 2],
             "surface": 2},
            {"prim": "box", "size": [PIT_WIDTH + 2 * kerb_w, kerb_h, kerb_w], "pos": [0, kerb_h / 2, (PIT_LENGTH + kerb_w) / 2],
             "surface": 1},
            {"prim": "box", "size": [PIT_WIDTH + 2 * kerb_w, kerb_h, kerb_w], "pos": [0, kerb_h / 2, -(PIT_LENGTH + kerb_w) / 2],
             "surface": 1},
            {"prim": "box", "size": [kerb_w, kerb_h, PIT_LENGTH], "pos": [(PIT_WIDTH + kerb_w) / 2, kerb_h / 2, 0], "surface": 1},
            {"prim": "box", "size": [kerb_w, kerb_h, PIT_LENGTH], "pos": [-(PIT_WIDTH + kerb_w) / 2, kerb_h / 2, 0], "surface": 1}]},
             ["pit", "pit_edge", "pit_wall"])], {"type": "pit", "past": False}))
    write("objects/block", object_area("bad", box_shape([0.8, 1.6, 0.36], 0.8), [
        mesh("Mesh", {"parts": [
            {"prim": "box", "size": [0.84, 1.5, 0.34], "pos": [0, 0.75, 0], "surface": 0},
            {"prim": "box", "size": [0.86, 0.14, 0.36], "pos": [0, 0.55, 0], "surface": 1,
             "repeat": {"count": 3, "step": [0, 0.36, 0]}}]},
             ["barrier", "barrier_stripe"])], {"type": "block", "past": False}))
    write("objects/coin", object_area("coin", {"name": "shape", "type": "Shape", "props": {"radius": 0.28, "position": [0, 0.45, 0]}}, [
        mesh("Mesh", {"parts": [
            {"prim": "cylinder", "radius": 0.2, "height": 0.05, "rot": [90, 0, 0], "pos": [0, 0.45, 0], "segments": 20},
            {"prim": "torus", "radius": 0.2, "tube": 0.02, "rot": [90, 0, 0], "pos": [0, 0.45, 0], "segments": 20, "sides": 5},
            # A raised face a shade darker than the rim, so a lit coin keeps its shape.
            {"prim": "cylinder", "radius": 0.135, "height": 0.062, "rot": [90, 0, 0], "pos": [0, 0.45, 0], "segments": 20,
             "surface": 1}]},
             ["coin", "coin_face"])], {"past": False}))
    write("objects/box", object_area("box", box_shape([0.5, 0.5, 0.5], 0.26), [
        mesh("Body", {"parts": [
            {"prim": "box", "size": [0.44, 0.44, 0.44], "pos": [0, 0.26, 0], "surface": 0},
            {"prim": "box", "size": [0.48, 0.05, 0.48], "pos": [0, 0.05, 0], "surface": 1},
            {"prim": "box", "size": [0.48, 0.05, 0.48], "pos": [0, 0.47, 0], "surface": 1},
            {"prim": "box", "size": [0.46, 0.07, 0.46], "pos": [0, 0.26, 0], "surface": 2}]},
             ["box", "box_frame", "box_indicator"])],
        {"past": False, "shoped": False, "boosted": False, "type": ""},
        # The random lot's box turns for as long as it lives.
        extra=[{"name": "Clips", "type": "ClipPlayer", "props": {"clips": {"random": {"length": 1.2, "loop": True, "tracks": [
            {"type": "property", "target": "Body", "property": "rotation",
             "keys": [[0, [0, 0, 0]], [1.2, [0, 360, 0]]]}]}}}}]))
    write("objects/heal", object_area("heal", {"name": "shape", "type": "Shape", "props": {"radius": 0.3, "position": [0, 0.42, 0]}}, [
        mesh("Icosphere", {"parts": [
            {"prim": "sphere", "radius": 0.13, "hemisphere": True, "caps": True, "rot": [0, 0, 90], "pos": [0.06, 0.42, 0], "surface": 0},
            {"prim": "cylinder", "radius": 0.13, "height": 0.12, "rot": [0, 0, 90], "pos": [0, 0.42, 0], "surface": 1, "caps": False},
            {"prim": "sphere", "radius": 0.13, "hemisphere": True, "caps": True, "rot": [0, 0, -90], "pos": [-0.06, 0.42, 0], "surface": 1}]},
             ["pill/Up", "pill/Down"])], {"past": False, "first": False, "sost": False},
        # The way out of a last chance: a ring of light under the pill and a
        # column of light above it (scripts/pill_beacon.cpp beats them).
        extra=[{"name": "Beacon", "type": "Node3D", "script": "pill_beacon", "props": {"position": [0, 0.42, 0]},
                "children": [
                    {"name": "Halo", "type": "MeshInstance", "props": {
                        "mesh": {"prim": "plane", "size": [0.9, 0.9], "rot": [-90, 0, 0]}, "materials": ["pill_halo"]}},
                    {"name": "Beam", "type": "MeshInstance", "props": {
                        "mesh": {"prim": "plane", "size": [0.6, 2.4], "rot": [-90, 0, 0], "pos": [0, 1.2, 0]},
                        "materials": ["pill_beam"]}}]}]))


def wheels(radius, x, z):
    return [{"prim": "cylinder", "radius": radius, "height": 0.13, "rot": [0, 0, 90], "pos": [sx * x, radius, sz * z],
             "segments": 14, "surface": DARK} for sx in (-1, 1) for sz in (-1, 1)]


def lamps(xs, y, z, radius):
    return [{"prim": "cylinder", "radius": radius, "height": 0.03, "rot": [90, 0, 0], "pos": [x, y, z],
             "segments": 10, "surface": LIGHT} for x in xs]


# Material slots of a car's body part: paint in 0 (and 4 on a Chevelle, a
# copy of it), then one slot each for the dark parts (glass, tyres, trim),
# the chrome and the headlights. Few slots: every one is a draw call per car.
PAINT, DARK, CHROME, LIGHT, PAINT2 = 0, 1, 2, 3, 4


def car(name, body_part, parts, slots):
    """A past-world car: front towards -z (the cat), its paint in the body part's slot 0."""
    hit = {"name": "badcar", "type": "Area", "script": "badcar", "props": {"layer": OBJECT, "mask": CAT},
           "fields": {"past": True}, "children": [box_shape([0.6, 0.7, 1.8], 0.35)],
           "connect": [{"signal": "area_entered", "to": ".", "method": "_on_area_entered"},
                       {"signal": "area_exited", "to": ".", "method": "_on_area_exited"}]}
    return {"name": name, "type": "Body", "script": "Car", "fields": {"speed": 1000, "bad": False, "past": True},
            "children": [hit, mesh(body_part, {"parts": parts}, slots)]}


def cars():
    """Two cars of the past world, built from boxes and cylinders: a fastback coupe
    with a dark side stripe and a longer two-tone muscle car with double headlights."""
    capri = [
        {"prim": "box", "size": [0.78, 0.28, 1.9], "pos": [0, 0.3, 0]},
        {"prim": "box", "size": [0.62, 0.2, 0.74], "pos": [0, 0.54, 0.12], "surface": DARK},
        {"prim": "box", "size": [0.66, 0.05, 0.56], "pos": [0, 0.665, 0.1]},
        {"prim": "box", "size": [0.64, 0.03, 0.5], "pos": [0, 0.53, 0.62], "rot": [-22, 0, 0], "surface": DARK},
        {"prim": "box", "size": [0.792, 0.045, 1.5], "pos": [0, 0.36, 0.05], "surface": DARK},
        {"prim": "box", "size": [0.5, 0.1, 0.02], "pos": [0, 0.33, -0.955], "surface": DARK},
        {"prim": "box", "size": [0.84, 0.07, 0.07], "pos": [0, 0.19, -0.97], "surface": CHROME},
        {"prim": "box", "size": [0.84, 0.07, 0.07], "pos": [0, 0.19, 0.97], "surface": CHROME},
    ] + wheels(0.15, 0.36, 0.6) + lamps((-0.28, 0.28), 0.34, -0.96, 0.065)
    chevelle = [
        {"prim": "box", "size": [0.82, 0.3, 2.06], "pos": [0, 0.31, 0]},
        {"prim": "box", "size": [0.68, 0.21, 0.8], "pos": [0, 0.565, 0.2], "surface": DARK},
        {"prim": "box", "size": [0.72, 0.05, 0.74], "pos": [0, 0.695, 0.22], "surface": PAINT2},
        {"prim": "box", "size": [0.3, 0.04, 0.62], "pos": [0, 0.475, -0.62], "surface": PAINT2},
        {"prim": "box", "size": [0.66, 0.12, 0.02], "pos": [0, 0.33, -1.035], "surface": CHROME},
        {"prim": "box", "size": [0.88, 0.08, 0.07], "pos": [0, 0.18, -1.05], "surface": CHROME},
        {"prim": "box", "size": [0.88, 0.08, 0.07], "pos": [0, 0.18, 1.05], "surface": CHROME},
    ] + wheels(0.16, 0.38, 0.68) + lamps((-0.31, -0.18, 0.18, 0.31), 0.36, -1.045, 0.055)
    slots = ["car_body", "car_glass", "car_chrome", "car_light"]
    write("objects/Capri", car("Capri", "Plane", capri, slots))
    write("objects/Chevelle", car("Chevelle", "Plane007", chevelle, slots + ["car_body"]))


# A layout: list of (kind, lane, z[, y]); kinds: bochka, pit, block, coin, box,
# heal (a pill that may not show and takes a random lane) and pill (a pill that
# is always there, in its lane: what the last chance counts on).
LAYOUTS = {
    "PO1_tonnel_old": [("bochka", -1, 8), ("bochka", 1, 8)] + [("coin", 0, z) for z in (11, 13, 15, 17, 19)]
                      + [("pit", 0, 26), ("box", 1, 30), ("coin", -1, 30), ("coin", -1, 32)]
                      + [("pill", 1, 15), ("pill", 0, 34)],
    "PO2_tonnel_old": [("block", 0, 10), ("bochka", -1, 18)] + [("coin", 1, z) for z in (6, 8, 10, 12, 14, 16)]
                      + [("pit", -1, 28), ("pit", 1, 28), ("box", -1, 35)]
                      + [("pill", 0, 16), ("pill", 1, 36)],
    "PO3_tonnel_old": [("bochka", -1, 15), ("bochka", 0, 15), ("bochka", 1, 15)]
                      + [("coin", 0, 13.6, 0.8), ("coin", 0, 15, 1.25), ("coin", 0, 16.4, 0.8)]
                      + [("block", 1, 30), ("coin", -1, 27), ("coin", -1, 29), ("coin", -1, 31), ("box", 0, 24)]
                      + [("pill", 1, 20), ("pill", 0, 36)],
    "PO4_tonnel_old": [("pit", 0, 12), ("pit", 1, 12), ("block", -1, 24), ("block", 1, 24)]
                      + [("coin", 0, z) for z in (27, 29, 31, 33, 35)] + [("box", 1, 36), ("coin", -1, 6), ("coin", -1, 8)]
                      + [("pill", -1, 15), ("pill", -1, 34)],
    "PO5_tonnel_old": [("bochka", 1, 6), ("bochka", 0, 16), ("bochka", -1, 26)]
                      + [("coin", 0, 6), ("coin", -1, 11), ("coin", 1, 16), ("coin", 0, 21), ("coin", 1, 26)]
                      + [("box", 0, 34), ("block", -1, 36)]
                      + [("pill", -1, 14), ("pill", 1, 35)],
    "PN1_tonnel_new": [("coin", l, z) for l in (-1, 1) for z in (10, 12, 14)] + [("box", 0, 30)],
    "tonnel_old_main_coinleft": [("coin", 1, z) for z in range(2, 40, 2)],
    "tonnel_old_main_coincenter": [("coin", 0, z) for z in range(2, 40, 2)],
    "tonnel_old_main_coinright": [("coin", -1, z) for z in range(2, 40, 2)],
    "tonnel_old_main_boxes": [("box", l, z) for l in LANES for z in (10, 24)],
    "tonnel_new_main_boost": [],
}

# The segments that ordinary spawns build after a segment of each world.
NEXT = {False: [n for n in LAYOUTS if n.startswith("PO")], True: ["PN1_tonnel_new"]}

# Fixed box types of the boost pattern (the template decides them).
BOOSTED_TYPES = ["metal", "plastic", "rubber", "gold", "metal", "plastic"]

# Obstacles that cannot be jumped: a lane with one of these at a row is closed.
TALL = {"block"}
BLOCKING = {"bochka", "pit", "block"}
GRANTS_LAST_CHANCE = {"bochka", "block"}  # a pit always ends the run


def check_runnable(name, layout):
    rows = {}
    for item in layout:
        kind, lane, z = item[0], item[1], item[2]
        if kind in BLOCKING:
            rows.setdefault(round(z), []).append((kind, lane))
    for z, items in rows.items():
        lanes = {lane for _, lane in items}
        free = [l for l in LANES if l not in lanes]
        jumpable = all(k not in TALL for k, _ in items)
        if not free and not jumpable:
            sys.exit(f"{name}: row at z {z} can be neither passed nor jumped")


# The last chance gives CHANCE_TIME seconds to reach a pill, at any speed of
# the ramp. A pill is in reach from a hit when the cat gets to it within that
# time at the slowest speed, with a second to spare, and no sooner than a
# two-lane move (a one-unit step takes LANE_TIME with the slowest legs, and
# is all but done after half of it) allows at the top speed.
TICK, CHANCE_TIME, SPEED_MIN, SPEED_MAX, LANE_TIME = 60, 10, 250, 800, 1.0
PILL_NEAREST = SPEED_MAX / TICK * 2 * LANE_TIME / 2
PILL_FARTHEST = SPEED_MIN / TICK * (CHANCE_TIME - 1)


def kept_pills(layout, shift=0):
    return [(item[2] + shift, item[1]) for item in layout if item[0] == "pill"]


def check_pills(name, layout, past, fdist):
    """From every obstacle that can grant the last chance a pill that is always there lies in
    reach, in this segment or in whichever segment the stream builds next,
    and no obstacle stands in the pill's lane right before or on it."""
    for z_pill, lane in kept_pills(layout):
        for item in layout:
            if item[0] in BLOCKING and item[1] == lane and -1.5 <= z_pill - item[2] <= 1:
                sys.exit(f"{name}: the pill at z {z_pill} is behind an obstacle in its lane")
    for item in layout:
        if item[0] not in GRANTS_LAST_CHANCE:
            continue
        for following in NEXT[past]:
            ahead = kept_pills(layout) + kept_pills(LAYOUTS[following], fdist)
            if not any(PILL_NEAREST <= z - item[2] <= PILL_FARTHEST for z, _ in ahead):
                sys.exit(f"{name}: no pill in reach of the {item[0]} at z {item[2]} when {following} follows")


# A spawn during a score boost builds its pattern this far beyond the end of
# the segment before it, whatever the pattern's Bdist: the boost patterns
# therefore stand this far behind their own origin, so that they continue the
# tunnel without a gap at the boost's speed as at any other.
BOOST_ATTACH = 30
BOOST_PATTERNS = ("tonnel_old_main_coinleft", "tonnel_old_main_coincenter", "tonnel_old_main_coinright",
                  "tonnel_old_main_boxes", "tonnel_new_main_boost")


def shell_template(kind):
    """A tunnel shell as kept in the tree (written by hand, not by this script)."""
    with open(os.path.join(SOURCE_SCENES, "segments", f"shell_{kind}.json")) as f:
        return json.load(f)


def child_mesh(shell, name):
    return next(c for c in shell["children"] if c["name"] == name)["props"]["mesh"]


def cut_floor(plane, holes):
    """The floor plane as pieces that leave the holes (x0, x1, z0, z1) open, one pattern throughout."""
    (w, d), (cx, y, cz) = plane["size"], plane["pos"]
    xs, xe, zs, ze = cx - w / 2, cx + w / 2, cz - d / 2, cz + d / 2
    cuts = sorted({zs, ze} | {z for h in holes for z in h[2:]})
    pieces = []
    for za, zb in zip(cuts, cuts[1:]):
        gaps = sorted((h[0], h[1]) for h in holes if h[2] <= za and h[3] >= zb)
        x = xs
        for xa, xb in gaps + [(xe, xe)]:
            if xa > x + 1e-6:
                pieces.append({"prim": "plane", "size": [round(xa - x, 4), round(zb - za, 4)],
                               "divisions": [1, max(1, round(zb - za))],
                               "pos": [round((x + xa) / 2, 4), y, round((za + zb) / 2, 4)], "uv_world": True,
                               "uv_offset": [round(x - xs, 4), round(za - zs, 4)]})
            x = max(x, xb)
    return {"parts": pieces, "uv_scale": plane.get("uv_scale", 1)}


def cut_track(part, holes):
    """The track with the rails broken and the sleepers left out over the holes."""
    if "parts" in part:
        return dict(part, parts=[q for p in part["parts"] for q in cut_track_part(p, holes)])
    return part


def cut_track_part(part, holes):
    if "parts" in part:
        return [cut_track(part, holes)]
    rep = part.get("repeat", {"count": 1, "step": [0, 0, 0]})
    (sx, sy, sz), (px, py, pz) = part["size"], part["pos"]
    copies = [[px + k * rep["step"][0], py, pz + k * rep["step"][2]] for k in range(rep["count"])]

    def hit(x, z0, z1):
        return [h for h in holes if x - sx / 2 < h[1] and x + sx / 2 > h[0] and z0 < h[3] and z1 > h[2]]
    if not any(hit(x, z - sz / 2, z + sz / 2) for x, _, z in copies):
        return [part]
    out = []
    for x, y, z in copies:
        spans = [(z - sz / 2, z + sz / 2)]
        for h in hit(x, z - sz / 2, z + sz / 2):
            # A long piece (a rail) stops at the rim; a short one (a sleeper) goes.
            spans = [s for a, b in spans for s in ((a, h[2]), (h[3], b)) if s[1] - s[0] > 0.3] if sz > 2 else []
        base = {k: v for k, v in part.items() if k not in ("repeat", "size", "pos")}
        out += [dict(base, size=[sx, sy, round(b - a, 4)], pos=[x, y, round((a + b) / 2, 4)]) for a, b in spans]
    return out


def cut_shell(kind, holes):
    """Overrides of a shell's floor and track that open the holes of its pits."""
    shell = shell_template(kind)
    return {"floor": {"props": {"mesh": cut_floor(child_mesh(shell, "floor"), holes)}},
            "track": {"props": {"mesh": cut_track(child_mesh(shell, "track"), holes)}}}


def segment(name, layout, past, shell, script="movement", fdist=40, back=0):
    """A segment of `fdist` units; its geometry and objects start `back` units behind its origin."""
    check_runnable(name, layout)
    check_pills(name, layout, past, fdist)
    objs = []
    counts = {}
    boosted = 0
    for item in layout:
        kind, lane, z = item[0], item[1], item[2]
        y = item[3] if len(item) > 3 else 0
        template = "heal" if kind == "pill" else kind
        counts[template] = counts.get(template, 0) + 1
        node = {"instance": "objects/" + template, "name": "box" if kind == "box" else f"{template}{counts[template]}",
                "props": {"position": [lane, y, z - back]}}
        if kind == "pill":
            node["fields"] = {"first": True}  # never removed at random, keeps its lane
        if kind == "coin":
            # Coins of a line spin out of step, so they never all turn edge-on at once.
            node["props"]["rotation"] = [0, (counts[kind] * 47) % 360, 0]
        if kind == "box" and name == "tonnel_old_main_boxes":
            node["fields"] = {"boosted": True, "type": BOOSTED_TYPES[boosted % len(BOOSTED_TYPES)]}
            boosted += 1
        objs.append(node)
    shells = [{"instance": "segments/shell_" + shell, "name": f"shell{i}",
               "props": {"position": [0, 0, i * SHELL - back]}} for i in range(fdist // SHELL)]
    # The pits' shafts: their shell's floor and track open over them.
    for kind, lane, z, *_ in layout:
        if kind != "pit":
            continue
        i = int(z // SHELL)
        local = z - i * SHELL
        if not PIT_LENGTH / 2 <= local <= SHELL - PIT_LENGTH / 2:
            sys.exit(f"{name}: the pit at z {z} straddles two shells")
        shells[i].setdefault("holes", []).append(
            (lane - PIT_WIDTH / 2, lane + PIT_WIDTH / 2, local - PIT_LENGTH / 2, local + PIT_LENGTH / 2))
    for s in shells:
        if "holes" in s:
            s["override"] = cut_shell(shell, s.pop("holes"))
    detect = {"name": "detect", "type": "Area",
              "props": {"layer": DETECT, "mask": TRIGGER, "position": [0, 0, fdist - 20 - back]},
              "children": [{"name": "shape", "type": "Shape", "props": {"size": [1, 1, 1], "position": [0, 0.5, 0]}}],
              "connect": [{"signal": "area_entered", "to": "..", "method": "_on_detect_area_entered"}]}
    # Fdist is the far end's distance from the origin, where the next segment begins.
    return {"name": name, "type": "Body", "script": script, "fields": {"Fdist": fdist - back, "Bdist": 0, "past": past},
            "children": shells + [detect, {"name": "objects", "type": "Node3D", "children": objs}]}


def start_segment():
    """The segment the scene starts with: 80 units from z -10, with a gentle opening."""
    layout = [("coin", 0, z) for z in (24, 26, 28, 30, 32)] + [("box", 1, 40)] + \
             [("bochka", -1, 52), ("bochka", 1, 52)] + [("coin", 1, z) for z in (60, 62, 64, 66)] + [("pill", 0, 70)]
    seg = segment("tonnel_old_main", layout, False, "old", "movement_startD", fdist=80)
    seg["props"] = {"position": [0, 0, -10]}
    del seg["fields"]  # the start mover needs no extents: it counts as 80 long
    return seg


def start_companion():
    """The past world beside the start segment: as long, at the same place, so a
    shift in the first seconds of a run finds a whole bright tunnel."""
    layout = [("coin", l, z) for l in (-1, 1) for z in (30, 32, 34)] + [("box", 0, 56)]
    seg = segment("tonnel_new_main", layout, True, "new", fdist=80)
    seg["props"] = {"position": [0, 0, -10]}
    return seg


def main():
    objects()
    cars()
    write("segments/tonnel_old_main", start_segment())
    write("segments/tonnel_new_main", start_companion())
    for name, layout in LAYOUTS.items():
        past = "new" in name
        shell = "new" if past else "old"
        back = BOOST_ATTACH if name in BOOST_PATTERNS else 0
        write("segments/" + name, segment(name, layout, past, shell, back=back))


if __name__ == "__main__":
    main()
