#!/usr/bin/env python3
# Writes the kit gallery: a flat sprite board seen by an orthographic camera, to pan (drag),
# pinch or scroll (zoom) and twist (two fingers), with depth-sorted sprites, a walker whose depth
# follows its height, a spinning windmill and a camera that can follow the walker (F).
#   python3 tools/make_gallery_scene.py data/scenes/gallery.json
import json, sys


def sprite(name, pos, size, color, extra=(), children=()):
    o = {"name": name, "position": list(pos),
         "components": [{"type": "MeshRenderer", "mesh": "box", "size": [size[0], size[1], 0.05],
                         "color": list(color), "emission": [c * 0.6 for c in color[:3]] + [1]}] + list(extra)}
    if children:
        o["children"] = list(children)
    return o


# A fixed scatter of trees and rocks, so the scene is the same on every run.
SCATTER = [(-3.5, 2.6, "tree"), (-1.2, 3.4, "rock"), (1.8, 2.2, "tree"), (3.6, 3.1, "tree"), (-4.2, 0.4, "rock"),
           (-2.4, -0.6, "tree"), (0.4, 0.9, "tree"), (2.7, -0.2, "rock"), (4.4, -1.1, "tree"), (-3.1, -2.5, "tree"),
           (-0.6, -2.9, "rock"), (1.5, -2.2, "tree"), (3.4, -3.3, "tree"), (-1.8, 1.6, "rock"), (0.9, -4.1, "tree")]
things = []
for i, (x, y, kind) in enumerate(SCATTER):
    if kind == "tree":
        things.append(sprite("Tree%d" % i, (x, y, 0), (0.9, 1.4), (0.16, 0.42, 0.2, 1), [{"type": "ZSortingObject"}],
                             [sprite("Trunk", (0, -0.85, 0.01), (0.22, 0.5), (0.36, 0.24, 0.14, 1))]))
    else:
        things.append(sprite("Rock%d" % i, (x, y, 0), (0.7, 0.45), (0.45, 0.45, 0.48, 1), [{"type": "ZSortingObject"}]))

windmill = sprite("Windmill", (-0.2, -1.2, 0), (0.3, 1.6), (0.6, 0.55, 0.5, 1), [{"type": "ZSortingObject"}], [
    # Child positions are local: the hub sits at the top of the post, just in front of it.
    {"name": "Blades", "position": [0, 0.7, -0.02],
     "components": [{"type": "InfiniteRotation", "rotationSpeed": 90, "axis": "Z_Axis"}],
     "children": [sprite("BladeA", (0, 0, 0), (1.8, 0.16), (0.9, 0.88, 0.8, 1)),
                  sprite("BladeB", (0, 0, 0), (0.16, 1.8), (0.9, 0.88, 0.8, 1))]}])

walker = sprite("Walker", (2.2, 1.0, 0), (0.5, 0.8), (0.85, 0.2, 0.15, 1), [{"type": "ZSortingObjectDynamic"}])

board = {"name": "Board", "children": [
    sprite("Ground", (0, 0, 6), (12, 10), (0.3, 0.26, 0.18, 1))] + things + [windmill, walker]}

camera = {"name": "Camera", "tag": "MainCamera", "position": [0, 0, -10],
          "components": [{"type": "Camera", "orthographic": True, "orthographicSize": 5, "nearClip": 0.1,
                          "farClip": 40, "clear": "SolidColor", "backgroundColor": [0.08, 0.09, 0.12, 1]},
                         {"type": "CameraFollow2D", "allowFollow": False, "followOnStart": True,
                          "target": "Board/Walker", "smoothingModifier": 2},
                         {"type": "AudioListener"}]}

help_text = ("Drag to pan - pinch or scroll to zoom - twist two fingers to turn the board - "
             "F: the camera follows the walker - F2 or a three-finger tap: the log console")
hud = {"name": "Canvas",
       "components": [{"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 1}],
       "children": [{"name": "Safe", "components": [{"type": "UIRect", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                                     "sizeDelta": [0, 0]}, {"type": "SafeSpaceAdaption"}],
                     "children": [{"name": "Help", "components": [
                         {"type": "UIRect", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "anchoredPosition": [0, 40],
                          "sizeDelta": [1200, 60]},
                         {"type": "UIText", "text": help_text, "fontSize": 22, "alignment": "MiddleCenter",
                          "color": [0.92, 0.9, 0.86, 1], "backgroundColor": [0, 0, 0, 0.5], "raycastTarget": False}]}]}]}

scene = {
    "comment": "The kit gallery, the last build index: the 2D helpers of the utility kit on a sprite board.",
    "settings": {"render": {"ambient": [0.9, 0.9, 0.9], "fog": False, "skyColor": [0.08, 0.09, 0.12]}},
    "objects": [camera,
                {"name": "Light", "rotation": [50, 20, 0],
                 "components": [{"type": "Light", "lightType": "Directional", "color": [1, 1, 1], "intensity": 0.4}]},
                {"name": "PanZoom", "components": [{"type": "PanZoomRotate", "zoomOutMin": 1, "zoomOutMax": 8}]},
                {"name": "Sorter", "components": [{"type": "ZSortingController", "AxisMin": 0, "AxisMax": 5,
                                                   "RelativeAxisMin": -5, "RelativeAxisMax": 5,
                                                   "ZAboveIndicator": "Positive", "AutoFindObjects": True}]},
                board,
                {"name": "Gallery", "components": [{"type": "KitGallery", "board": "Board", "walker": "Board/Walker",
                                                    "follow": "Camera", "walkSpeed": 1.5, "walkRange": 2.5}]},
                hud,
                {"name": "DebugConsole",
                 "components": [{"type": "ConsoleToGUI", "allowConsole": False, "triplePress": False}]}],
}

with open(sys.argv[1], "w", encoding="utf-8") as f:
    json.dump(scene, f, ensure_ascii=False, indent=1)
    f.write("\n")
