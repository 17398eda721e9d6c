"""Pictures of the enchantress, the hermit's hut and shop, the chants, the
training grounds, the smith's goods, the courier, death, spells and the pack."""

import math

from canvas import Canvas, ESC
import scenery as sc


def pillar(cv, r1, r2, c):
    cv.put(r1, c - 1, "▄███▄", "w")
    for r in range(r1 + 1, r2):
        cv.put(r, c, "█▓█", "w")
    cv.put(r2, c - 1, "▀███▀", "w")


def checker_floor(cv, r1, r2, c1, c2, a="m", b="b"):
    for r in range(r1, r2 + 1):
        for c in range(c1, c2 + 1):
            cv.put(r, c, "▀" if (c // 2 + r) % 2 else "▄", a, b)


# ---------------------------------------------------------------- THRN0013
TRIANA = """\
      ▄▄▄▄
     ▐▓▓▓▓▌
     ▓▐▀▀▌▓
     ▓▐▄▄▌▓
     ▓▄▐▌▄▓
   ▄▄▓██████▄▄
  ▐█▓▓▓▓▓▓▓▓▓▓█▌
  ▐▌ ▐▓▓▓▓▓▓▌ ▐▌
  ▀  ▐▓▓▓▓▓▓▌  ▀
     ▓▓▓▓▓▓▓▓
    ▓▓▓▓▓▓▓▓▓▓
   ▓▓▓▓▓▓▓▓▓▓▓▓
  ▓▓▓▓▓▓▓▓▓▓▓▓▓▓
 ▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀"""
TRIANA_MASK = """\
      YYYY
     YYYYYY
     YWWWWY
     YWWWWY
     YYWWYY
   MMMMMMMMMMM
  MMMMMMMMMMMMMM
  WW MMMMMMMM WW
  W  MMMMMMMM  W
     MMMMMMMM
    mmmmmmmmmm
   mmmmmmmmmmmm
  mmmmmmmmmmmmmm
 MMMMMMMMMMMMMMMM"""


def enchantress():
    cv, rng = sc.scene("THRN0013", (1, 1, 2, 76, "her greeting"), (3, 1, 9, 31, "her menu"))
    pillar(cv, 4, 20, 36)
    pillar(cv, 4, 20, 74)
    cv.put(3, 33, "▄" * 46, "w")
    sc.stars(cv, 4, 40, 18, 71, 22, rng)
    cv.sprite(5, 47, TRIANA, TRIANA_MASK)
    cv.put(7, 53, " ∙∙ ", "K", "w")
    cv.put(8, 53, " ── ", "r", "w")
    cv.sprite(6, 64, " ░▒░\n▒▓█▓▒\n ░▒░\n  ║\n  ║\n  ║\n  ║\n  ║\n  ║\n  ║\n ═╩═",
              " CCC\nCCWCC\n CCC\n  y\n  y\n  y\n  y\n  y\n  y\n  y\n yyy")
    checker_floor(cv, 21, 24, 1, 79)
    return cv


# ---------------------------------------------------------------- THRN0014
CANDLE = " ░\n ▲\n ▐▌\n ██\n ██\n▀▀▀▀"


def lessons():
    cv, rng = sc.scene("THRN0014", (1, 1, 6, 76, "her words"), (21, 1, 21, 24, "the leave line"))
    cv.put(8, 7, "▄" + "▄" * 38 + "▄", "y")
    cv.put(8, 6, "(", "Y")
    cv.put(8, 47, ")", "Y")
    for r in range(9, 17):
        cv.put(r, 8, " " * 38, "k", "y")
        cv.put(r, 7, "▐", "y")
        cv.put(r, 46, "▌", "y")
    cv.put(17, 6, "(" + "▀" * 40 + ")", "Y")
    cv.put(16, 34, "~ T ~", "r", "y")
    # book and candles
    cv.sprite(14, 53, "▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄\n█≈≈≈≈≈≈≈│≈≈≈≈≈≈≈█\n█≈≈≈≈≈≈≈│≈≈≈≈≈≈≈█\n▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀",
              "rrrrrrrrrrrrrrrrr\nrwwwwwwwwKwwwwwwwr\nrwwwwwwwwKwwwwwwwr\nrrrrrrrrrrrrrrrrr")
    for c in (50, 72):
        cv.sprite(10, c, CANDLE.replace("▲", "^"), " Y\n R\n WW\n WW\n WW\nyyyy")
    cv.sprite(8, 58, "° ∙ * ∙ °", fg="C")
    sc.stars(cv, 19, 50, 23, 79, 8, rng)
    cv.put(19, 55, "Read it, learn it, mix it.", "m")
    return cv


# ---------------------------------------------------------------- THRN0015
def fairy_cave():
    cv, rng = sc.scene("THRN0015", (1, 1, 13, 76, "the cave text and menu"))
    sc.stars(cv, 1, 77, 13, 79, 4, rng)
    for r in range(14, 25):
        sc.rock(cv, r, r, 1, 79, rng)
    sc.cave_mouth(cv, 16, 24, 40, 6)
    sc.scatter(cv, 17, 30, 23, 50, 14, rng, "*°∙·", "YCWM")
    for c in (26, 53):
        cv.sprite(19, c, " ▄█▄\n▐▓▓▓▌\n▐▓▓▓▌\n▀▀▀▀▀", " BBB\nBbbbB\nBbbbB\nbbbbb")
        cv.put(20, c + 2, "°", "C")
    cv.put(15, 33, " THE FAIRY CAVE ", "C")
    return cv


# ---------------------------------------------------------------- THRN0016
HERMIT = """\
     ▄▄▄
    ▐▓▓▓▌
   ▐▓░▀░▓▌
   ▐▓▄▄▄▓▌
    █░░░█
   ▄█░░░█▄
  ▐▓▓░░░▓▓▌
  ▐▓▓▓░▓▓▓▌
  ▐▓▓▓▓▓▓▓▌
   ▀▀▀ ▀▀▀"""
HERMIT_MASK = """\
     yyy
    yyyyy
   yyWKWyy
   yyWWWyy
    yWWWy
   yyWWWyy
  yyyWWWyyy
  yyyyWyyyy
  yyyyyyyyy
   yyy yyy"""


def hut_inside():
    cv, rng = sc.scene("THRN0016",
                       (1, 1, 5, 76, "the hut text"),
                       (6, 1, 6, 40, "the hermit's question"),
                       (7, 1, 14, 38, "the hut menu"))
    for r in range(7, 21):
        cv.put(r, 41, "█", "y")
        cv.put(r, 79, "█", "y")
    cv.put(7, 41, "▄" * 39, "y")
    cv.sprite(8, 42, "\\\n \\/\n /\\", fg="K")
    cv.sprite(8, 75, "  /\n\\/\n/\\", fg="K")
    # shelf
    cv.put(10, 46, "═" * 14, "y")
    cv.put(9, 46, "▄█▄ ▐▌ ▄▄ ▐█▌", "w")
    cv.put(9, 47, "█", "G")
    cv.put(9, 51, "▐▌", "M")
    cv.put(9, 54, "▄▄", "C")
    # fireplace
    cv.sprite(11, 63, "▄▄▄▄▄▄▄▄▄▄▄\n█▓▓▓▓▓▓▓▓▓█\n█▓¤¤¤¤¤¤¤▓█\n█▓¤¤¤¤¤¤¤▓█\n█▓¤¤¤¤¤¤¤▓█",
              fg="K")
    cv.sprite(13, 66, " ( )\n(▲▲)\n▀▀▀▀".replace("▲", "^"), " YY\nRYYR\nyyyy")
    cv.sprite(10, 46, HERMIT, HERMIT_MASK)
    cv.put(20, 42, "▀" * 37, "y")
    sc.ground(cv, 21, 24, 1, 79, rng, "░ ", ("y", "K"))
    cv.put(18, 58, "~ the hermit ~", "K")
    return cv


# ---------------------------------------------------------------- THRN0017
AMULET = """\
   \\       /
    \\     /
     \\   /
    ▄▄█▄█▄▄
  ▄█▓▓▓▓▓▓▓█▄
 ▐▓▓▓▄███▄▓▓▓▌"""
AMULET_LOW = """\
 ▐▓▓▓▀███▀▓▓▓▌
  ▀█▓▓▓▓▓▓▓█▀
    ▀▀█▀█▀▀
      ▐▌
      ▀▀"""


def talisman_found():
    cv, rng = sc.scene("THRN0017")
    sc.stars(cv, 1, 1, 24, 79, 60, rng)
    cv.sprite(1, 34, AMULET, "   Y       Y\n    Y     Y\n     Y   Y\n    YYYYYYY\n  YYYYYYYYYYY\n YYYYYRRRYYYYY",
              fg="Y")
    cv.sprite(14, 34, AMULET_LOW, " YYYYYRRRYYYYY\n  YYYYYYYYYYY\n    YYYYYYY\n      YY\n      YY", fg="Y")
    for r, c, t in ((4, 18, "\\ | /"), (5, 16, "-- * --"), (6, 18, "/ | \\"),
                    (16, 58, "\\ | /"), (17, 56, "-- * --"), (18, 58, "/ | \\")):
        cv.put(r, c, t, "W")
    for t in range(1, 12):
        cv.put(21, 8 + 6 * t, "┼─────", "y")
    cv.put(22, 30, "▄▄▄▄▄▄▄▄▄▄▄", "Y")
    cv.put(23, 28, "the tile lifts away!", "y")
    return cv


# ---------------------------------------------------------------- THRN0018
def shop():
    cv, rng = sc.scene("THRN0018", (1, 1, 4, 76, "the hermit's talk"), (5, 1, 17, 29, "the goods"))
    for r in (8, 12, 16):
        cv.put(r, 32, "═" * 46, "y")
        cv.put(r + 1, 33, "╨", "y")
        cv.put(r + 1, 76, "╨", "y")
        c = 34
        while c < 75:
            jar = rng.choice([("▄█▄", "▐█▌"), ("▐▌", "██"), ("▄▄", "██"), ("╓╖", "█▌")])
            col = rng.choice("GCMRYBw")
            cv.put(r - 2, c, jar[0], col)
            cv.put(r - 1, c, jar[1], col)
            c += len(jar[0]) + rng.randint(1, 3)
    for c in range(34, 76, 5):
        cv.sprite(5, c, "╥\n⌠", "y\nG")
    cv.put(18, 1, "▄" * 79, "y")
    cv.fill(19, 1, 20, 79, "▓", "y")
    cv.put(19, 33, " HERBS ∙ ROOTS ∙ DUSTS ", "Y", "y")
    sc.ground(cv, 21, 24, 1, 79, rng, "▒░ ", ("y", "K"))
    return cv


# ---------------------------------------------------------------- THRN0019
def places_far():
    cv, rng = sc.scene("THRN0019", (1, 1, 10, 76, "the hermit's answer"))
    sc.stars(cv, 11, 1, 14, 79, 16, rng)
    sc.forest_wall(cv, 21, 1, 79, rng, 2, 4)
    # bear cave, castle, fairy cave, training grounds
    cv.sprite(14, 4, "  ▄▄▓▓▄▄\n▄▓▓▓▓▓▓▓▓▄\n▓▓▓¤¤¤¤▓▓▓\n▓▓¤¤¤¤¤¤▓▓", fg="K")
    cv.put(17, 7, "°°", "y")
    cv.sprite(12, 24, "▐▀  ▄   ▐▀\n▐  ███  ▐\n█▄█████▄█\n█████████\n████▀████", fg="w")
    cv.put(12, 25, "▀", "R")
    cv.sprite(14, 44, "  ▄▄▓▓▄▄\n▄▓▓▓▓▓▓▓▓▄\n▓▓▓¤¤¤¤▓▓▓\n▓▓¤¤*¤¤¤▓▓", fg="b")
    cv.put(17, 48, "*", "Y")
    cv.sprite(14, 62, "  ▄█▄     ▄█▄\n ▄███▄   ▄███▄\n▐█████▌ ▐█████▌", fg="r")
    for c, t in ((3, "Bear Cave"), (24, "Castle"), (43, "Fairy Cave"), (61, "Training Grounds")):
        cv.put(23, c, t, "Y")
    sc.grass(cv, 22, 1, 79, rng)
    return cv


# ---------------------------------------------------------------- THRN0020
RUNES = "αßΓπΣσµτΦΘΩδ∞φε≡±⌠⌡÷"


def chants():
    cv, rng = sc.scene("THRN0020", (1, 1, 5, 76, "the hermit's words"), (6, 1, 10, 23, "the destinations"))
    cv.tail = ESC + "[1;1H"
    cx, cy = 52, 15
    for k in range(64):
        a = 2 * math.pi * k / 64
        r, c = round(cy + 7.5 * math.sin(a)), round(cx + 18 * math.cos(a))
        cv.put(r, c, "∙", "B")
    for k in range(16):
        a = 2 * math.pi * k / 16
        r, c = round(cy + 5.5 * math.sin(a)), round(cx + 13 * math.cos(a))
        cv.put(r, c, RUNES[k], "C")
    for k in range(5):
        a = 2 * math.pi * k / 5 - math.pi / 2
        b = 2 * math.pi * ((k + 2) % 5) / 5 - math.pi / 2
        for s in range(25):
            t = s / 24
            r = round(cy + 3.5 * ((1 - t) * math.sin(a) + t * math.sin(b)))
            c = round(cx + 8.5 * ((1 - t) * math.cos(a) + t * math.cos(b)))
            cv.put(r, c, "·", "M")
    cv.put(cy, cx - 1, "*", "W")
    sc.stars(cv, 11, 1, 24, 79, 25, rng)
    return cv


# ---------------------------------------------------------------- THRN0021
FIGHTER = " ▄▄\n▐▓▓▌\n ▐▌\n▄██▄\n ██\n▐▌▐▌"


def training():
    cv, rng = sc.scene("THRN0021", (1, 1, 4, 70, "the clearing text"), (5, 1, 8, 25, "the clearing menu"))
    sc.forest_wall(cv, 11, 27, 79, rng, 3, 5)
    cv.sprite(8, 30, "    ▄█▄\n  ▄█████▄\n ▄███████▄\n▐███▀ ▀███▌", fg="r")
    cv.put(7, 34, "▐▀", "Y")
    for i, (c, col) in enumerate(((42, "w"), (48, "W"), (60, "C"), (66, "w"))):
        cv.sprite(14, c, FIGHTER, fg=col)
        cv.put(16, c + (4 if i % 2 == 0 else -2), "──", "W")
    for c in (8, 18, 76):
        cv.sprite(14, c, " ╥\n═╬═\n ║\n ║\n▄╨▄", fg="y")
        cv.put(14, c + 1, "█", "y")
    cv.put(19, 53, "clang!", "Y")
    sc.ground(cv, 20, 24, 1, 79, rng, "░▒ ", ("y", "y", "g"))
    return cv


# ---------------------------------------------------------------- THRN0022
TENT = """\
            ▄▄▀▀▄▄
        ▄▄▀▀▓▓▓▓▓▓▀▀▄▄
    ▄▄▀▀▓▓▓▓▓▓▓▓▓▓▓▓▓▓▀▀▄▄
▄▄▀▀▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▀▀▄▄
█▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓█
█▓▓▓▓▓▓▓▓▓▓▓▓┌──┐▓▓▓▓▓▓▓▓▓▓▓▓▓█
█▓▓▓▓▓▓▓▓▓▓▓▓│¤¤│▓▓▓▓▓▓▓▓▓▓▓▓▓█
█▓▓▓▓▓▓▓▓▓▓▓/¤¤¤¤\\▓▓▓▓▓▓▓▓▓▓▓▓█"""


def master():
    cv, rng = sc.scene("THRN0022", (1, 1, 5, 78, "the master's words"), (6, 1, 10, 25, "the master's menu"))
    cv.sprite(8, 38, TENT, fg="r")
    cv.put(7, 50, "▐▀▀▀", "Y")
    cv.put(8, 50, "▐", "y")
    cv.sprite(12, 52, "▄\n█\n▀", fg="W")
    sc.ground(cv, 16, 24, 1, 79, rng, "░▒ ", ("y", "y", "g"))
    cv.sprite(18, 30, "┌────────────────┐\n│ Æ  ε  Ω   ·  · │\n│   ·  ·   Æ  Ω  │\n└┬──────────────┬┘",
              fg="y")
    cv.put(19, 32, "Æ  ε  Ω", "C")
    cv.put(20, 41, "Æ  Ω", "W")
    return cv


# ---------------------------------------------------------------- THRN0023
RACK = """\
╔════════════╗
║ │   ▄  ┬ ▄ ║
║ │  ▐█▌ │▐█▌║
║ ║   █  │ █ ║
║ ║   █  │ █ ║
║ ║   █  │ █ ║
║ ║   █  │ █ ║
║ ║  ═╬═ │ █ ║
║ ║   ║  │ ║ ║
╚════════════╝"""


def smith_goods():
    cv, _ = sc.scene("THRN0023", (1, 1, 19, 64, "the weapon list"))
    cv.sprite(2, 66, RACK, fg="y")
    for r in range(3, 10):
        cv.put(r, 72, "█" if r > 3 else "▄", "W")
    cv.sprite(12, 67, " ▄▄▄▄\n ████\n ▀██▀\n  ██\n  ██\n  ██\n ▀▀▀▀", fg="K")
    cv.put(21, 1, "▄" * 79, "y")
    cv.put(22, 10, "Every blade tempered in the forge of Verne, smith of the Thornwild", "Y")
    cv.put(23, 1, "▀" * 79, "y")
    return cv


# ---------------------------------------------------------------- QOR_0005
CORDELIA = """\
      ▄▄▄▄▄▄▄
    ▄███████████▀▀▄
      ▐▓▓▓▓▓▌
      ▐▒▀▒▀▒▌
      ▐▒▒▄▒▒▌
       ▀▒▒▒▀
    ▄▄▄▄█▒█▄▄▄▄
   ████▓▓▓▓▓████
  ▐███▓▓▓▓▓▓▓███▌"""
CORDELIA_MASK = """\
      bbbbbbb
    bbbbbbbbbbbbbRR
      YYYYYYY
      YWBWBWY
      YWWrWWY
       WWWWW
    bbbbbWWWbbbbb
   bbbbYYYYYbbbb
  bbbbbYYYYYYYbbbb"""


def courier():
    cv, _ = sc.scene("QOR_0005",
                     (1, 1, 2, 76, "her introduction"),
                     (3, 1, 13, 43, "her offer and menu"),
                     (14, 1, 24, 79, "the transfer"))
    cv.box(3, 46, 13, 78, "Y", True)
    cv.sprite(4, 54, CORDELIA, CORDELIA_MASK)
    cv.put(11, 58, "╬", "R")
    cv.center(13, "╡ Royal Courier ╞", "Y", 46, 78)
    return cv


# ---------------------------------------------------------------- QOR_0006
STONE = """\
      ▄▄▄▄▄▄▄▄▄▄
    ▄█▓▓▓▓▓▓▓▓▓▓█▄
   █▓▓▓▓▓▓▓▓▓▓▓▓▓▓█
   █▓▓▓▓▓▓▓▓▓▓▓▓▓▓█
   █▓▓▓▓▓▓▓▓▓▓▓▓▓▓█
   █▓▓▓▓▓▓▓▓▓▓▓▓▓▓█
   █▓▓▓▓▓▓▓▓▓▓▓▓▓▓█
   █▓▓▓▓▓▓▓▓▓▓▓▓▓▓█
   █▓▓▓▓▓▓▓▓▓▓▓▓▓▓█
   █▓▓▓▓▓▓▓▓▓▓▓▓▓▓█
 ▄▄█▄▄▄▄▄▄▄▄▄▄▄▄▄▄█▄▄"""
SKULL = " ▄████▄\n██▀██▀██\n███▄▄███\n ▀█▀▀█▀"


def death():
    cv, rng = sc.scene("QOR_0006")
    sc.stars(cv, 1, 1, 14, 79, 40, rng)
    sc.moon(cv, 2, 8, "w")
    cv.sprite(5, 30, STONE, fg="w")
    cv.put(8, 37, "R.I.P.", "K", 7)
    cv.put(10, 35, "here lies", "K", 7)
    cv.put(11, 35, "a warrior", "K", 7)
    cv.put(12, 34, "of Brisgal", "K", 7)
    sc.ground(cv, 16, 24, 1, 79, rng, "░ . ", ("K", "g"))
    cv.sprite(17, 6, SKULL, " WWWWWW\nWWKWWKWW\nWWWWWWWW\n WWWWWW", fg="W")
    cv.sprite(3, 60, "\\/  \\/\n  \\/", fg="K")
    sc.dead_tree(cv, 15, 66)
    cv.put(21, 24, "Your soul drifts from the Thornwild...", "R")
    cv.put(23, 30, "< press a key >", "K")
    return cv


# ---------------------------------------------------------------- QOR_0007
CAULDRON = """\
   °  ∙  °
 ∙   °  ∙  °
  ░▒▓▓▓▓▒░
▄▄▄▄▄▄▄▄▄▄▄▄▄
▀█▓▓▓▓▓▓▓▓▓█▀
 █▓▓▓▓▓▓▓▓▓█
 ▀█▓▓▓▓▓▓▓█▀
   ▀▀▀▀▀▀▀
  / ( ) ( )\\
 / (^^)(^^) \\"""
CAULDRON_MASK = """\
   G  G  G
 G   G  G  G
  GGGGGGGG
KKKKKKKKKKKKK
KKKKKKKKKKKKK
 KKKKKKKKKKK
 KKKKKKKKKKK
   KKKKKKK
  yYRYYYRYYy
 yRYYRRYYYRy"""


def casting():
    cv, _ = sc.scene("QOR_0007",
                     (3, 4, 17, 25, "the left reagents"),
                     (3, 53, 17, 75, "the right reagents"),
                     (19, 1, 22, 79, "the formula prompt"))
    cv.center(1, "─══╡ The Reagents of Brisgal ╞══─", "C")
    cv.sprite(6, 32, CAULDRON, CAULDRON_MASK)
    cv.put(17, 28, "mix with care...", "m")
    cv.put(24, 1, "∙" * 79, "b")
    return cv


# ---------------------------------------------------------------- EMPTY
def empty():
    cv, rng = sc.scene("EMPTY", (1, 1, 22, 76, "the pack list and errand text"))
    for r in range(1, 24):
        cv.put(r, 78, sc.VINE[r % 3] if r % 4 else "°", "g" if r % 4 else "G")
        if r % 4 == 2:
            cv.put(r, 77 if r % 8 == 2 else 79, "«" if r % 8 == 2 else "»", "G")
    sc.ground(cv, 23, 24, 1, 77, rng, "░ ,.", ("g", "y"))
    return cv


def qor_keys():
    cv = Canvas("QOR_KEYS")
    cv.raw = ESC + "[0m"
    return cv


SCREENS = {
    "THRN0013": (enchantress, "-=[ Triana, Enchantress of the Forest ]=-"),
    "THRN0014": (lessons, "-=[ Triana's Scroll of Spells ]=-"),
    "THRN0015": (fairy_cave, "-=[ The Fairy Cave ]=-    *  .  *"),
    "THRN0016": (hut_inside, "-=[ The Hermit's Hut ]=-"),
    "THRN0017": (talisman_found, "   *  .  *  THE TALISMAN!  *  .  *"),
    "THRN0018": (shop, "-=[ The Hermit's Reagents ]=-"),
    "THRN0019": (places_far, "-=[ The Hermit Speaks of the Forests ]=-"),
    "THRN0020": (chants, "-=[ Teleport Chants ]=-  *  +  *"),
    "THRN0021": (training, "-=[ The Training Grounds ]=-"),
    "THRN0022": (master, "-=[ The Master's Tent ]=-"),
    "THRN0023": (smith_goods, "-=[ Verne's Weapons ]=-"),
    "QOR_0005": (courier, "-=[ Cordelia, Royal Courier ]=-"),
    "QOR_0006": (death, """
          _____
         /     \\      -=[ You have died ]=-
        | R.I.P |
        |_______|"""),
    "QOR_0007": (casting, "-=[ The Reagents of Brisgal ]=-"),
    "QOR_KEYS": (qor_keys, ""),
    "EMPTY": (empty, "-=[ The Thornwild ]=-"),
}
