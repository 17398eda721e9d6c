"""Reads a finished .ANS back through a small ANSI.SYS-subset interpreter and
reports anything a caller's screen would not show as drawn."""

import re

from canvas import UNIT_SIGNS

ALLOWED_FINAL = set("mHfABCDJKsu")
ANSI_TO_PC = [0, 4, 2, 6, 1, 5, 3, 7]
MAX_LINE = 250                 # archive lines hold at most 261 characters


def interpret(data, rows=24, cols=80):
    """Returns (grid of (ch, fg, bg, blink) or None, list of problems)."""
    grid = [[None] * cols for _ in range(rows)]
    problems = []
    r = c = 1
    fg, bg, bold, blink = 7, 0, False, False
    saved = (1, 1)
    i = 0
    text = data.decode("cp437")
    for n, line in enumerate(data.split(b"\r\n")):
        if len(line) > MAX_LINE:
            problems.append("line %d is %d bytes" % (n + 1, len(line)))
    while i < len(text):
        ch = text[i]
        if ch == "\x1b":
            m = re.match(r"\x1b\[([0-9;]*)([A-Za-z])", text[i:])
            if not m or m.group(2) not in ALLOWED_FINAL:
                problems.append("unknown escape at byte %d" % i)
                i += 1
                continue
            args = [int(a) if a else 0 for a in m.group(1).split(";")] if m.group(1) else []
            f = m.group(2)
            n1 = (args[0] if args and args[0] else 1)
            if f == "m":
                for a in args or [0]:
                    if a == 0:
                        fg, bg, bold, blink = 7, 0, False, False
                    elif a == 1:
                        bold = True
                    elif a == 5:
                        blink = True
                    elif 30 <= a <= 37:
                        fg = ANSI_TO_PC[a - 30]
                    elif 40 <= a <= 47:
                        bg = ANSI_TO_PC[a - 40]
                    else:
                        problems.append("SGR %d outside the subset" % a)
            elif f in "Hf":
                r = args[0] if args and args[0] else 1
                c = args[1] if len(args) > 1 and args[1] else 1
            elif f == "A":
                r = max(1, r - n1)
            elif f == "B":
                r = min(rows, r + n1)
            elif f == "C":
                c = min(cols, c + n1)
            elif f == "D":
                c = max(1, c - n1)
            elif f == "J":
                grid = [[None] * cols for _ in range(rows)]
                r = c = 1
            elif f == "K":
                for cc in range(c, cols + 1):
                    grid[r - 1][cc - 1] = None
            elif f == "s":
                saved = (r, c)
            elif f == "u":
                r, c = saved
            i += m.end()
            continue
        if ch == "\r":
            c = 1
        elif ch == "\n":
            if r == rows:
                problems.append("line feed on the last row scrolls the screen")
            r = min(rows, r + 1)
        elif (ord(ch) < 32 and ch not in UNIT_SIGNS) or ch == "\x7f" or ord(text[i].encode("cp437")) in (127, 255):
            problems.append("control byte %d at %d" % (ord(ch), i))
        else:
            if c >= cols:
                problems.append("character written in column %d (row %d)" % (c, r))
            if r > rows:
                problems.append("character below row %d" % rows)
            else:
                grid[r - 1][c - 1] = (ch, fg + (8 if bold else 0), bg, blink)
            c += 1
        i += 1
    return grid, problems


def compare(canvas, data):
    grid, problems = interpret(data)
    for r in range(1, len(canvas.cells) + 1):
        for c in range(1, len(canvas.cells[0]) + 1):
            want = canvas.get(r, c)
            got = grid[r - 1][c - 1]
            if want.blank():
                if got is not None and not (got[0] == " " and got[2] == 0):
                    problems.append("row %d col %d should be blank" % (r, c))
            elif got is None or got[0] != want.ch or got[2] != want.bg or (
                    want.ch != " " and got[1] != want.fg):
                problems.append("row %d col %d differs: %r vs %r" % (r, c, got, want.key()))
                break
    return problems


def footprint_problems(canvas):
    """The game's own text goes in these rectangles: they must stay black."""
    out = []
    for r1, c1, r2, c2, what in canvas.footprint:
        for r in range(r1, r2 + 1):
            for c in range(c1, c2 + 1):
                if not canvas.get(r, c).blank():
                    out.append("art under %s at row %d col %d" % (what, r, c))
                    break
    return out
