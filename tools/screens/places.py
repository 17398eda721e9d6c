"""Pictures of the hermit's floor, the fairy cave, the training field, the path,
the smith's wagon, the pit, the creek, the bear cave and the castle."""

import scenery as sc


# ---------------------------------------------------------------- THRN0001
def floor():
    cv, _ = sc.scene("THRN0001", (23, 1, 23, 52, "the floor line"))
    for t in range(1, 19):
        cv.put(1, 4 + 4 * (t - 1), "%3d" % t, "Y")
    seps = [3 + 4 * k for k in range(19)]
    for r in range(2, 23):
        if r % 2 == 0:
            left, mid, right = ("┌", "┬", "┐") if r == 2 else \
                (("└", "┴", "┘") if r == 22 else ("├", "┼", "┤"))
            line = left + "".join("───" + mid for _ in range(17)) + "───" + right
            cv.put(r, 3, line, "y")
        else:
            cv.put(r, 1, "%2d" % ((r - 1) // 2), "Y")
            for c in seps:
                cv.put(r, c, "│", "y")
                if c < 75:
                    cv.put(r, c + 1, "░░░", "y")
    cv.put(24, 1, "Top: 1-18 across", "w")
    cv.put(24, 52, "Side: 1-10 down", "w")
    return cv


# ---------------------------------------------------------------- THRN0002
KEYPAD = """\
┌────────────┐
│ THE DARK   │
│   CAVERN   │
│            │
│  7  8  9   │
│   \\ │ /    │
│  4 ─■─ 6   │
│   / │ \\    │
│  1  2  3   │
│            │
│ Find the ∩ │
│ in the far │
│ corner.    │
│ Mages lurk │
│ unseen...  │
└────────────┘"""
KEYPAD_MASK = """\
bbbbbbbbbbbbbb
bCCCCCCCCCCCCb
bCCCCCCCCCCCCb
b............b
b..WW.WW.WW..b
b...K.K.K....b
b..W.KYK.W...b
b...K.K.K....b
b..WW.WW.WW..b
b............b
b........W...b
b............b
b............b
bBBBBBBBBBBBBb
bBBBBBBBBBBBBb
bbbbbbbbbbbbbb"""


def cave_field():
    cv, rng = sc.scene("THRN0002",
                       (1, 2, 1, 16, "the near count"),
                       (1, 48, 1, 64, "the chances left"),
                       (2, 2, 22, 62, "the walk"))
    sc.rock(cv, 1, 24, 1, 1, rng)
    sc.rock(cv, 2, 24, 63, 65, rng)
    sc.rock(cv, 23, 24, 1, 65, rng)
    sc.rock(cv, 1, 1, 17, 47, rng)
    cv.put(1, 1, "▓", "K")
    sc.rock(cv, 1, 24, 66, 79, rng, fg=("K",))
    cv.fill(3, 67, 16, 78, " ")
    cv.sprite(2, 66, KEYPAD, KEYPAD_MASK, fg="w", bg=0)
    cv.put(22, 64, "«", "Y")
    return cv


# ---------------------------------------------------------------- THRN0003
def vaults():
    cv, rng = sc.scene("THRN0003", (1, 1, 9, 76, "the vault text and menu"))
    sc.rock(cv, 10, 24, 1, 3, rng)
    sc.rock(cv, 10, 24, 77, 79, rng)
    cv.center(14, "  1      2      3      4      5      6      7      8      9  ", "C", 10, 73)
    for row in range(5):
        r = 15 + 2 * row
        cv.put(r, 4, "Row", "c")
        cv.put(r, 8, str(row + 1), "C")
        for col in range(9):
            c = 11 + 7 * col
            cv.put(r, c, "▐╫╫╫╫▌", "B")
            cv.put(r + 1, c, "▐▄▄▄▄▌", "b")
    return cv


# ---------------------------------------------------------------- THRN0004
SORCERESS_STAND_IN = "φ"      # byte 237, as the battlefield draws her where 12 is a form feed
SORCERESS_SIGN_AT = (16, 6)   # the game draws her own sign there on a line that shows it


def challenge_rules():
    cv, _ = sc.scene("THRN0004")
    sc.banner(cv, 1, 1, 79, "The Master's Challenge", "Y", "y")
    text = [
        ("\"Command is learned on the field, not in the tent,\" says the master.", "M"),
        ("", "w"),
        ("The enemy's fifteen troops stand at the top of the field, in cyan.", "g"),
        ("Fifteen spots, lettered A to O, are marked near the bottom.  You place", "g"),
        ("each of your fifteen troops on a spot of your choosing; several may", "g"),
        ("share one.  Then the battle fights itself: every troop marches on the", "g"),
        ("nearest foe and strikes at any that comes within its reach.", "g"),
    ]
    for i, (line, fg) in enumerate(text):
        cv.put(3 + i, 4, line, fg)
    cv.put(11, 6, "Troop              Health  Defence  Attack  Speed  Reach", "G")
    cv.put(12, 6, "─" * 57, "g")
    troops = [("Æ", "Champion", 6, 5, 6, 3, 1), ("ε", "Archer", 3, 2, 3, 2, 3),
              ("Ω", "Guard", 4, 3, 3, 2, 1), (SORCERESS_STAND_IN, "Sorceress", 2, 1, 4, 1, 2),
              ("\x0b", "Lancer", 5, 3, 5, 1, 2), ("\x01", "Squire", 1, 1, 1, 2, 1)]
    for i, (g, name, *v) in enumerate(troops):
        cv.put(13 + i, SORCERESS_SIGN_AT[1], g, "W")
        cv.put(13 + i, 8, name, "w")
        cv.put(13 + i, 25, "%4d     %4d     %4d    %4d   %4d" % tuple(v), "W")
    cv.put(19, 4, "Each troop shows its own sign on the field.  Win, and you gain experience", "g")
    cv.put(20, 4, "and strength; lose, and you feel the pain of your fallen.  A key pressed", "g")
    cv.put(21, 4, "during the battle sounds the retreat, and a retreat is a loss.", "g")
    cv.min_rows = 22
    return cv


# ---------------------------------------------------------------- THRN0005
def battlefield():
    cv, _ = sc.scene("THRN0005", (2, 2, 22, 74, "the armies"))
    cv.box(1, 1, 23, 75, "y", double=True)
    sc.banner(cv, 1, 2, 74, "The Master's Field", "Y", "y")
    for top, flag in ((2, "C"), (16, "W")):
        cv.put(top, 77, "▀▀▀", flag)
        cv.put(top + 1, 77, "▀▀", flag)
        for r in range(top, top + 7):
            cv.put(r, 76, "▐", "y")
    cv.put(24, 2, "Enemy ranks above, your troops below.  A key pressed sounds the retreat.", "K")
    return cv


# ---------------------------------------------------------------- THRN0006
HUT = """\
          ▄▄
      ▄▄▄█▓▓█▄▄▄▄▄▄
    ▄▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▄
  ▄▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▄
 ▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀
  █▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒▒█
  █▒┌──┐▒▒▒▒▒▒▒▒╔════╗▒█
  █▒│▓▓│▒▒▒▒▒▒▒▒║¤¤¤¤║▒█
  █▒└──┘▒▒▒▒▒▒▒▒║¤¤¤°║▒█
 ▄█▄▄▄▄▄▄▄▄▄▄▄▄▄║▄▄▄▄║▄█▄"""
HUT_MASK = """\
          KK
      yyyKKKKyyyyyy
    yyyyyyyyyyyyyyyyyy
  yyyyyyyyyyyyyyyyyyyyyy
 YYYYYYYYYYYYYYYYYYYYYYYY
  yyyyyyyyyyyyyyyyyyyyyyy
  yyKKKKyyyyyyyyyyyyyyyyy
  yyKKKKyyyyyyyyyyyyyyyyy
  yyKKKKyyyyyyyyyyyyYyyyy
 KyKKKKKKKKKKKKKyKKKKyKyK"""


def tufts(cv, r1, c1, r2, c2, rng, chance, blank_only=False):
    """Grass here and there; blank_only keeps off what is drawn already."""
    for r in range(r1, r2 + 1):
        for c in range(c1, c2 + 1):
            if (not blank_only or cv.get(r, c).blank()) and rng.random() < chance:
                cv.put(r, c, rng.choice(",'\".░"), rng.choice("gG"))


def path_menu():
    cv, rng = sc.scene("THRN0006", (1, 1, 4, 76, "the path text"), (5, 1, 18, 27, "the path menu"))
    sc.stars(cv, 5, 29, 9, 79, 18, rng)
    sc.stars(cv, 1, 77, 4, 79, 3, rng)
    sc.moon(cv, 5, 70)
    sc.forest_wall(cv, 15, 29, 79, rng, 4, 8)
    cv.sprite(9, 44, HUT, HUT_MASK, fg="y")
    cv.fill(19, 1, 24, 79, " ")
    sc.grass(cv, 19, 1, 79, rng)
    tufts(cv, 16, 29, 24, 79, rng, 0.35, blank_only=True)
    tufts(cv, 20, 1, 24, 28, rng, 0.3)
    # the path comes from the viewer to the hut and splits into two
    for r in range(24, 19, -1):
        k = 24 - r
        cv.put(r, 41 + k, "░▒▓▓▓▓▒░"[: 8 - k // 2], "y")
    for r, (a, b) in zip(range(19, 15, -1), ((38, 54), (34, 60), (31, 66), (29, 71))):
        cv.put(r, a, "░▒▒░", "y")
        cv.put(r, b, "░▒▒░", "y")
    cv.sprite(19, 3, "┌──────────┐\n│ « FOREST │\n└────╥─────┘\n     ║\n     ║",
              "yyyyyyyyyyyy\nyWWWWWWWWWWy\nyyyyyyyyyyyy", fg="y")
    return cv


# ---------------------------------------------------------------- THRN0007
WAGON = """\
        ▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄
      ▄▀░░░░░░░░░░░░░░░░░░░░░░░▀▄
     █░░░░░░░░░░░░░░░░░░░░░░░░░░░█
     █░░░ VERNE ░ SMITH ░ ARMS ░░░█
     █░░░░░░░░░░░░░░░░░░░░░░░░░░░█
   ▄▄█▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄█▄▄
   ▐▓▓╪▓▓▓▓╪▓▓▓▓▓▓▓▓▓▓▓▓▓▓╪▓▓▓▓╪▓▓▌═══════╗
     ▄█▀█▄                  ▄█▀█▄        ║
    █▀ █ ▀█                █▀ █ ▀█
    █▄ █ ▄█                █▄ █ ▄█
     ▀█▄█▀                  ▀█▄█▀"""
WAGON_MASK = """\
        wwwwwwwwwwwwwwwwwwwwwww
      wwwwwwwwwwwwwwwwwwwwwwwwwww
     wwwwwwwwwwwwwwwwwwwwwwwwwwwww
     wwwwwRRRRRwwRRRRRwwRRRRwwwwww
     wwwwwwwwwwwwwwwwwwwwwwwwwwwww
   yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy
   yyyKyyyyKyyyyyyyyyyyyyyKyyyyKyyyyyyyyyyy
     yyyyy                  yyyyy        y"""
ANVIL = """\
▄▄▄▄▄▄▄▄
 ▀████▀▀
  ▐██▌
 ▄████▄"""


def wagon():
    cv, rng = sc.scene("THRN0007", (1, 1, 4, 76, "the wagon text"), (5, 1, 9, 21, "the wagon menu"))
    sc.forest_wall(cv, 9, 22, 79, rng, 3, 5)
    sc.stars(cv, 1, 77, 3, 79, 2, rng)
    cv.sprite(10, 30, WAGON, WAGON_MASK, fg="y")
    cv.sprite(9, 62, "  ░ ▒\n ▒ ░\n  ▓", fg="K")
    cv.sprite(18, 10, ANVIL, fg="K")
    cv.put(17, 14, "*", "Y")
    cv.put(16, 12, "'", "R")
    cv.put(16, 16, ".", "Y")
    cv.sprite(16, 21, " ▄\n▐█▌══\n ▀", fg="w")
    sc.ground(cv, 21, 24, 1, 79, rng)
    cv.put(21, 10, "▀▀▀▀▀▀▀", "K")
    return cv


# ---------------------------------------------------------------- THRN0008
def pit():
    cv, rng = sc.scene("THRN0008")
    sc.grass(cv, 1, 1, 79, rng)
    sc.ground(cv, 2, 2, 1, 79, rng, "▓▒", ("g", "y"))
    for r in range(3, 25):
        inset = min(r - 2, 10)
        cv.fill(r, 1, r, inset + 2, "▓", "y")
        cv.fill(r, 78 - inset, r, 79, "▓", "y")
        shade = "▒" if r < 12 else "░"
        cv.put(r, inset + 3, shade, "y")
        cv.put(r, 77 - inset, shade, "y")
    for c in range(14, 67):
        cv.put(24, c, rng.choice("^ ^ ^^ _."), rng.choice("Kw"))
    cv.put(23, 30, "▄▀▄", "W")
    cv.put(23, 48, "°▀°", "w")
    for n, c in ((1, 26), (2, 40), (3, 54)):
        cv.put(2, c, "│", "g")
        for r in range(3, 20 - n):
            cv.put(r, c + (r // 4) % 2, rng.choice(sc.VINE), "G" if n != 2 else "g")
        cv.put(6, c + 3, str(n), "W")
    cv.put(8, 31, "the rotten one hangs among them...", "K")
    return cv


# ---------------------------------------------------------------- THRN0009
def creek():
    cv, rng = sc.scene("THRN0009")
    sc.forest_wall(cv, 7, 1, 79, rng, 3, 6)
    sc.grass(cv, 8, 1, 79, rng)
    for r in range(9, 22):
        off = int(6 * ((r - 9) / 4.0) ** 1.1) if r > 9 else 0
        c1, c2 = 10 + off * 2, 44 + off * 2
        sc.water(cv, r, r, max(1, c1), min(79, c2), rng)
    for r, c in ((15, 30), (17, 40), (19, 52), (11, 22)):
        cv.put(r, c, "▄██▄", "K", 1)
    cv.put(18, 45, "><(((°>", "Y", 1)
    sc.reeds(cv, 17, (6, 8, 60, 63, 66, 72), "▌")
    sc.ground(cv, 22, 24, 1, 79, rng)
    cv.put(14, 50, "splash!", "C")
    return cv


# ---------------------------------------------------------------- THRN0010
BEAR_ASLEEP = """\
  ▄▄    ▄▄▄▄▄▄▄▄▄▄▄
 █▓▓█▄▄█▓▓▓▓▓▓▓▓▓▓▓█▄
 █▀▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓█
▐▓ ─ ▓▌▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▌
 ▀▄▄▀▀▄▓▓▓▄▄▓▓▓▓▓▓▄▓▓▀
   ▀▀▀  ▀▀▀  ▀▀▀▀ ▀▀"""
BEAR_ASLEEP_MASK = """\
  yy    yyyyyyyyyyy
 yyyyyyyyyyyyyyyyyyyy
 yyyyyyyyyyyyyyyyyyyyy
yyKKKyyyyyyyyyyyyyyyyyy
 yyyyyyyyyyyyyyyyyyyyy
   yyy  yyy  yyyy yy"""


def bush(cv, r, c, rng, berries=True):
    cv.sprite(r, c, " ▄▓▓▄\n▓▓▒▓▓▓\n ▀▓▓▀", fg="g")
    if berries:
        for _ in range(3):
            cv.put(r + rng.randint(0, 1), c + rng.randint(1, 4), "°", rng.choice("Mm"))


def bear_cave():
    cv, rng = sc.scene("THRN0010", (1, 1, 4, 66, "the cave text"), (5, 1, 12, 33, "the cave menu"))
    sc.stars(cv, 1, 68, 4, 79, 4, rng)
    for r in range(5, 22):
        half = 5 + (r - 5) * 2
        c1, c2 = max(34, 57 - half), min(79, 57 + half)
        sc.rock(cv, r, r, c1, c2, rng)
    sc.cave_mouth(cv, 13, 21, 57, 9, step=2)
    cv.sprite(16, 45, BEAR_ASLEEP, BEAR_ASLEEP_MASK, fg="y")
    cv.put(14, 68, "z", "w")
    cv.put(13, 70, "z", "W")
    cv.put(12, 72, "Z", "W")
    sc.ground(cv, 22, 24, 1, 79, rng)
    for c in (5, 14, 30, 40, 69):
        bush(cv, 20 if c > 35 else 14 + (c % 3) * 2, c, rng)
    cv.put(13, 1, " ")
    return cv


# ---------------------------------------------------------------- THRN0011
BEAR_HEAD = """\
   ▄▄▄                ▄▄▄
  █▓▓▓█▄▄▄▄▄▄▄▄▄▄▄▄▄▄█▓▓▓█
  █▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓█
   █▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓█
   █▓▓▓▄█▄▓▓▓▓▓▓▓▓▓▄█▄▓▓█
   █▓▓▓▀▀▀▓▓▓▓▓▓▓▓▓▀▀▀▓▓█
   █▓▓▓▓▓▓▓▓▄████▄▓▓▓▓▓▓█
    █▓▓▓▓▓▓▓▀████▀▓▓▓▓▓█
    █▓▓▓▓▄▀▀▀▀▀▀▀▀▀▀▄▓▓█
     █▓▓█ ▀ ▀  ▀ ▀ █▓▓█
     █▓▓█  ▄  ▄  ▄ █▓▓█
     █▓▓█▄▄▄▄▄▄▄▄▄▄█▓▓█
      ▀█▓▓▓▓▓▓▓▓▓▓▓▓█▀
        ▀▀▀▀▀▀▀▀▀▀▀▀"""
BEAR_HEAD_MASK = """\
   yyy                yyy
  yyyyyyyyyyyyyyyyyyyyyyyyy
  yyyyyyyyyyyyyyyyyyyyyyyyy
   yyyyyyyyyyyyyyyyyyyyyyy
   yyyyRRRyyyyyyyyyRRRyyyy
   yyyyKKKyyyyyyyyyKKKyyyy
   yyyyyyyyyKKKKKKyyyyyyyy
    yyyyyyyyKKKKKKyyyyyyy
    yyyyyrrrrrrrrrrrryyyy
     yyyyrWrWrrWrWryyyy
     yyyyrrWrrWrrWryyyy
     yyyyrrrrrrrrrryyyy"""


def bear_grab():
    cv, rng = sc.scene("THRN0011", (1, 1, 8, 55, "the grab text and pause line"))
    sc.rock(cv, 1, 8, 60, 79, rng, ("K", "w"))
    cv.fill(4, 64, 8, 75, " ")
    cv.sprite(9, 40, BEAR_HEAD, BEAR_HEAD_MASK, fg="y")
    for c in (4, 13, 22, 70):
        bush(cv, 19, c, rng)
    # Shown whether the bear wakes or snores on: the picture must not decide.
    cv.put(11, 9, "z z Z Z z", "w")
    cv.put(13, 14, "Z z z Z", "K")
    sc.ground(cv, 23, 24, 1, 79, rng)
    return cv


# ---------------------------------------------------------------- THRN0012
CASTLE = """\
  ▐▀▄                       ▐▀▄
  ▐                         ▐
 ▄█▄▄█▄                   ▄█▄▄█▄
 ██████  ▄ ▄ ▄ ▄ ▄ ▄ ▄ ▄  ██████
 ██▀▀██  ███████████████  ██▀▀██
 ██  ██▄▄███████████████▄▄██  ██
 ██████████▐▌█████▐▌████████████
 ██████████████▄▄▄██████████████
 ███▐▌███████▀▀   ▀▀███████▐▌███
 ████████████       ████████████
 ████████████       ████████████"""
CASTLE_MASK = """\
  yRR                       yBB
  y                         y
 wwwwww                   wwwwww
 wwwwww  w w w w w w w w  wwwwww
 wwKKww  wwwwwwwwwwwwwww  wwKKww
 ww  wwwwwwwwwwwwwwwwwwwwwww  ww
 wwwwwwwwwwYYwwwwwYYwwwwwwwwwwww
 wwwwwwwwwwwwwwwwwwwwwwwwwwwwwww
 wwwYYwwwwwwwwwKKKwwwwwwwwwYYwww"""


def castle():
    cv, rng = sc.scene("THRN0012", (1, 1, 4, 70, "the castle text"), (5, 1, 9, 29, "the castle menu"))
    sc.stars(cv, 5, 30, 10, 79, 14, rng)
    sc.moon(cv, 5, 33, "W")
    cv.sprite(5, 42, CASTLE, CASTLE_MASK, fg="w")
    for r in range(13, 16):
        cv.put(r, 56, "│       │"[: 9], "y")
    cv.put(15, 54, "▄▄▄▄▄▄▄▄▄▄▄▄▄", "y")
    for c in range(42, 74):
        cv.put(16, c, "≈", "C", 1)
        cv.put(17, c, "~", "B", 1)
    cv.fill(16, 54, 17, 66, "▓", "y")
    sc.forest_wall(cv, 17, 30, 42, rng, 3, 5)
    sc.forest_wall(cv, 17, 74, 79, rng, 3, 5)
    sc.ground(cv, 18, 24, 1, 79, rng)
    for r in range(18, 25):
        cv.put(r, 58 - (r - 18) * 2, "▒▒▒▒▒" + "▒" * (r - 18), "y")
    return cv


SCREENS = {
    "THRN0001": (floor, """
The hermit's floor: 18 tiles across (top 1-18), 10 deep (side 1-10)

      1  2  3  4  5  6  7  8  9 10 11 12 13 14 15 16 17 18
   1  .  .  .  .  .  .  .  .  .  .  .  .  .  .  .  .  .  .
   2  .  .  .  .  .  .  .  .  .  .  .  .  .  .  .  .  .  .
   3  .  .  .  .  .  .  .  .  .  .  .  .  .  .  .  .  .  .
   4  .  .  .  .  .  .  .  .  .  .  .  .  .  .  .  .  .  .
   5  .  .  .  .  .  .  .  .  .  .  .  .  .  .  .  .  .  .
   6  .  .  .  .  .  .  .  .  .  .  .  .  .  .  .  .  .  .
   7  .  .  .  .  .  .  .  .  .  .  .  .  .  .  .  .  .  .
   8  .  .  .  .  .  .  .  .  .  .  .  .  .  .  .  .  .  .
   9  .  .  .  .  .  .  .  .  .  .  .  .  .  .  .  .  .  .
  10  .  .  .  .  .  .  .  .  .  .  .  .  .  .  .  .  .  .
"""),
    "THRN0002": (cave_field, "-=[ The Dark Cavern ]=-"),
    "THRN0003": (vaults, "-=[ The Fairy Vaults: rows 1-5, columns 1-9 ]=-"),
    "THRN0004": (challenge_rules, """
-=[ The Master's Challenge ]=-
"Command is learned on the field, not in the tent," says the master.
The enemy's fifteen troops stand at the top of the field.  Fifteen spots,
lettered A to O, are marked near the bottom.  You place each of your
fifteen troops on a spot of your choosing; several may share one.  Then
the battle fights itself: every troop marches on the nearest foe and
strikes at any that comes within its reach.
  Troop       Health  Defence  Attack  Speed  Reach
  Champion       6       5       6       3      1
  Archer         3       2       3       2      3
  Guard          4       3       3       2      1
  Sorceress      2       1       4       1      2
  Lancer         5       3       5       1      2
  Squire         1       1       1       2      1
Win, and you gain experience and strength; lose, and you feel the pain
of your fallen.  A key pressed during the battle sounds the retreat.
"""),
    "THRN0005": (battlefield, "-=[ The Master's Field ]=-"),
    "THRN0006": (path_menu, "-=[ The Edge of the Thornwild ]=-"),
    "THRN0007": (wagon, "-=[ Verne's Wagon ]=-"),
    "THRN0008": (pit, "-=[ A Pit! ]=-"),
    "THRN0009": (creek, "-=[ A Creek ]=-  ~~~~~~~~~~~~"),
    "THRN0010": (bear_cave, "-=[ The Bear's Cave ]=-    z z Z"),
    "THRN0011": (bear_grab, "-=[ The Nightshade Bushes ]=-"),
    "THRN0012": (castle, "-=[ The Castle ]=-"),
}
