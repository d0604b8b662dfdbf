"""Reads the elements of a window (ElementsApp) through the accessibility bus:
the pictures are images named as the window names them, at their place on
the screen; the hit test finds them; the focus moves between them and is
heard; a moved picture tells the bus its new place.
    read_elements.py PROGRAM
"""

import sys

import reader
from reader import check, check_equal

reader.start_program(sys.argv[1:])
app = reader.application()
frame = reader.window(app, "filler", "Elements")
panes = reader.find(frame, name="Pictures")
if not check_equal(len(panes), 1, "windows named Pictures"):
    reader.finish()
pane = panes[0]
pictures = reader.children(pane)
check_equal([reader.describe(p) for p in pictures], ["image 'Red square'", "image 'Blue circle'"], "the pictures")

# Each picture where the program draws it: at client (10, 10) and (80, 30)
# of the pane.
px, py, _, _ = reader.extents(pane)
square, circle = pictures
check_equal(reader.extents(square), (px + 10, py + 10, 40, 30), "the square's extents")
check_equal(reader.extents(circle), (px + 80, py + 30, 50, 50), "the circle's extents")
check(reader.at_point(frame, px + 100, py + 50) == circle, "the hit test in the circle finds it")
check(reader.at_point(frame, px + 150, py + 100) == pane, "the hit test beside the pictures finds the pane")
check(reader.has_state(square, reader.pyatspi.STATE_FOCUSED), "the square has the focus")

# Tab: the focus goes to the circle, and the bus tells so.
events = reader.Events("object:state-changed:focused", "focus:", "object:bounds-changed")
events.clear()
reader.press("Tab")
events.wait(lambda e: e[0] == "object:state-changed:focused" and e[1] == "Blue circle" and e[3] == 1, 5,
            "focus event for the circle")
check(reader.has_state(circle, reader.pyatspi.STATE_FOCUSED), "the circle has the focus")

# Right moves it a pixel, Shift+Down ten: each move is heard with the new place.
for key, shift, moved in (("Right", False, (1, 0)), ("Down", True, (0, 10))):
    x, y, w, h = reader.extents(circle)
    expected = (x + moved[0], y + moved[1], w, h)
    events.clear()
    reader.press(key, shift=shift)
    event = events.wait(lambda e: e[0] == "object:bounds-changed" and e[1] == "Blue circle", 5,
                        f"bounds event after {key}")
    rect = event[4]
    check_equal((rect.x, rect.y, rect.width, rect.height), expected, f"the place the bus heard after {key}")
    check_equal(reader.extents(circle), expected, f"the circle's extents after {key}")

reader.press("Escape")
check(reader.program_ended(), "Esc ends the program")
reader.finish()
