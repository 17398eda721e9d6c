"""Reusable scenery for the pictures: skies, trees, ground, water, rock."""

import random

from canvas import Canvas


def scene(name, *areas):
    """A blank picture and its generator, seeded by the name so every run draws
    the same; areas are (r1, c1, r2, c2, what) where the game writes."""
    cv = Canvas(name)
    for area in areas:
        cv.reserve(*area)
    return cv, random.Random(name)


def sticky(rng, choices, keep=0.8):
    """Colours that change only now and then, so rows stay short in bytes."""
    cur = rng.choice(choices)
    while True:
        yield cur
        if rng.random() > keep:
            cur = rng.choice(choices)


# A climbing vine's twists.  Not the integral halves: on the forest maps those are
# the passages to the next area and the one before.
VINE = ")(│"


def stars(cv, r1, c1, r2, c2, n, rng):
    for _ in range(n):
        r, c = rng.randint(r1, r2), rng.randint(c1, c2)
        ch, fg = rng.choice([(".", "w"), (".", "K"), ("·", "w"), ("*", "W"), ("+", "K"), ("·", "B")])
        if cv.get(r, c).blank():
            cv.put(r, c, ch, fg)


def scatter(cv, r1, c1, r2, c2, n, rng, chars, colours):
    """n tries at a speck on a blank cell: sparkles, falling leaves."""
    for _ in range(n):
        r, c = rng.randint(r1, r2), rng.randint(c1, c2)
        if cv.get(r, c).blank():
            cv.put(r, c, rng.choice(chars), rng.choice(colours))


def moon(cv, r, c, fg="Y"):
    cv.sprite(r, c, " ▄██▄\n██████\n ▀██▀", fg=fg)
    cv.put(r + 1, c + 1, "▓", "y", 6)


def pine(cv, base, c, h, light="G", dark="g", trunk="y"):
    """A fir of h rows of needles standing on row base, centred on column c."""
    top = base - h
    cv.put(top, c, "▄", light)
    for i in range(1, h):
        w = 1 + (i * 2 + 1) // 2
        w = min(w, 1 + i)
        left = c - w
        row = "".join("▓" if (k + i) % 3 else "█" for k in range(2 * w + 1))
        cv.put(top + i, left, row, dark if i % 2 else light)
        cv.put(top + i, left, "▄" if i % 2 == 0 else "▐", light)
        cv.put(top + i, c + w, "▄" if i % 2 == 0 else "▌", light)
    cv.put(base, c, "█", trunk)


def oak(cv, base, c, w, h, rng, leaf=("G", "g"), trunk="y"):
    """A round broadleaf tree: canopy of width w and h rows over a trunk."""
    for i in range(h):
        frac = 1 - abs((i - (h - 1) / 2) / (h / 2 + 0.5)) ** 2
        half = max(1, int(w / 2 * frac ** 0.5))
        for x in range(c - half, c + half + 1):
            ch = rng.choice("▓▓▒█░")
            cv.put(base - 2 - h + i + 1, x, ch, rng.choice(leaf))
    cv.put(base - 1, c - 1, "▐█▌", trunk)
    cv.put(base, c - 2, "▄▐█▌▄", trunk)


def dead_tree(cv, base, c, fg="K"):
    cv.sprite(base - 5, c - 3, " \\ │ /\n  \\│/ /\n ──┼─'\n   │\n   │\n  /█\\", fg=fg)


def grass(cv, r, c1, c2, rng, fg=("g", "G")):
    col = sticky(rng, fg)
    for c in range(c1, c2 + 1):
        f = next(col)
        if cv.get(r, c).blank():
            cv.put(r, c, rng.choice([",", "'", "\"", ".", "░", " ", "ⁿ"]), f)


def ground(cv, r1, r2, c1, c2, rng, chars="░░ ,. ░ ", fg=("g", "g", "y")):
    col = sticky(rng, fg, 0.93)
    for r in range(r1, r2 + 1):
        for c in range(c1, c2 + 1):
            ch, f = rng.choice(chars), next(col)
            if ch != " ":
                cv.put(r, c, ch, f)


def water(cv, r1, r2, c1, c2, rng):
    col = sticky(rng, ["C", "c", "B"], 0.85)
    for r in range(r1, r2 + 1):
        for c in range(c1, c2 + 1):
            cv.put(r, c, rng.choice("≈~ ~≈ "), next(col), "b")


def rock(cv, r1, r2, c1, c2, rng, fg=("K", "K", "y")):
    col = sticky(rng, fg, 0.85)
    for r in range(r1, r2 + 1):
        for c in range(c1, c2 + 1):
            cv.put(r, c, rng.choice("▓▓▒▒░"), next(col))


def reeds(cv, top, cols, head):
    """Bulrushes three rows high with a brown head above, one per column."""
    for c in cols:
        cv.sprite(top, c, "║\n║\n║", fg="g")
        cv.put(top - 1, c, head, "y")


def cave_mouth(cv, r1, r2, c, w0, step=1):
    """Clears an opening centred on column c that widens by one column each
    side every step rows, from half-width w0 at row r1 down to row r2."""
    for r in range(r1, r2 + 1):
        w = w0 + (r - r1) // step
        cv.fill(r, c - w, r, c + w, " ")


def forest_wall(cv, base, c1, c2, rng, hmin=3, hmax=7):
    """A row of firs along row base between columns c1 and c2."""
    c = c1 + 2
    while c <= c2 - 2:
        h = rng.randint(hmin, hmax)
        shade = rng.choice([("G", "g"), ("g", "g"), ("G", "g")])
        pine(cv, base, c, h, shade[0], shade[1])
        c += rng.randint(4, 7)


def banner(cv, r, c1, c2, title, fg="Y", frame="y"):
    cv.put(r, c1, "═" * (c2 - c1 + 1), frame)
    t = "╡ " + title + " ╞"
    cv.center(r, t, fg, c1, c2)
    cv.put(r, c1 + (c2 - c1 + 1 - len(t)) // 2, "╡", frame)
    cv.put(r, c1 + (c2 - c1 + 1 - len(t)) // 2 + len(t) - 1, "╞", frame)
