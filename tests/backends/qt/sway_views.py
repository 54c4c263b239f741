#!/usr/bin/python3
"""Reads sway's tree (swaymsg -t get_tree) on standard input and prints one line per window:
app id, process id, x, y, width, height of its surface on the screen, fullscreen (0 or 1),
title; tab-separated."""
import json
import sys


def views(node):
    if node.get("type") in ("con", "floating_con") and node.get("pid"):
        yield node
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        yield from views(child)


for view in views(json.load(sys.stdin)):
    outer, inner = view["rect"], view["window_rect"]
    print("\t".join(str(v) for v in (view.get("app_id"), view["pid"], outer["x"] + inner["x"], outer["y"] + inner["y"],
                                     inner["width"], inner["height"], view.get("fullscreen_mode", 0), view["name"])))
