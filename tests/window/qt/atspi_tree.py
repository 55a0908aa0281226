"""What a screen reader hears of the window: starts the program, reads its AT-SPI tree over the
accessibility bus, opens the About box through the window menu and ends the program with Exit.

    atspi_tree.py QUORVANE

Runs inside a D-Bus session with DISPLAY set; exits 0 when every name is as expected, 1 when
not, printing the tree it read.
"""

import os
import subprocess
import sys
import tempfile
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

TIMEOUT_S = 20
MENU, UP, RETURN = 0xFF67, 0xFF52, 0xFF0D


def tree(node, depth=0):
    """(depth, role, name, node) for the node and everything under it."""
    rows = [(depth, node.get_role_name(), node.get_name(), node)]
    for index in range(node.get_child_count()):
        child = node.get_child_at_index(index)
        if child is not None:
            rows += tree(child, depth + 1)
    return rows


def show(rows):
    return "\n".join("  " * depth + f'{role} "{name}"' for depth, role, name, _ in rows)


def wait_for(what, find):
    deadline = time.monotonic() + TIMEOUT_S
    while time.monotonic() < deadline:
        # Events from the bus are delivered here.
        while GLib.MainContext.default().iteration(False):
            pass
        try:
            found = find()
        except GLib.Error:
            # An object went away while the tree was walked (a window closing): look again.
            found = None
        if found is not None:
            return found
        time.sleep(0.02)
    sys.exit(f"gave up waiting for {what}")


def application(name):
    desktop = Atspi.get_desktop(0)
    for index in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(index)
        if app is not None and app.get_name() == name:
            return app
    return None


def window(app, caption, wanted_role):
    """The rows of the app's window with `caption` once a `wanted_role` shows in it."""
    for index in range(app.get_child_count()):
        top = app.get_child_at_index(index)
        if top is not None and top.get_name() == caption:
            rows = tree(top)
            if any(role == wanted_role for _, role, _, _ in rows):
                return rows
    return None


def named(rows, role, name):
    return next((node for _, r, n, node in rows if r == role and n == name), None)


def press(node):
    node.do_action(0)


def keys(*keysyms):
    for keysym in keysyms:
        Atspi.generate_keyboard_event(keysym, None, Atspi.KeySynthType.SYM)


def main():
    program = os.path.abspath(sys.argv[1])
    env = dict(os.environ, QT_QPA_PLATFORM="xcb",
               # What a running screen reader turns on in a desktop session.
               QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        child = subprocess.Popen([program], cwd=folder, env=env)
        try:
            app = wait_for("the program on the accessibility bus",
                           lambda: application("Quorvane"))
            rows = wait_for("the window's controls", lambda: window(app, "Quorvane", "push button"))
            print(show(rows))
            expected = [("tree", "Selected Files"), ("progress bar", "Progress"),
                        ("push button", "Add Files"), ("push button", "Make Image"),
                        ("push button", "Exit")]
            failures += [f'no {role} "{name}" in the window' for role, name in expected
                         if named(rows, role, name) is None]
            failures += [f"an unnamed {role} in the window"
                         for _, role, name, _ in rows[1:] if not name]
            # The budget line is read by its name, and what it says as its description.
            budget = named(rows, "label", "Budget")
            said = budget.get_description() if budget is not None else None
            if said != "0 of 15 files \u00b7 320 of 131,072 bytes \u00b7 130,752 left":
                failures.append(f'the label "Budget" says {said!r}')

            # The window menu as a keyboard user opens it, with the window focused: the Menu
            # key. A menu is not part of the tree; it is announced as it shows.
            menus = []
            listener = Atspi.EventListener.new(
                lambda event: menus.append(event.source)
                if event.detail1 and event.source.get_role_name() == "popup menu" else None)
            listener.register("object:state-changed:showing")
            named(rows, "push button", "Exit").grab_focus()
            keys(MENU)
            menu = tree(wait_for("the window menu", lambda: menus[0] if menus else None))
            print(show(menu))
            if named(menu, "menu item", "About Quorvane...") is None:
                failures.append('no menu item "About Quorvane..." in the window menu')
                return report(failures)
            # Its last entry, as the keyboard picks it: pressed through the bus, the item would
            # answer only once the About box it opens is closed.
            keys(UP, RETURN)
            about = wait_for("the About box", lambda: window(app, "About Quorvane", "push button"))
            print(show(about))
            icons = [name for _, role, name, _ in about if role in ("icon", "image")]
            if icons != ["Quorvane"]:
                failures.append(f"the About box's icons are named {icons}, not ['Quorvane']")
            press(named(about, "push button", "OK"))
            wait_for("the About box to close",
                     lambda: None if window(app, "About Quorvane", "push button") else True)

            press(named(rows, "push button", "Exit"))
            code = child.wait(timeout=TIMEOUT_S)
            if code != 0:
                failures.append(f"Exit ended the program with {code}")
        finally:
            if child.poll() is None:
                child.kill()
                child.wait()
    return report(failures)


def report(failures):
    for failure in failures:
        print("FAIL: " + failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
