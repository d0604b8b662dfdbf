"""Reads the demo through the accessibility bus, as a screen reader user
meets it: the dialog and its lists by name, the keyboard moving the focus
between them, the About box from the system menu, the pictures the control
shows (images named by their tooltips at their rectangles), Tab into them,
the arrow keys moving one and Esc putting it back, Tab on to OK, and Esc
ending the program.
    read_demo.py PROGRAM
Each part is a function, called from the end of this file.
"""

import os
import struct
import sys

import reader
from reader import check, check_equal

LISTS = ["Layer 1 (Background):", "Layer 2 (Transparent):", "Layer 3 (Transparent):", "Layer 4 (Transparent):"]


def read_dialog(app):
    """The main dialog: a dialog named by its caption, four lists named by
    their group boxes, the first with the focus, and OK."""
    dialog = reader.window(app, "dialog", "Quillane Demo")
    check(True, "the dialog is a dialog named by its caption")
    lists = reader.find(dialog, role="combo box")
    check_equal([l.name for l in lists], LISTS, "the lists' names")
    check_equal([reader.describe(reader.labelled_by(l)) if reader.labelled_by(l) else None for l in lists],
                [f"panel {name!r}" for name in LISTS], "the lists' labels")
    check_equal([reader.text(l) for l in lists], ["(None)"] * 4, "the lists' choices")
    check(reader.has_state(lists[0], reader.pyatspi.STATE_FOCUSED), "the first list has the focus")
    buttons = reader.find(dialog, role="push button")
    check_equal([b.name for b in buttons], ["OK"], "the buttons")
    return dialog, lists


def choose_by_keyboard(lists):
    """Down in the first list chooses its next item, and the list tells it;
    Up goes back."""
    for key, item in (("Down", "Hurricane Aftermath"), ("Up", "(None)")):
        reader.press(key)
        reader.wait_for(lambda i=item: reader.text(lists[0]) == i, 5, f"the first list showing {item!r}")
        check(True, f"{key} in the first list chooses {item!r}")


def tab_through_lists(events):
    """Tab goes from list to list, and the bus says which list has the focus."""
    for name in LISTS[1:]:
        events.clear()
        reader.press("Tab")
        events.wait(lambda e, n=name: e[0] == "object:state-changed:focused" and e[1] == n and e[3] == 1, 5,
                    f"focus event for {name!r}")
        check(True, f"Tab gives {name!r} the focus")
    for _ in LISTS[1:]:
        reader.press("Tab", shift=True)


def about_box(app):
    """The About box, from the system menu by keyboard: its texts read as
    labels; Esc closes it and the main dialog stays."""
    reader.press("F10", shift=True)  # the context-menu key: the system menu
    reader.press("a")  # "&About QuillaneDemo..."
    about = reader.window(app, "dialog", "About QuillaneDemo")
    check_equal([reader.describe(c) for c in reader.children(about)],
                ["image ''", "label 'QuillaneDemo Version 1.1'", "label 'Layers you can drag.'", "push button 'OK'"],
                "the About box")
    reader.press("Escape")
    reader.wait_for(lambda: not any(w.name == "About QuillaneDemo" and reader.is_showing(w)
                                    for w in reader.children(app)), 5, "the About box closing")
    check(True, "Esc closes the About box")


# The pictures the test chooses, topmost first as the control lists them: the
# tooltip text, the demo's place for it in the control, and its bitmap.
PICTURES = [("Chainsaw", (150, 230), "chainsaw.bmp"),
            ("Chameleon Tobbin", (200, 210), "chameleon_tobbin.bmp"),
            ("Hurricane Aftermath", (0, 0), "hurricane_aftermath.bmp")]
RES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "res")


def bitmap_size(name):
    """The width and height a BMP file's header gives."""
    with open(os.path.join(RES, name), "rb") as f:
        header = f.read(26)
    width, height = struct.unpack("<ii", header[18:26])
    return width, abs(height)


def on_screen(pane, place, size):
    """A picture's rectangle on the screen: its place in the control, its
    size, cut to the control's extents."""
    px, py, pw, ph = reader.extents(pane)
    left, top = max(px, px + place[0]), max(py, py + place[1])
    right, bottom = min(px + pw, px + place[0] + size[0]), min(py + ph, py + place[1] + size[1])
    return (left, top, max(0, right - left), max(0, bottom - top))


def choose_pictures(lists):
    """From the first list: a photograph, a figure and the chainsaw, each
    chosen with Down and left with Tab, ending in the fourth list."""
    for index, item in enumerate(["Hurricane Aftermath", "Chameleon Tobbin", "Chainsaw"]):
        reader.press("Down")
        reader.wait_for(lambda i=index, t=item: reader.text(lists[i]) == t, 5, f"list {index + 1} showing {item!r}")
        reader.press("Tab")
    reader.wait_for(lambda: reader.has_state(lists[3], reader.pyatspi.STATE_FOCUSED), 5, "the fourth list's focus")
    check(True, "the pictures are chosen by keyboard")


def read_pictures(dialog):
    """The control: a panel whose children are the shown pictures, each an
    image named by its tooltip text at its exact rectangle on the screen."""
    panes = reader.find(dialog, name="Pictures")
    if not check_equal([reader.describe(p) for p in panes], ["panel 'Pictures'"], "the picture control"):
        reader.finish()
    pane = panes[0]
    pictures = reader.children(pane)
    check_equal([reader.describe(p) for p in pictures], [f"image {name!r}" for name, _, _ in PICTURES], "the pictures")
    for picture, (name, place, bitmap) in zip(pictures, PICTURES):
        check_equal(reader.extents(picture), on_screen(pane, place, bitmap_size(bitmap)), f"{name}'s rectangle")
    return pane, pictures


def tab_into_pictures(events, pictures):
    """Tab from the last list gives the focus to the topmost picture."""
    events.clear()
    reader.press("Tab")
    events.wait(lambda e: e[0] == "object:state-changed:focused" and e[1] == "Chainsaw" and e[3] == 1, 5,
                "focus event for the chainsaw")
    reader.pump(0.3)  # whatever the bus says after it
    focused = [p.name for p in pictures if reader.has_state(p, reader.pyatspi.STATE_FOCUSED)]
    check_equal(focused, ["Chainsaw"], "Tab into the control focuses the topmost picture")
    last_focus = [e[1] for e in events.seen if e[0] == "object:state-changed:focused" and e[3] == 1][-1]
    check_equal(last_focus, "Chainsaw", "the last focus the bus told")


def move_by_keys(events, pane, chainsaw):
    """The arrow keys move the chainsaw a pixel, with Shift ten: its
    rectangle changes accordingly, and the new place is heard."""
    name, place, bitmap = PICTURES[0]
    size = bitmap_size(bitmap)
    x, y = place
    for key, shift, (dx, dy) in (("Right", False, (1, 0)), ("Down", True, (0, 10)), ("Left", True, (-10, 0)),
                                 ("Up", False, (0, -1))):
        x, y = x + dx, y + dy
        events.clear()
        reader.press(key, shift=shift)
        events.wait(lambda e: e[0] == "object:property-change:accessible-description" and e[1] == name, 5,
                    f"the chainsaw's new place after {'Shift+' if shift else ''}{key}")
        check_equal(chainsaw.description, f"at {x}, {y}", f"what is heard after {'Shift+' if shift else ''}{key}")
        check_equal(reader.extents(chainsaw), on_screen(pane, (x, y), size), f"the chainsaw's rectangle after {key}")


def put_back(events, dialog, pane, chainsaw):
    """Esc puts the chainsaw back where the move began, and the dialog stays."""
    name, place, bitmap = PICTURES[0]
    events.clear()
    reader.press("Escape")
    events.wait(lambda e: e[0] == "object:property-change:accessible-description" and e[1] == name, 5,
                "the chainsaw's place after Esc")
    check_equal(reader.extents(chainsaw), on_screen(pane, place, bitmap_size(bitmap)), "Esc puts the chainsaw back")
    check(not reader.program_ended(1) and reader.is_showing(dialog), "Esc during a move does not end the program")


def tab_to_ok(events):
    """Tab goes on to the figure, the lowest picture a pointer can hit, and
    after it to OK."""
    for name in ["Chameleon Tobbin", "OK"]:
        events.clear()
        reader.press("Tab")
        events.wait(lambda e, n=name: e[0] == "object:state-changed:focused" and e[1] == n and e[3] == 1, 5,
                    f"focus event for {name!r}")
        check(True, f"Tab gives {name!r} the focus")


reader.start_program(sys.argv[1:])
app = reader.application()
events = reader.Events("object:state-changed:focused", "focus:")
dialog, lists = read_dialog(app)
choose_by_keyboard(lists)
tab_through_lists(events)
about_box(app)
check(reader.is_showing(dialog), "the main dialog is still there")
events = reader.Events("object:state-changed:focused", "focus:", "object:property-change:accessible-description")
choose_pictures(lists)
pane, pictures = read_pictures(dialog)
tab_into_pictures(events, pictures)
move_by_keys(events, pane, pictures[0])
put_back(events, dialog, pane, pictures[0])
tab_to_ok(events)
reader.press("Escape")
check(reader.program_ended(), "Esc ends the program")
reader.finish()
