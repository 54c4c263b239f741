#!/usr/bin/python3
# The real game as a screen reader finds it on the desktop's accessibility bus (AT-SPI): every
# control with its role, name and value, the events as the game goes on, the face's press, the
# menu bar and its menus, the two windows of the menu, and places that a click made from them
# hits, at the scale of the run.
#
# Usage, inside a session bus of its own and on a display of its own:
#   atspi_tree.py GAME SCALE
# GAME is the program to start, from a folder that may keep its best times.
# Waits are for another process (the game, the bus) and end at a deadline, never at a time.

import os
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
import pyatspi  # noqa: E402
from gi.repository import GLib  # noqa: E402

DEADLINE = 30
failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAILED:", what, file=sys.stderr)
    return ok


def until(what, probe, seconds=DEADLINE):
    """Runs the event loop until probe() gives something, and returns it."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while GLib.MainContext.default().iteration(False):
            pass
        try:
            found = probe()
        except GLib.Error:
            found = None
        if found:
            return found
        time.sleep(0.02)  # the other process runs meanwhile
    sys.exit(f"FAILED: {what}: not within {seconds} s; also failed: {failures}")


def game():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "vermo":
            return app
    return None


def descendants(acc):
    for k in range(acc.childCount):
        child = acc.getChildAtIndex(k)
        if child is None:
            continue
        yield child
        yield from descendants(child)


def find(root, name, role):
    for acc in descendants(root):
        if acc.name == name and acc.getRoleName() == role:
            return acc
    return None


def window(name, role):
    app = game()
    if app is None:
        return None
    for k in range(app.childCount):
        w = app.getChildAtIndex(k)
        if w is not None and w.name == name and w.getRoleName() == role:
            return w
    return None


def value(acc):
    return acc.queryValue().currentValue


def has_value(acc):
    try:
        acc.queryValue()
        return True
    except NotImplementedError:
        return False


def extents(acc):
    e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return e.x, e.y, e.width, e.height


def click(x, y, button):
    subprocess.run(["xdotool", "mousemove", "--sync", str(x), str(y), "click", str(button)], check=True)


def click_middle_of(acc, button=1):
    x, y, w, h = extents(acc)
    click(x + w // 2, y + h // 2, button)


def x_geometry(title):
    """The outer size X gives the top-level window of that title, in the screen's pixels."""
    tree = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True, check=True).stdout
    for line in tree.splitlines():
        if f'"{title}": ("vermo"' in line:
            size = line.split(")")[-1].split()[0]  # 344x484+0+0
            w, rest = size.split("x", 1)
            return int(w), int(rest.split("+")[0])
    return None


def x_shown_windows():
    """The places of the game's windows X shows, in the screen's pixels."""
    found = []
    for line in subprocess.run(["xdotool", "search", "--onlyvisible", "--class", "vermo"],
                               capture_output=True, text=True).stdout.split():
        shape = subprocess.run(["xdotool", "getwindowgeometry", "--shell", line],
                               capture_output=True, text=True, check=True).stdout
        g = dict(kv.split("=", 1) for kv in shape.split())
        found.append((int(g["X"]), int(g["Y"]), int(g["WIDTH"]), int(g["HEIGHT"])))
    return found


def inside(inner, outer):
    x, y, w, h = inner
    ox, oy, ow, oh = outer
    return w > 0 and h > 0 and ox <= x and oy <= y and x + w <= ox + ow and y + h <= oy + oh


def press_in_another_process(name):
    """Presses a menu item as a tool would. A window it opens is modal: the press returns when
    that window closes, so it runs beside the checks."""
    return subprocess.Popen([sys.executable, __file__, "--press", name])


def press(name):
    app = until("the game on the bus", game)
    item = until(f"the menu item {name}", lambda: next(
        (a for a in descendants(app) if a.name == name and a.getRoleName() == "menu item"), None))
    try:
        item.queryAction().doAction(0)
    except GLib.Error:
        pass  # no reply while the window it opened stays open


def main(program, scale):
    heard = []
    pyatspi.Registry.registerEventListener(
        lambda e: heard.append((e.type, e.source.name if e.source else "", e.source)),
        "object:property-change:accessible-value", "object:property-change:accessible-description",
        "object:property-change:accessible-name", "object:state-changed:focused",
        "object:state-changed:showing")

    env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_SCALE_FACTOR=str(scale))
    player = subprocess.Popen([program], env=env)
    try:
        frame = until("the main window on the bus", lambda: window("Вермо", "frame"))
        field = until("the field", lambda: find(frame, "Поле", "table"))
        # The numbers are read first, in their names; the top panel reads left to right, then the field.
        mines = find(frame, "Осталось мин: 10", "status bar")
        time_ = find(frame, "Время: 0", "label")
        face = find(frame, "Новая игра", "push button")
        for acc, what in ((mines, "Осталось мин: 10"), (time_, "Время: 0"), (face, "Новая игра")):
            check(acc is not None, f"{what} with its role")
        read = [a.name for a in descendants(frame) if a.getRoleName() in ("status bar", "label", "push button", "table")]
        check(read == ["Осталось мин: 10", "Новая игра", "Время: 0", "Поле"], f"read in the order {read}")
        if None in (mines, time_, face):
            sys.exit(f"FAILED: {failures}")
        check(value(mines) == 10, f"mines left 10, not {value(mines)}")
        check(value(time_) == 0, f"time 0, not {value(time_)}")
        check(field.description == "9 на 9, осталось мин: 10, игра не начата", field.description)
        check(face.description == "весёлое лицо", face.description)
        # The holders of pictures are out of the tree: no picture is in it.
        images = [a for a in descendants(frame) if a.getRoleName() == "image"]
        check(not images, f"{len(images)} images in the tree")
        check(not [a for a in descendants(frame) if a.getRoleName() == "filler"], "fillers in the tree")

        # Places: the window as X has it, the level-1 field 158 pixels across at scale 1.
        check(extents(frame)[2:] == x_geometry("Вермо"), f"window {extents(frame)} against {x_geometry('Вермо')}")
        check(extents(field)[2:] == (158 * scale, 158 * scale), f"field {extents(field)}")

        # The menu bar and the client area below it fill the window; the titles lie on the bar.
        bar = next(a for a in descendants(frame) if a.getRoleName() == "menu bar")
        pane = next(a for a in descendants(frame) if a.getRoleName() == "panel")
        fx, fy, fw, fh = extents(frame)
        bx, by, bw, bh = extents(bar)
        check((bx, by, bw) == (fx, fy, fw) and bh > 0 and extents(pane) == (fx, fy + bh, fw, fh - bh),
              f"menu bar {extents(bar)} and client area {extents(pane)} in the window {extents(frame)}")
        titles = [bar.getChildAtIndex(k) for k in range(bar.childCount)]
        check([t.name for t in titles] == ["Игра", "Лучшие игроки", "?"], f"titles {[t.name for t in titles]}")
        check(all(inside(extents(t), extents(bar)) for t in titles), f"titles at {[extents(t) for t in titles]}")
        # A click where the last title says it lies opens its menu, which is where X shows it.
        about = titles[2].getChildAtIndex(0)
        click_middle_of(titles[2])
        until("the menu of ?", lambda: about.getState().contains(pyatspi.STATE_SHOWING))
        shown = until("the menu's window", lambda: [w for w in x_shown_windows() if w != extents(frame)])
        check(shown == [extents(about)], f"the open menu at {extents(about)}, its window at {shown}")
        item = about.getChildAtIndex(0)
        check(item.name == "О программе..." and inside(extents(item), extents(about)), f"{item.name} at {extents(item)}")
        titles[2].queryAction().doAction(0)
        until("the menu of ? closed", lambda: not about.getState().contains(pyatspi.STATE_SHOWING))
        # Down, Down in the first menu passes over its separator: the focus the tools are told
        # of is on the level, where the player is.
        game_menu = titles[0].getChildAtIndex(0)
        click_middle_of(titles[0])
        until("the menu Игра", lambda: game_menu.getState().contains(pyatspi.STATE_SHOWING))
        subprocess.run(["xdotool", "key", "Down", "Down"], check=True)
        until("the focus on Новичок", lambda: [n for t, n, _ in heard if t.startswith("object:state-changed:focused")][-1:] == ["Новичок"])
        subprocess.run(["xdotool", "key", "Escape", "Escape"], check=True)
        until("the menu Игра closed", lambda: not game_menu.getState().contains(pyatspi.STATE_SHOWING))

        # The face pressed as a tool presses it starts a game, and the field says so.
        face.queryAction().doAction(0)
        until("the field told of the new game", lambda: field.description.endswith("идёт игра"))
        until("the description's event", lambda: any(
            t.endswith("accessible-description") and n == "Поле" for t, n, _ in heard))
        # The window's news shows as a notification, which a screen reader speaks wherever the
        # focus is; it is not among the window's children, so a review never reads an old one.
        notice = until("the new game's notification", lambda: next(
            (a for t, n, a in heard if t.endswith("showing") and n == "новая игра: 9 на 9, мин: 10"), None))
        check(notice.getRoleName() == "notification", f"the news is a {notice.getRoleName()}")
        check(notice.parent is not None and notice.parent.name == "Вермо", "the news is the main window's")
        check(notice not in list(descendants(frame)), "the news is out of the window's tree")

        # The field is a table of 81 cells, each named by its row, its column and what it shows.
        table = field.queryTable()
        check((table.nRows, table.nColumns, field.childCount) == (9, 9, 81), "a table of 9 by 9 cells")
        cell = table.getAccessibleAt(2, 4)
        check(cell.name == "строка 3, столбец 5: закрыта", cell.name)
        x, y, _, _ = extents(field)
        check(extents(cell) == (x + (2 + 4 * 17) * scale, y + (2 + 2 * 17) * scale, 17 * scale, 17 * scale),
              f"cell at {extents(cell)}")
        # A right click in the middle of where the first cell says it lies sets a flag there.
        first = table.getAccessibleAt(0, 0)
        click_middle_of(first, 3)
        until("the first cell's flag", lambda: first.name == "строка 1, столбец 1: флаг")
        until("the cell's event", lambda: any(
            t.endswith("accessible-name") and n == "строка 1, столбец 1: флаг" for t, n, _ in heard))
        until("the counter at 9", lambda: value(mines) == 9)
        until("the counter's notification", lambda: any(
            t.endswith("showing") and n == "Осталось мин: 9" for t, n, _ in heard))
        until("the counter's events", lambda: any(
            t.endswith("accessible-value") and n == "Осталось мин: 9" for t, n, _ in heard) and any(
            t.endswith("accessible-name") and n == "Осталось мин: 9" for t, n, _ in heard))
        check(mines.name == "Осталось мин: 9", mines.name)
        check(field.description == "9 на 9, осталось мин: 9, идёт игра", field.description)

        # Tab takes the focus to the face, then to the field: a tool hears each move and
        # follows it there. Space on the face is F3.
        focused = lambda: [n for t, n, _ in heard if t.startswith("object:state-changed:focused")]
        subprocess.run(["xdotool", "key", "Tab"], check=True)
        until("the focus on the face", lambda: face.getState().contains(pyatspi.STATE_FOCUSED) and "Новая игра" in focused())
        subprocess.run(["xdotool", "key", "space"], check=True)
        until("the face's Space told", lambda: field.description == "9 на 9, осталось мин: 10, идёт игра")
        subprocess.run(["xdotool", "key", "Tab"], check=True)
        until("the focus on the field", lambda: field.getState().contains(pyatspi.STATE_FOCUSED) and "Поле" in focused())
        check(not face.getState().contains(pyatspi.STATE_FOCUSED), "the face gave the focus up")

        # The best players window: a modal dialog whose captions name the three times.
        opener = press_in_another_process("Лучшие игроки")
        best = until("the best players window", lambda: window("Лучшие игроки", "dialog"))
        check(best.getState().contains(pyatspi.STATE_MODAL), "the best players window is modal")
        for level in ("Новички", "Любители", "Профессионалы"):
            # The caption is read without its dash, and the time it names by its name and number.
            caption = find(best, level, "label")
            time_named = find(best, level + ": 0", "label")
            check(caption is not None and not has_value(caption), f"{level}: its caption")
            check(time_named is not None and has_value(time_named) and value(time_named) == 0, f"{level}: its time 0")
        click_middle_of(find(best, "OK", "label"))
        until("the best players window closed", lambda: window("Лучшие игроки", "dialog") is None)
        opener.wait(timeout=DEADLINE)

        # The custom field dialog: its captions name the boxes, and OK is where it says.
        opener = press_in_another_process("Другой...")
        dialog = until("the custom field dialog", lambda: window("Другой уровень", "dialog"))
        check(dialog.getState().contains(pyatspi.STATE_MODAL), "the custom field dialog is modal")
        boxes = [a for a in descendants(dialog) if a.getRoleName() == "text"]
        check([b.name for b in boxes] == ["Высота:", "Ширина:", "Кол-во мин:"], f"boxes {[b.name for b in boxes]}")
        for box in boxes:
            caption = find(dialog, box.name, "label")
            targets = [t for r in (caption.getRelationSet() if caption else [])
                       if r.getRelationType() == pyatspi.RELATION_LABEL_FOR
                       for t in (r.getTarget(k) for k in range(r.getNTargets()))]
            check(len(targets) == 1 and targets[0].name == box.name and targets[0].getRoleName() == "text",
                  f"{box.name} names its box")
            # 975 by 285 twips.
            check(extents(box)[2:] == (65 * scale, 19 * scale), f"{box.name} at {extents(box)}")
        # A tool writes the width as a player would type it, and OK is where the tool says.
        boxes[1].queryEditableText().setTextContents("12")
        check(boxes[1].queryText().getText(0, -1) == "12", "the width box reads 12")
        click_middle_of(find(dialog, "OK", "label"))
        until("the custom field dialog closed", lambda: window("Другой уровень", "dialog") is None)
        opener.wait(timeout=DEADLINE)
        until("the custom game told", lambda: field.description == "12 на 9, осталось мин: 10, идёт игра")
    finally:
        player.terminate()
        player.wait(timeout=DEADLINE)
    # The game ends on SIGTERM as on its close box; anything else (a sanitizer's report) fails.
    check(player.returncode == 0, f"the game ended with {player.returncode}")
    if failures:
        sys.exit(f"FAILED: {failures}")
    print("the game reads whole on AT-SPI at scale", scale)


if __name__ == "__main__":
    if sys.argv[1] == "--press":
        press(sys.argv[2])
    else:
        main(sys.argv[1], int(sys.argv[2]))
