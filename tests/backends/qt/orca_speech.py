#!/usr/bin/python3
# The game as a blind player hears it: Orca, started as a player starts it, reads the game's
# window, and the game is played by Orca's own keys alone: its flat review moves over the
# window line by line and item by item, and its left and right click commands press the real
# mouse where the review is. Every field is the scripted one: mines down the first column and
# at the top of the second. What Orca says is in the file speech-dispatcher writes.
#
# Usage, inside a session bus of its own, on a display of its own, with speech-dispatcher's
# configuration in XDG_CONFIG_HOME:
#   orca_speech.py HARNESS WORK
# Waits are for another process (Orca, the game) and end at a deadline, never at a time.

import os
import re
import subprocess
import sys
import time

DEADLINE = 30

# Orca refuses to start beside any other Orca of the same user, and its --replace would end
# them all: the test's own runs beside a player's, under another process name.
ORCA = """import runpy, sys
sys.argv = ["orca"] + sys.argv[1:]
main = runpy.run_path("/usr/bin/orca", run_name="orca_of_a_test")["main"]
main.__globals__.update(otherOrcas=lambda: [], setProcessName=lambda name: None)
sys.exit(main())
"""


class Speech:
    """What Orca has said, read on from where the last wait ended."""

    def __init__(self, path):
        self.path = path
        self.read = 0

    def text(self):
        try:
            with open(self.path, encoding="utf-8") as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def until(self, what, pattern, seconds=DEADLINE, fail=True):
        """Waits until Orca says something that matches; returns the match."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            found = re.compile(pattern).search(self.text(), self.read)
            if found:
                self.read = found.end()
                return found
            time.sleep(0.02)  # the other process runs meanwhile
        if not fail:
            return None
        sys.exit(f"FAILED: {what}: Orca did not say /{pattern}/ within {DEADLINE} s; it said after "
                 f"the last step:\n{self.text()[self.read:]}")


def key(*names):
    subprocess.run(["xdotool", "key", *names], check=True)


def new_game(speech, what):
    """F3, pressed again if a closing window came too late to give the main window its keys."""
    for _ in range(10):
        key("F3")
        if speech.until(what, r"новая игра: 9 на 9, мин: 10", seconds=3, fail=False):
            return
    sys.exit(f"FAILED: {what}: F3 started no game")


def pointer():
    return subprocess.run(["xdotool", "getmouselocation"], capture_output=True, text=True, check=True).stdout.split()[:2]


def orca_key(name):
    """A key with Orca's modifier, Insert on the keypad, held."""
    subprocess.run(["xdotool", "keydown", "KP_Insert", "key", name, "keyup", "KP_Insert"], check=True)


class Player:
    """Orca's flat review as a player moves it. Orca keeps what it read of the window until the
    review is left, so the review is entered afresh to hear what changed."""

    def __init__(self, speech):
        self.speech = speech
        self.row = None  # the field's row the review is at; 0 above the field; None unknown

    def fresh_review(self, seconds=DEADLINE):
        """Leaves the review if it is on and enters it again; returns the first item it reads,
        or None when Orca took no key within `seconds`."""
        key("KP_Subtract")
        toggled = self.speech.until("the review toggled", r"(Entering|Leaving) flat review\.", seconds, fail=False)
        if toggled is None:
            return None
        if toggled.group(1) == "Leaving":
            key("KP_Subtract")
            self.speech.until("entering the review", r"Entering flat review\.")
        self.row = None
        return self.line("the item the review starts at")

    def review_window(self, first, what):
        """Enters the review afresh until it is in the window whose first item is `first`. Orca
        follows a window opened by its own click only once the window has the focus; and a key
        sent while Orca still asks the game about the new window can wait for the bus's own
        timeout (the game's key goes to Orca through the bus, and Orca waits on the game), so
        the key is sent again until it is taken."""
        end = time.monotonic() + 3 * DEADLINE
        while time.monotonic() < end:
            item = self.fresh_review(seconds=3)
            if item is not None and item.startswith(first):
                return
        sys.exit(f"FAILED: {what}: the review never reached it")

    def line(self, what):
        return self.speech.until(what, r"(?m)^[^\n]*\S[^\n]*\n").group(0)

    def to_row(self, row):
        """Moves the review to the start of the field's row: from the window's first line down,
        line by line, each row of the field a line."""
        if self.row is None or row < self.row:
            orca_key("KP_Home")
            self.line("the window's first line")
            self.row = 0
        for _ in range(20):
            if self.row == row:
                return
            key("KP_Page_Up")
            read = re.match(r"строка (\d+), столбец 1: ", self.line(f"the line below, on the way to row {row}"))
            self.row = int(read.group(1)) if read else 0
        sys.exit(f"FAILED: no line of row {row}")

    def to_cell(self, row, column):
        self.to_row(row)
        # An item is a word; a cell's name is five.
        for _ in range(5 * (column - 1)):
            key("KP_Right")
        orca_key("KP_Begin")
        return self.speech.until(f"the cell at row {row}, column {column}", rf"строка {row}, столбец {column}: [^.\n]*")

    def right_click(self):
        self.click_cell("KP_Multiply")

    def left_click(self):
        self.click_cell("KP_Divide")

    def click_cell(self, command):
        """Orca's click where the review is, the pointer first brought there by Orca's own
        command: Orca takes a pointer that has not moved yet for a click that failed, and
        clicks again, which on a cell takes a flag back or opens a second one."""
        before = pointer()
        orca_key("KP_Divide")
        end = time.monotonic() + DEADLINE
        while pointer() == before:
            if time.monotonic() > end:
                sys.exit(f"FAILED: Orca did not bring the pointer to the review within {DEADLINE} s")
            time.sleep(0.02)  # the other process runs meanwhile
        key(command)


def bus_owner(bus, name):
    """The process that holds the name on the bus (--session, or --bus=ADDRESS)."""
    reply = subprocess.run(["dbus-send", bus, "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                            "org.freedesktop.DBus.GetConnectionUnixProcessID", f"string:{name}"],
                           capture_output=True, text=True, check=True).stdout
    return int(reply.split()[-1])


def note_bus_processes(work):
    """The accessibility bus and its registry, started by the session bus on request, end after
    the session does: their ids go to a file, for the display to outlast them."""
    reply = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                            "org.a11y.Bus.GetAddress"], capture_output=True, text=True, check=True).stdout
    address = "--bus=" + reply.split('"')[1]
    ids = [bus_owner("--session", "org.a11y.Bus"), bus_owner(address, "org.freedesktop.DBus"),
           bus_owner(address, "org.a11y.atspi.Registry")]
    with open(os.path.join(work, "bus-processes"), "w") as f:
        f.write(" ".join(map(str, ids)) + "\n")


def start(argv, log, **env):
    return subprocess.Popen(argv, stdout=log, stderr=subprocess.STDOUT, env=dict(os.environ, **env))


def end(process):
    if process.poll() is None:
        process.terminate()
    try:
        process.wait(timeout=DEADLINE)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def main(harness, work):
    speech = Speech(os.path.join(work, "spoken"))
    log = open(os.path.join(work, "log"), "w")
    started = []
    try:
        started.append(start(["speech-dispatcher", "--run-single", "--timeout", "0", "--log-dir", work], log))
        started.append(start(["openbox"], log))
        started.append(start([sys.executable, "-c", ORCA], log))
        speech.until("Orca's start", r"Screen reader on\.")
        note_bus_processes(work)
        game = start([harness, "--player", os.path.join(work, "game")], log, QT_QPA_PLATFORM="xcb")
        started.append(game)
        speech.until("the game's window", r"Вермо frame")
        play(speech)
        key("alt+F4")
        game.wait(timeout=DEADLINE)
        if game.returncode != 0:
            sys.exit(f"FAILED: the game ended with {game.returncode}")
    finally:
        for process in reversed(started):
            end(process)
        log.close()
    print("Orca reads the game, and it is won by Orca's review and clicks alone")


def play(speech):
    player = Player(speech)
    new_game(speech, "the first game")

    # A flag: the counter's number is said, and the cell reads it once the review is afresh.
    player.fresh_review()
    player.to_cell(1, 1)
    player.right_click()
    speech.until("the counter after a flag", r"Осталось мин: 9")
    player.fresh_review()
    found = player.to_cell(1, 1)
    if found.group(0) != "строка 1, столбец 1: флаг":
        sys.exit(f"FAILED: the flagged cell reads {found.group(0)!r}")

    # A mine opened: the loss is said.
    player.to_cell(2, 1)
    player.left_click()
    speech.until("the loss", r"игра проиграна")
    best_players(player, (0, 0, 0))

    # Every mine flagged from the review, then the corner across the field opened: the rest of
    # the field opens at once, and the game is won.
    new_game(speech, "the game to win")
    player.fresh_review()
    for row in range(1, 10):
        player.to_row(row)
        player.right_click()
        speech.until(f"the counter after the flag in row {row}", rf"Осталось мин: {10 - row}\.")
    player.to_cell(1, 2)
    player.right_click()
    speech.until("the counter after the last flag", r"Осталось мин: 0\.")
    player.to_cell(9, 9)
    clicked = speech.read
    player.left_click()
    # Orca reads a window that opens under its own click whole, unless it handles the click
    # after the window took the focus: it then takes the window for the click's and reads only
    # the focused OK. The review reads the rest.
    speech.until("the win's message box", r"OK push button\.")
    if "alert Вермо.\nВы выиграли!\n" not in speech.text()[clicked:speech.read]:
        player.fresh_review()
        orca_key("KP_Home")
        speech.until("the win's message in its review", r"(?m)^Вы выиграли!")
    key("Return")
    new_game(speech, "a game after the win")
    # The clock moved a second for each of the 11 clicks.
    best_players(player, (11, 0, 0))
    new_game(speech, "a game after the best players")


def best_players(player, times):
    """The best players window, opened by a click on its command in the menu bar, the window's
    first line, and read line by line, each level's time with its name; its OK is clicked from
    the review."""
    speech = player.speech
    orca_key("KP_Home")
    speech.until("the menu bar's line", r"(?m)^Игра Лучшие игроки \?\n")
    key("KP_Right")
    speech.until("the best players command", r"(?m)^Лучшие \n")
    key("KP_Divide")
    player.review_window("Новички", "the best players window")
    for level, time_, k in zip(("Новички", "Любители", "Профессионалы"), times, range(3)):
        key("KP_Page_Up" if k else "KP_Up")
        speech.until(f"the line of {level}", rf"(?m)^{level} {level}: {time_}\n")
    key("KP_Page_Up")
    speech.until("the window's OK", r"(?m)^OK\n")
    key("KP_Divide")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
