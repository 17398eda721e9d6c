"""Screen canvas for the door's pictures: an 80x24 grid of CP437 cells that is
written out as an ANSI.SYS-subset .ANS file and read back to check it."""

ROWS, COLS = 24, 79           # column 80 stays empty: writing it wraps on ANSI.SYS
ESC = "\x1b"

# Colour letters used by the sprites: PC attribute colours 0-15.
FG = {"k": 0, "b": 1, "g": 2, "c": 3, "r": 4, "m": 5, "y": 6, "w": 7,
      "K": 8, "B": 9, "G": 10, "C": 11, "R": 12, "M": 13, "Y": 14, "W": 15}
PC_TO_ANSI = [0, 4, 2, 6, 1, 5, 3, 7]
OPAQUE_SPACE = "¤"            # a sprite cell that paints black over what is below
# The battlefield's unit signs below 32, the squire's face and the lancer's male sign:
# the game sends them raw too.  No other control byte goes into a picture (the female
# sign, 12, is a form feed: the battlefield draws a stand-in for it).
UNIT_SIGNS = "\x01\x0b"


class Cell:
    __slots__ = ("ch", "fg", "bg", "blink")

    def __init__(self, ch=" ", fg=7, bg=0, blink=False):
        self.ch, self.fg, self.bg, self.blink = ch, fg, bg, blink

    def blank(self):
        return self.ch == " " and self.bg == 0

    def key(self):
        return (self.ch, self.fg, self.bg, self.blink)


def colour(c):
    return FG[c] if isinstance(c, str) else c


class Canvas:
    def __init__(self, name):
        self.name = name
        self.cells = [[Cell() for _ in range(COLS)] for _ in range(ROWS)]
        self.footprint = []        # (r1, c1, r2, c2, what): where the game writes
        self.tail = ""             # bytes sent after the picture (e.g. cursor home)
        self.min_rows = 0          # rows always sent, even when blank
        self.raw = None            # exact text instead of a picture

    # ---- drawing (rows and columns are 1-based, as on the caller's screen)
    def put(self, r, c, text, fg="w", bg=0, blink=False):
        for i, ch in enumerate(text):
            cc = c + i
            if 1 <= r <= ROWS and 1 <= cc <= COLS and not self.reserved(r, cc):
                if ch == OPAQUE_SPACE:
                    ch = " "
                if not printable(ch):
                    raise ValueError("%s: %r is no printable CP437 character" % (self.name, ch))
                cell = self.cells[r - 1][cc - 1]
                cell.ch, cell.fg, cell.bg, cell.blink = ch, colour(fg), colour(bg) & 7, blink

    def fill(self, r1, c1, r2, c2, ch=" ", fg="w", bg=0):
        for r in range(r1, r2 + 1):
            self.put(r, c1, ch * (c2 - c1 + 1), fg, bg)

    def get(self, r, c):
        return self.cells[r - 1][c - 1]

    def sprite(self, r, c, art, mask=None, fg="w", bg=None, bgmask=None):
        """Stamp multi-line art; spaces are transparent.  mask gives a colour
        letter per cell ('.' or space: the default fg); bgmask likewise for the
        background (default: keep what is there, or bg when given)."""
        lines = art.split("\n")
        mlines = mask.split("\n") if mask else []
        blines = bgmask.split("\n") if bgmask else []
        for i, line in enumerate(lines):
            for j, ch in enumerate(line):
                if ch == " ":
                    continue
                m = _at(mlines, i, j)
                f = FG[m] if m in FG else colour(fg)
                b = _at(blines, i, j)
                rr, cc = r + i, c + j
                if not (1 <= rr <= ROWS and 1 <= cc <= COLS):
                    continue
                if b in FG:
                    bb = FG[b] & 7
                elif bg is not None:
                    bb = colour(bg) & 7
                else:
                    bb = self.get(rr, cc).bg
                self.put(rr, cc, ch, f, bb)

    def box(self, r1, c1, r2, c2, fg="w", double=False, bg=0):
        h, v, tl, tr, bl, br = ("═", "║", "╔", "╗", "╚", "╝") if double else \
            ("─", "│", "┌", "┐", "└", "┘")
        self.put(r1, c1, tl + h * (c2 - c1 - 1) + tr, fg, bg)
        self.put(r2, c1, bl + h * (c2 - c1 - 1) + br, fg, bg)
        for r in range(r1 + 1, r2):
            self.put(r, c1, v, fg, bg)
            self.put(r, c2, v, fg, bg)

    def center(self, r, text, fg="w", c1=1, c2=COLS, bg=0):
        self.put(r, c1 + (c2 - c1 + 1 - len(text)) // 2, text, fg, bg)

    def reserve(self, r1, c1, r2, c2, what):
        """Marks where the game writes; later drawing leaves it black."""
        self.footprint.append((r1, c1, r2, c2, what))

    def reserved(self, r, c):
        return any(r1 <= r <= r2 and c1 <= c <= c2 for r1, c1, r2, c2, _ in self.footprint)

    # ---- output
    def to_ans(self):
        """CP437 bytes: clear, then each row ending CR LF (the last row of a
        full-height picture has none, so the screen never scrolls)."""
        if self.raw is not None:
            return self.raw.encode("cp437")
        last = max([i + 1 for i, row in enumerate(self.cells)
                    if any(not x.blank() for x in row)] + [self.min_rows, 1])
        out = [ESC + "[0m" + ESC + "[2J"]
        state = (7, 0, False)
        for i in range(last):
            row = self.cells[i]
            end = max([j + 1 for j, x in enumerate(row) if not x.blank()] + [0])
            line, state = _row_ans(row[:end], state)
            out.append(line)
            if i < last - 1 or last < ROWS:
                out.append("\r\n")
        out.append(ESC + "[0m" + self.tail)
        return "".join(out).encode("cp437")


def printable(ch):
    if ch in UNIT_SIGNS:
        return True
    try:
        code = ch.encode("cp437")
    except UnicodeEncodeError:
        return False
    return len(code) == 1 and 32 <= code[0] < 255 and code[0] != 127


def _at(lines, i, j):
    if i < len(lines) and j < len(lines[i]):
        return lines[i][j]
    return " "


def _sgr(old, new):
    fg, bg, blink = new
    ofg, obg, oblink = old
    parts = []
    if (ofg >= 8 and fg < 8) or (oblink and not blink):
        parts.append("0")
        ofg, obg, oblink = 7, 0, False
    if fg >= 8 and ofg < 8:
        parts.append("1")
    if blink and not oblink:
        parts.append("5")
    if fg % 8 != ofg % 8:
        parts.append(str(30 + PC_TO_ANSI[fg % 8]))
    if bg != obg:
        parts.append(str(40 + PC_TO_ANSI[bg]))
    return ESC + "[" + ";".join(parts) + "m" if parts else ""


def _row_ans(cells, state):
    out, j = [], 0
    while j < len(cells):
        x = cells[j]
        if x.blank():
            k = j
            while k < len(cells) and cells[k].blank():
                k += 1
            run = k - j
            if run >= 4:                       # skip a black gap with a cursor move
                out.append(ESC + "[%dC" % run)
                j = k
                continue
            want = (state[0], 0, state[2])
        else:
            want = (x.fg, x.bg, x.blink)
            if x.ch == " ":                    # a coloured blank: only bg matters
                want = (state[0], x.bg, state[2])
        out.append(_sgr(state, want))
        state = want
        out.append(x.ch)
        j += 1
    return "".join(out), state
