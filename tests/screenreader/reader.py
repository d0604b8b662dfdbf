"""What a screen reader does, for the tests that read our programs through the
accessibility bus (run.sh sets up the display and the buses): start the
program, find its windows in the accessibility tree, read names, roles,
states and extents, press keys, and hear events.

Every check prints one line, "ok: ..." or "FAIL: ...". A test script calls
finish() at its end, which stops the program and exits with 1 when a check
failed. Anything that cannot go on (the program never shows up, an awaited
event never comes) stops the script at once with a FAIL line.
"""

import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

_failures = 0
_program = None

# X key symbols of the keys the tests press.
KEYS = {
    "Tab": 0xFF09,
    "Return": 0xFF0D,
    "Escape": 0xFF1B,
    "Left": 0xFF51,
    "Up": 0xFF52,
    "Right": 0xFF53,
    "Down": 0xFF54,
    "F10": 0xFFC7,
}
SHIFT_MASK = 1


def check(condition, what):
    """Prints the outcome of one check; a failed one fails the script."""
    global _failures
    print(("ok: " if condition else "FAIL: ") + what, flush=True)
    if not condition:
        _failures += 1
    return condition


def check_equal(found, expected, what):
    return check(found == expected, f"{what}: {found!r}" + ("" if found == expected else f", expected {expected!r}"))


def give_up(what):
    """Stops the script: something it needs did not happen."""
    print("FAIL: " + what, flush=True)
    stop_program()
    sys.exit(1)


def finish():
    stop_program()
    print(f"{'failed' if _failures else 'passed'}: {_failures} failed checks", flush=True)
    sys.exit(1 if _failures else 0)


# ---------------------------------------------------------------------------
# The program
# ---------------------------------------------------------------------------
def start_program(argv):
    """Starts the program as a user's desktop would, with accessibility on."""
    global _program
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    _program = subprocess.Popen(argv, env=env)
    return _program


def stop_program():
    global _program
    if _program and _program.poll() is None:
        _program.terminate()
        try:
            _program.wait(5)
        except subprocess.TimeoutExpired:
            _program.kill()
    _program = None


def program_ended(seconds=10):
    """Whether the program ends by itself within the time; it is not ended here."""
    if not _program:
        return True
    try:
        _program.wait(seconds)
        return True
    except subprocess.TimeoutExpired:
        return False


def application(seconds=20):
    """The program's application object on the bus, once it shows a window."""
    desktop = pyatspi.Registry.getDesktop(0)

    def found():
        for app in desktop:
            if app and app.get_process_id() == _program.pid and app.childCount > 0:
                return app
        return None

    return wait_for(found, seconds, "the program's windows on the accessibility bus")


# ---------------------------------------------------------------------------
# Time, events and keys
# ---------------------------------------------------------------------------
def pump(seconds):
    """Lets the bus deliver events for a while."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while True:
        while context.pending():
            context.iteration(False)
        if time.monotonic() >= end:
            return
        time.sleep(0.02)


def wait_for(condition, seconds, what):
    """The first true answer of condition(), polled while events are pumped;
    gives up naming `what` when none comes in time."""
    end = time.monotonic() + seconds
    while True:
        if _program and _program.poll() is not None:
            give_up(f"the program ended (status {_program.returncode}) while waiting for {what}")
        answer = condition()
        if answer:
            return answer
        if time.monotonic() >= end:
            give_up(f"waited {seconds} s in vain for {what}")
        pump(0.1)


class Events:
    """The events of some kinds that the bus delivers, as (type, source
    name, source role name, detail1, any_data) tuples, oldest first."""

    def __init__(self, *kinds):
        self.seen = []
        self._kinds = kinds
        pyatspi.Registry.registerEventListener(self._hear, *kinds)

    def _hear(self, event):
        try:
            source = event.source
            self.seen.append((event.type, source.name if source else None,
                              source.getRoleName() if source else None, event.detail1, event.any_data))
        except Exception:  # the source went before the event was read (a menu that closed)
            pass

    def clear(self):
        pump(0.2)
        self.seen.clear()

    def wait(self, match, seconds, what):
        """The first event for which match(event tuple) holds."""
        return wait_for(lambda: next((e for e in self.seen if match(e)), None), seconds, what)


def press(key, shift=False):
    """Presses and releases a key (a name of KEYS or one character) as the
    keyboard does, for the window that has the focus."""
    keysym = KEYS.get(key, ord(key[0]) if len(key) == 1 else None)
    if keysym is None:
        raise ValueError(f"no key symbol for {key!r}")
    if shift:
        pyatspi.Registry.generateKeyboardEvent(SHIFT_MASK, None, pyatspi.KEY_LOCKMODIFIERS)
    pyatspi.Registry.generateKeyboardEvent(keysym, None, pyatspi.KEY_SYM)
    if shift:
        pyatspi.Registry.generateKeyboardEvent(SHIFT_MASK, None, pyatspi.KEY_UNLOCKMODIFIERS)
    pump(0.3)


# ---------------------------------------------------------------------------
# The tree
# ---------------------------------------------------------------------------
def descendants(acc):
    """Every object below acc, parents before their children."""
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is None:
            continue
        yield child
        yield from descendants(child)


def children(acc):
    return [c for c in (acc.getChildAtIndex(i) for i in range(acc.childCount)) if c is not None]


def find(root, role=None, name=None, showing=None):
    """The objects below root with that role name and name (None: any)."""
    return [a for a in descendants(root)
            if (role is None or a.getRoleName() == role) and (name is None or a.name == name)
            and (showing is None or is_showing(a) == showing)]


def window(app, role, name, seconds=10):
    """The application's top-level window with that role and name, once it shows."""
    return wait_for(lambda: next((w for w in children(app) if w.getRoleName() == role and w.name == name
                                  and is_showing(w)), None),
                    seconds, f"{role} {name!r}")


def labelled_by(acc):
    """The object that labels acc (AT-SPI's labelled-by relation), or None."""
    for relation in acc.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY and relation.getNTargets() > 0:
            return relation.getTarget(0)
    return None


def text(acc):
    """What the object shows as text (AT-SPI's Text interface), or None."""
    try:
        t = acc.queryText()
    except NotImplementedError:
        return None
    return t.getText(0, t.characterCount)


def has_state(acc, state):
    return acc.getState().contains(state)


def is_showing(acc):
    return has_state(acc, pyatspi.STATE_SHOWING)


def extents(acc):
    """Where the object is on the screen: (x, y, width, height)."""
    e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return (e.x, e.y, e.width, e.height)


def at_point(acc, x, y):
    """The deepest object at a screen point, as a screen reader's mouse review finds it."""
    found = acc
    while True:
        inner = found.queryComponent().getAccessibleAtPoint(x, y, pyatspi.DESKTOP_COORDS)
        if inner is None or inner == found:
            return found
        found = inner


def describe(acc):
    return f"{acc.getRoleName()} {acc.name!r}"
