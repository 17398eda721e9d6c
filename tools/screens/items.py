"""Item pictures shown behind the "view" window (OBJS0001-OBJS0008): the
window covers rows 1-8, so each item sits on a table below it."""

from functools import partial

import scenery as sc


def table(name):
    cv, rng = sc.scene(name, (1, 5, 7, 75, "the description window"), (8, 25, 8, 53, "the window's key line"))
    sc.stars(cv, 9, 1, 20, 79, 14, rng)
    cv.put(21, 8, "▄" * 64, "y")
    cv.fill(22, 8, 22, 71, "▓", "y")
    cv.put(23, 10, "█", "y")
    cv.put(23, 69, "█", "y")
    cv.put(24, 10, "▀", "y")
    cv.put(24, 69, "▀", "y")
    return cv, rng


def show(name, art, mask, r=None, c=None, fg="w"):
    cv, _ = table(name)
    lines = art.split("\n")
    h, w = len(lines), max(len(x) for x in lines)
    cv.sprite(r or 21 - h, c or 40 - w // 2, art, mask, fg=fg)
    return cv


# 1: lights
TORCH = """\
   ░ ▒
  ▒▓▒░
 ░▓█▓▒
  ▒▓▒
  ▐█▌
  ▐█▌
  ▐█▌
  ▐█▌
  ▐█▌
  ▀▀▀"""
TORCH_MASK = """\
   R Y
  YYRR
 RYWYR
  RYR
  wKw
  yyy
  yyy
  yyy
  yyy
  yyy"""

# 2: potions and vials
POTION = """\
   ▄▄
   ██
  ▐░░▌
 ▄▓▓▓▓▄
▐▓▓▓▓▓▓▌
▐▓▓▓▓▓▓▌
 ▀▓▓▓▓▀"""
POTION_MASK = """\
   yy
   ww
  CwwC
 RRRRRR
RRRRRRRR
RRRRRRRR
 RRRRRR"""

# 3: plants and herbs
HERBS = """\
  ⌠ ⌡  ⌠
  ║ ║ ⌠║
 ▄█▄█▄█▄▄
▐▓▓▓▓▓▓▓▓▌
▐▓▓▓▓▓▓▓▓▌
 ▀▓▓▓▓▓▓▀"""
HERBS_MASK = """\
  G M  G
  g g Cg
 yyyyyyyy
yyyyyyyyyy
yyyyyyyyyy
 yyyyyyyy"""

# 4: parchment: scrolls, maps, books
SCROLL = """\
▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄
█ ┌─┐  ╔═╗ ∩   ^^  █
█ │ └──╢ ║     ^^  █
█ └─┐  ╚═╝ ≈≈≈  X  █
█   └──────┘≈≈     █
▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀"""
SCROLL_MASK = """\
yyyyyyyyyyyyyyyyyyyy
yyyyyyyKKKyWyyyGGyyy
yyyyyyyKKKyyyyyGGyyy
yyyyyyyKKKyBBByyRyyy
yyyyyyyyyyyyBByyyyyy
yyyyyyyyyyyyyyyyyyyy"""

# 5: charms and jewellery
AMULET = """\
 \\       /
  \\     /
   ▄█▄█▄
 ▄▓▓▓▓▓▓▓▄
▐▓▓▓▄█▄▓▓▓▌
▐▓▓▓▀█▀▓▓▓▌
 ▀▓▓▓▓▓▓▓▀
   ▀▀█▀▀"""
AMULET_MASK = """\
 Y       Y
  Y     Y
   YYYYY
 YYYYYYYYY
YYYYRRRYYYY
YYYYRRRYYYY
 YYYYYYYYY
   YYYYY"""

# 6: arms and armour
SWORD = """\
          ▄
  ▄▄▄▄▄▄▄██████████████████████████▀
▐████▀▀▀▀██"""
SWORD_MASK = """\
          Y
  yyyyyyyYYWWWWWWWWWWWWWWWWWWWWWWWW
yyyyyyyyyYY"""

# 7: riches
CHEST = """\
  ▄▄▄▄▄▄▄▄▄▄▄▄▄▄
 ▐▓▓▓▓▓▓▓▓▓▓▓▓▓▓▌
 ▐██████▄▄██████▌
 ▐▓▓▓▓▓▓██▓▓▓▓▓▓▌
 ▐▓▓▓▓▓▓▀▀▓▓▓▓▓▓▌
 ▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀"""
CHEST_MASK = """\
  yyyyyyyyyyyyyy
 yyyyyyyyyyyyyyyy
 YYYYYYYYYYYYYYYY
 yyyyyyyYYyyyyyyy
 yyyyyyyyyyyyyyyy
 YYYYYYYYYYYYYYYY"""


def coins():
    cv = show("OBJS0007", CHEST, CHEST_MASK)
    cv.put(20, 22, "° ° °°", "Y")
    cv.put(20, 53, "°° °", "Y")
    return cv


# 8: beast parts and curios: a feather, a dragon's claw and a strip of snakeskin
FEATHER = """\
     ▄▄
    ▐▓▓▌
   ▐▓▓█▓▌
   ▓▓▓█▓▓
  ▐▓▓▓█▓▓▌
   ▓▓ █▓▓▌
  ▐▓▓▓█▓▓
   ▓▓▓█ ▓▌
    ▀▓█▓▀
      █
      ▀"""
FEATHER_MASK = """\
     CC
    CCCC
   CBBWBB
   BBBWBB
  BBBBWBBB
   BB WBBB
  bBBBWBBb
   bbbW bb
    bbWbb
      W
      W"""

CLAW = """\
       ▄▄▄▄▄
    ▄▓██████▄▄
   ▄▓▓██▀▀▀▀███▄
  ▐▓▓██▀      ▀██▄
  ▓▓▓██         ▀█▌
 ▐▓▓▓▓▓▌          ▀
 ▀▀▀▀▀▀▀"""
CLAW_MASK = """\
       WWWWW
    yWWWWWWWWW
   yyyWWWWWWWWW
  yyyWWW      WWWW
  yyyWW         WWW
 rrrrrrr          W
 rrrrrrr"""


SKIN = """\
▄▀▄▀▄▀▄▀▄▀▄
▀▄▀▄▀▄▀▄▀▄▀▄▀▄"""
SKIN_MASK = """\
GgGgGgGgGgG
gGgGgGgGgGgGgG"""


def curios():
    cv, _ = table("OBJS0008")
    cv.sprite(10, 18, FEATHER, FEATHER_MASK)
    cv.sprite(14, 32, CLAW, CLAW_MASK)
    cv.sprite(19, 54, SKIN, SKIN_MASK)
    return cv


# name: the art, its colours, the words
ON_TABLE = {
    "OBJS0001": (TORCH, TORCH_MASK, "-=[ A light ]=-"),
    "OBJS0002": (POTION, POTION_MASK, "-=[ A flask ]=-"),
    "OBJS0003": (HERBS, HERBS_MASK, "-=[ Herbs and roots ]=-"),
    "OBJS0004": (SCROLL, SCROLL_MASK, "-=[ A parchment ]=-"),
    "OBJS0005": (AMULET, AMULET_MASK, "-=[ A charm ]=-"),
    "OBJS0006": (SWORD, SWORD_MASK, "-=[ Arms and armour ]=-"),
}

SCREENS = {name: (partial(show, name, art, mask), words)
           for name, (art, mask, words) in ON_TABLE.items()}
SCREENS["OBJS0007"] = (coins, "-=[ A treasure ]=-")
SCREENS["OBJS0008"] = (curios, "-=[ Curios ]=-")
