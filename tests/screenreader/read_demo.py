"""Reads the demo through the accessibility bus, as a screen reader user
meets it: the dialog and its lists by name, the keyboard moving the focus
between them, the About box from the system menu, and Esc ending the program.
    read_demo.py PROGRAM
Each part is a function; checks of the picture control and its layers go
beside them, called from the end of this file.
"""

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


reader.start_program(sys.argv[1:])
app = reader.application()
events = reader.Events("object:state-changed:focused", "focus:")
dialog, lists = read_dialog(app)
choose_by_keyboard(lists)
tab_through_lists(events)
about_box(app)
check(reader.is_showing(dialog), "the main dialog is still there")
reader.press("Escape")
check(reader.program_ended(), "Esc ends the program")
reader.finish()
