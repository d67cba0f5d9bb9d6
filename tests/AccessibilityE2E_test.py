#!/usr/bin/python3
"""The game as the desktop's assistive tools find it, through the desktop's own
accessibility bus (AT-SPI) on an X server of the test's own: the main window's buttons by
role and name, スタート pressed through its accessible action, the cards' new names read
back and their changes heard as events, a card pressed the same way, the names in English
once the help menu's English is chosen through its accessible action, and the shortest
times' tables with their headings and cells.

Usage: AccessibilityE2E_test.py KVRGAME

The test runs itself again inside a session bus of its own (dbus-run-session), on which
the accessibility bus and its registry are started on demand; every process it started,
those included, is gone when it ends.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import uuid

RUN_MARK = "KVR_ACCESSIBILITY_RUN"
TIMEOUT = 60.0   # seconds for anything to show: a loaded machine is slow, never this slow


def processes_marked(mark):
    """The processes whose environment carries the run's mark."""
    found = []
    needle = ("%s=%s" % (RUN_MARK, mark)).encode()
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/environ" % pid, "rb") as f:
                if needle in f.read().split(b"\0"):
                    found.append(int(pid))
        except OSError:
            pass
    return [p for p in found if p != os.getpid()]


def outside():
    """Runs the test on a session bus of its own, then checks that nothing it started stays."""
    mark = uuid.uuid4().hex
    env = dict(os.environ, **{RUN_MARK: mark})
    env.pop("DBUS_SESSION_BUS_ADDRESS", None)
    env.pop("AT_SPI_BUS_ADDRESS", None)
    code = subprocess.run(["dbus-run-session", "--", sys.executable, os.path.abspath(__file__)] + sys.argv[1:],
                          env=env).returncode
    # The bus's own helpers (the accessibility bus and its registry) end when it goes.
    deadline = time.monotonic() + 20
    while processes_marked(mark) and time.monotonic() < deadline:
        time.sleep(0.1)
    left = processes_marked(mark)
    for pid in left:
        try:
            os.kill(pid, 9)
        except OSError:
            pass
    if left:
        print("FAIL: processes left running: %s" % left)
        return 1
    return code


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def inside(game_path):
    import pyatspi
    from gi.repository import GLib

    work = tempfile.mkdtemp(prefix="kvr-a11y-")
    server = game = None
    try:
        # An X server on a display it picks itself.
        read_end, write_end = os.pipe()
        server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
                                   "-nolisten", "tcp"], pass_fds=(write_end,), stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as f:
            display = ":" + f.readline().strip()
        check(display != ":", "Xvfb did not start")

        # The game in a folder of its own, its data files beside it.
        program = os.path.join(work, "kvrgame")
        shutil.copy(game_path, program)
        runtime = os.path.join(work, "runtime")
        os.mkdir(runtime, 0o700)
        env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=runtime,
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        env.pop("WAYLAND_DISPLAY", None)
        env.pop("QT_SCALE_FACTOR", None)

        # What the tools hear: each name change, by the object's place among its siblings.
        heard = []

        def on_name(event):
            try:
                heard.append(event.source.name)
            except Exception:
                pass

        pyatspi.Registry.registerEventListener(on_name, "object:property-change:accessible-name")
        context = GLib.MainContext.default()

        def pump():
            while context.pending():
                context.iteration(False)

        def wait_for(what, probe):
            deadline = time.monotonic() + TIMEOUT
            while True:
                pump()
                try:
                    value = probe()
                except Exception:
                    value = None
                if value:
                    return value
                check(time.monotonic() < deadline, "timed out waiting for " + what)
                time.sleep(0.05)

        game = subprocess.Popen([program], cwd=work, env=env)
        desktop = pyatspi.Registry.getDesktop(0)

        def main_window():
            for app in desktop:
                if app is not None and app.get_process_id() == game.pid:
                    for window in app:
                        if window is not None and window.name == "Kivora":
                            return window
            return None

        window = wait_for("the main window on the accessibility bus", main_window)

        def buttons():
            return [b for b in pyatspi.findAllDescendants(window, lambda a: a.getRole() == pyatspi.ROLE_PUSH_BUTTON)]

        def card_names():
            names = [b.name for b in buttons()]
            return names[1:17] if len(names) >= 17 else None

        def press(accessible):
            action = accessible.queryAction()
            names = [action.getName(i) for i in range(action.nActions)]
            check("Press" in names, "%r offers no press: %s" % (accessible.name, names))
            action.doAction(names.index("Press"))

        place = ["%d行%d列" % (k // 4 + 1, k % 4 + 1) for k in range(16)]
        place_en = ["row %d, column %d" % (k // 4 + 1, k % 4 + 1) for k in range(16)]

        # Before the first deal: the start button, then the sixteen cards, empty, by place.
        start = wait_for("the start button", lambda: [b for b in buttons() if b.name == "スタート"])
        check(len(start) == 1, "one start button")
        names = wait_for("the cards", card_names)
        check(names == ["カードなし、" + p for p in place], "cards before the deal: %s" % names)

        # Dealt: numbers on the settings' seven cards, each once; the rest still empty.
        press(start[0])

        def dealt():
            n = card_names()
            return n if n and sum(x.isdigit() for x in n) == 7 else None

        names = wait_for("the numbers dealt", dealt)
        numbers = sorted(int(x) for x in names if x.isdigit())
        check(numbers == list(range(1, 8)), "the numbers 1 to 7: %s" % names)
        for k, x in enumerate(names):
            check(x.isdigit() or x == "カードなし、" + place[k], "card %d: %r" % (k, x))
        where = {int(x): k for k, x in enumerate(names) if x.isdigit()}

        # Hidden after the display time, where the numbers were; each change was announced.
        def hidden():
            n = card_names()
            return n if n and sum(x.startswith("伏せたカード") for x in n) == 7 else None

        names = wait_for("the numbers hidden", hidden)
        for k, x in enumerate(names):
            expected = ("伏せたカード、" if k in where.values() else "カードなし、") + place[k]
            check(x == expected, "card %d hidden: %r, not %r" % (k, x, expected))
        wait_for("the hiding heard", lambda: sum(h.startswith("伏せたカード") for h in heard) >= 7)
        check(any(h.isdigit() for h in heard), "the deal's numbers heard: %s" % heard)

        # The smallest number pressed through its card's action shows again.
        press(buttons()[1 + where[1]])
        wait_for("the card of 1 shown", lambda: card_names()[where[1]] == "1")
        wait_for("the card of 1 heard", lambda: "1" in heard[-16:])

        # English, chosen through the help menu: the same cards in English, by place.
        def english_item():
            found = pyatspi.findAllDescendants(window, lambda a: a.getRole() == pyatspi.ROLE_MENU_ITEM and a.name == "English")
            return found[0] if found else None

        item = wait_for("the help menu's English", english_item)
        action = item.queryAction()
        action.doAction(0)
        wait_for("the start button in English", lambda: [b for b in buttons() if b.name == "Start"])
        names = wait_for("the cards in English", lambda: card_names() if card_names()[0].isascii() else None)
        for k, x in enumerate(names):
            if k == where[1]:
                expected = "1"
            elif k in where.values():
                expected = "hidden card, " + place_en[k]
            else:
                expected = "no card, " + place_en[k]
            check(x == expected, "card %d in English: %r, not %r" % (k, x, expected))
        check(not any(re.search("[\u3000-\u9fff]", x) for x in names), "no Japanese left: %s" % names)

        # The shortest times, opened from the game menu the same way: its tables of cells.
        def menu_item(name):
            found = pyatspi.findAllDescendants(window, lambda a: a.getRole() == pyatspi.ROLE_MENU_ITEM and a.name == name)
            return found[0] if found else None

        wait_for("the game menu's Best times", lambda: menu_item("Best times...")).queryAction().doAction(0)

        def best_times():
            for app in desktop:
                if app is not None and app.get_process_id() == game.pid:
                    for w in app:
                        if w is not None and w.name == "Best times":
                            found = pyatspi.findAllDescendants(w, lambda a: a.getRole() == pyatspi.ROLE_TABLE)
                            return found if len(found) == 2 else None
            return None

        tables = wait_for("the shortest-time tables", best_times)
        check([t.name for t in tables] == ["Best times, 2 to 8 cards", "Best times, 9 to 16 cards"],
              "the tables' names: %s" % [t.name for t in tables])
        table = tables[0].queryTable()
        check((table.nRows, table.nColumns) == (8, 2), "2 to 8 cards and a heading in two columns")
        cells = [[table.getAccessibleAt(r, c) for c in range(2)] for r in range(3)]
        check([[c.name for c in row] for row in cells] == [["Cards", "Time (s)"], ["2", "-"], ["3", "-"]],
              "the table's cells: %s" % [[c.name for c in row] for row in cells])
        check(cells[0][1].getRole() == pyatspi.ROLE_TABLE_COLUMN_HEADER and cells[1][1].getRole() == pyatspi.ROLE_TABLE_CELL,
              "a heading and a cell: %s, %s" % (cells[0][1].getRoleName(), cells[1][1].getRoleName()))
        print("PASS: the cards, the start button, the language switch and the shortest-time tables as the tools read them")
        return 0
    except Failure as failure:
        print("FAIL: %s" % failure)
        return 1
    finally:
        for process in (game, server):
            if process and process.poll() is None:
                process.terminate()
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print(__doc__)
        sys.exit(2)
    if RUN_MARK in os.environ and os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
        sys.exit(inside(sys.argv[1]))
    sys.exit(outside())
