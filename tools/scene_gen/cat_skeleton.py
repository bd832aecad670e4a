#!/usr/bin/env python3
"""Adds the cat's x-ray parts to scenes/cat.json (run after editing them here).

`xray_bone` meshes are the skeleton inside the body; `xray_glow` meshes repeat
a prosthesis part's own mesh. Both are drawn through the body and shown only
in the x-ray look (scripts/cat_looks.cpp); a run again replaces the old ones."""
import copy, json, os, sys
CAT = os.path.join(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'scenes'), 'cat.json')

def bone(mesh):
    return {"name": "xray_bone", "type": "MeshInstance", "visible": False, "props": {"mesh": mesh, "materials": ["Bone"]}}

def tube(points, radius, sides=6):
    return {"prim": "tube", "points": points, "radius": radius, "sides": sides, "smooth": 3, "caps": True}

def sphere(radius, pos, scale=(1, 1, 1), rings=5, segments=8):
    return {"prim": "sphere", "radius": radius, "pos": list(pos), "scale": list(scale), "rings": rings, "segments": segments}

RIB = tube([[0.01, 0.405, 0], [0.085, 0.385, 0], [0.13, 0.31, 0], [0.125, 0.21, 0], [0.07, 0.165, 0]], 0.009, 5)
TRUNK = {"parts": [
    tube([[0, 0.35, -0.26], [0, 0.40, -0.12], [0, 0.415, 0.06], [0, 0.40, 0.22]], 0.012),  # spine
    {"parts": [sphere(0.02, (0, 0.41, 0), (1.4, 0.8, 0.7), 4, 8)], "pos": [0, 0, -0.2],
     "repeat": {"count": 9, "step": [0, 0, 0.05]}},  # vertebrae
    {"parts": [RIB], "pos": [0, 0, -0.03], "repeat": {"count": 6, "step": [0, 0, 0.045]}},
    {"parts": [RIB], "pos": [0, 0, -0.03], "scale": [-1, 1, 1], "repeat": {"count": 6, "step": [0, 0, 0.045]}},
    sphere(0.065, (0, 0.33, -0.2), (1.5, 0.55, 0.9)),  # pelvis
    sphere(0.045, (0.075, 0.37, 0.17), (0.55, 1.0, 1.2)),  # shoulder blades
    sphere(0.045, (-0.075, 0.37, 0.17), (0.55, 1.0, 1.2)),
]}
SKULL = {"parts": [
    sphere(0.105, (0, 0.005, 0), (1.05, 0.88, 0.95), 7, 12),  # cranium
    sphere(0.048, (0, -0.05, 0.075), (1.15, 0.55, 1.0)),  # jaw
    {"prim": "torus", "radius": 0.028, "tube": 0.006, "rot": [90, 0, 0], "pos": [0.05, 0.02, 0.085], "segments": 10, "sides": 4},
    {"prim": "torus", "radius": 0.028, "tube": 0.006, "rot": [90, 0, 0], "pos": [-0.05, 0.02, 0.085], "segments": 10, "sides": 4},
]}
LEG = {"parts": [
    {"prim": "capsule", "radius": 0.014, "height": 0.2, "pos": [0, -0.1, 0], "segments": 6, "rings": 2},
    sphere(0.02, (0, 0, 0)),  # the joint at the body
    sphere(0.022, (0, -0.205, 0.02), (1, 0.6, 1.4)),  # paw
]}
TAIL = tube([[0, 0, 0], [0, 0.06, -0.12], [0, 0.18, -0.2], [0, 0.3, -0.17]], 0.009)

def strip(n):
    n["children"] = [c for c in n.get("children", []) if c["name"] not in ("xray_bone", "xray_glow")]
    for c in n["children"]:
        strip(c)
    if not n["children"]:
        del n["children"]

def child(n, name):
    return next(c for c in n["children"] if c["name"] == name)

def add(n, node):
    n.setdefault("children", []).append(node)

def glow_of(part):
    return {"name": "xray_glow", "type": "MeshInstance", "visible": False,
            "props": {"mesh": copy.deepcopy(part["props"]["mesh"]), "materials": ["ProGlow"]}}

cat = json.load(open(CAT))
strip(cat)
rig = child(child(cat, "anatomy"), "rig")
add(rig, bone(TRUNK))
add(child(child(rig, "head"), "skull") and child(rig, "head"), bone(SKULL))
add(child(rig, "tail"), bone(TAIL))
for leg in child(rig, "legs")["children"]:
    add(leg, bone(LEG))
for name in ("chest_pro", "stomach_pro"):
    add(child(rig, name), glow_of(child(rig, name)))
head_pro = child(child(rig, "head"), "head_pro")
add(head_pro, glow_of(head_pro))
for leg in child(rig, "legs_pro")["children"]:
    add(leg, glow_of(child(leg, "m")))
with open(CAT, "w") as f:
    f.write(json.dumps(cat, indent=1, ensure_ascii=False) + "\n")
