"""Foes shown at the top right of each combat round: monsters (MONS0000-MONS0007)
and other characters (QOR_0001-QOR_0004)."""

import random

from canvas import Canvas


def framed(name, art, mask, frame="K", fg="w", top=2, left=56):
    cv, rng = Canvas(name), random.Random(name)
    cv.reserve(3, 1, 15, 52, "the round text")
    cv.reserve(16, 1, 24, 79, "the blow messages")
    cv.box(1, 54, 15, 79, frame)
    cv.sprite(top, left, art, mask, fg=fg)
    return cv, rng


# 0: a shapeless horror; also what callers summon
SHADOW = """\
      ▄▄▄▄▄▄
    ▄▓▓▓▓▓▓▓▓▄
   ▓▓▓ ▄▓▓▄ ▓▓▓
   ▓▓▓▓▓▓▓▓▓▓▓▓
    ▓▓▒▒▒▒▒▒▓▓
   ▓▓▒▒▒▒▒▒▒▒▓▓
  ▓▓▒▒░░░░░░▒▒▓▓
 ▓▒▒░░      ░░▒▒▓
 ░░            ░░
 ░  ░  ░  ░  ░  ░"""
SHADOW_MASK = """\
      mmmmmm
    mmmmmmmmmm
   mmmkRmmRkmmm
   mmmmmmmmmmmm
    mmmmmmmmmm
   mmmmmmmmmmmm
  mmmmmmmmmmmmmm
 mmmmmmmmmmmmmmmm
 MM            MM
 M  M  M  M  M  M"""

# 1: four-legged beasts
WOLF = """\
          ▄   ▄
         ▐▓▌ ▐▓▌
         ▐▓▓▓▓▓▌
        ▄▓▓▀▓▓▀▓▄
  ▄▄▄▄▄▓▓▓▓▓▓▓▓▓▀▀▄
 ▐▓▓▓▓▓▓▓▓▓▓▓▓▓▓▌
▐▓▀▓▓▓▓▓▓▓▓▓▓▓▓▓▌
▐  ▓▓▌ ▐▓▓▌  ▐▓▓▌
   ▐▓▌  ▐▓▌  ▐▓▌
   ▀▀▀  ▀▀▀  ▀▀▀"""
WOLF_MASK = """\
          w   w
         wwww wwww
         wwwwwww
        wwwYwwYwww
  wwwwwwwwwwwwwwwwww
 wwwwwwwwwwwwwwwww
wwwwwwwwwwwwwwwwww"""

# 2: spiders and insects
SPIDER = """\
          │
          │
   \\  ▄▄▄█▄▄▄  /
    \\▐▓▓▓▓▓▓▓▌/
  ───▐▓°▓▓▓°▓▌───
    /▐▓▓▓▓▓▓▓▌\\
   / ▄▀▓▓▓▓▓▀▄ \\
  /  ▓▓▓▓▓▓▓▓▓  \\
 /   ▀▓▓▓▓▓▓▓▀   \\
       ▀▀▀▀▀"""
SPIDER_MASK = """\
          w
          w
   K  KKKKKKK  K
    KKKKKKKKKKK
  KKKKKRKKKRKKKKK
    KKKKKKKKKKK
   K mmmmmmmmm K
  K  mmmmmmmmm  K
 K   mmmmmmmmm   K
       mmmmm"""

# 3: humanoid brutes
TROLL = """\
      ▄▄▄▄▄
     ▐▓▀▓▀▓▌
     ▐▓▓▄▓▓▌    ▄█▄
      ▀▄▄▄▀    ▐███▌
  ▄▄▓▓▓▓▓▓▓▓▄▄  ▐█▌
 ▐▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓█
 ▐▓▌▐▓▓▓▓▓▓▓▓▌
 ▐▓▌▐▓▓▓▓▓▓▓▓▌
  ▀  ▐▓▓▌▐▓▓▌
     ▐▓▓▌▐▓▓▌
    ▀▀▀▀ ▀▀▀▀"""
TROLL_MASK = """\
      ggggg
     gggRgRgg
     ggggWgg    yyy
      ggggg    yyyyy
  gggggggggggg  yyy
 ggggggggggggggggyy
 ggggyyyyyyyyg
 gggggyyyyyyyg
  g  ggggggggg
     gggggggggg
    gggg gggg"""

# 4: winged creatures
DRAGON = """\
    ▄        ▄       ▄█
    ▐▌▄▄▄▄▄▄▐▌    ▄▓▓█▌
   ▄▓▓▓▓▓▓▓▓▓▓▄ ▄▓▓▓▓█▀
  ▐▓▓▀▓▓▓▓▓▀▓▓▓▌▀▓▀▓▀▀
  ▐▓▓▓▓▓▓▓▓▓▓▓▓▓▄▄▄▄
   ▀▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▌
    ▐▓▓▓▓▀▀▀▀▀▀▀▀▀▀▀▀▀
    ▐▓▓▓▌▀▄▀▄▀▄▀▄
    ▐▓▓▓▓▄▄▄▄▄▄▄▄▄▄▄▄▄
     ▐▓▓▓▓▓▓▓▓▓▓▓▓▓▓▀
      ▐▓▓▓▓▓▓▓▓▀▀"""
DRAGON_MASK = """\
    Y        Y       RR
    YYrrrrrrYY    rrrRR
   rrrrrrrrrrrr rrrrrRR
  rrrYrrrrrYrrrrrrrrrr
  rrrrrrrrrrrrrrrrrr
   rrrrrrrrrrrrrrrrrrr
    rrrrrrrrrrrrrrrrrr
    rrrrrWWWWWWWWW
    rrrrrrrrrrrrrrrrrr
     rrrrrrrrrrrrrrrr
      rrrrrrrrrrr"""

# 5: serpents and great worms
SERPENT = """\
      ▄▄▄▄▄▄▄
    ▄▓▓▓▓▓▓▓▓▓▄
>─▄▓▓▀▓▓▓▓▓▓▓▓▓▌
  ▀▀▀▀▀▓▓▓▓▓▓▓▓▌
    ▀▀▀▀▀▀▐▓▓▓▓▌
          ▐▓▓▓▌
    ▄▄▄▄▄▄▓▓▓▓▀
  ▄▓▓▓▓▓▓▓▓▓▓▓▓▓▄
 ▐▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▌
  ▀▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▄▄
 ▄▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▌
▐▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▌
 ▀▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▓▀▀"""
SERPENT_MASK = """\
      gggggggg
    ggggggggggg
RRgggYgggggggggg
  gRRRRggggggggg
    gggggggggggg
          ggggg
    gggggggggggg
  ggggggggggggggggg
 gggGGGGGGGGGGGGgggg
  gggggggggggggggggg
 gggggggggggggggggggg
gggGGGGGGGGGGGGGGGGggg
 ggggggggggggggggggggggg"""

# 6: spirits and ghosts
WRAITH = """\
       ▄▄▄▄▄
     ▄▓▓▓▓▓▓▓▄
    ▓▓▓▀▀▀▀▀▓▓▓
    ▓▓ ° ° ▓▓▓
    ▓▓▓▄▄▄▓▓▓▓
  ▄▓▓▓▓▓▓▓▓▓▓▓▓▄
 ▐▓▒▓▓▓▓▓▓▓▓▓▒▓▌
 ░▒ ▓▓▓▓▓▓▓▓▓ ▒░
    ▒▒▓▓▓▓▓▒▒
    ░▒▒▒▒▒▒▒░
     ░ ░ ░ ░"""
WRAITH_MASK = """\
       BBBBB
     BBBBBBBBB
    BBBkkkkkBBB
    BBkCkCkBBB
    BBBkkkBBBB
  bbbbbbbbbbbbbb
 bbbbbbbbbbbbbbbb
 CCbbbbbbbbbbbbCC
    CCbbbbbCC
    CCCCCCCCC
     C C C C"""

# 7: skeletons and corpses
SKELETON = """\
      ▄███▄
     ██▀█▀██
     ▐█▄▀▄█▌
      ▀███▀    │
   ▄▄▄▄▐█▌▄▄▄▄ │
  ▐▌ ═══╬═══ ▐▌█
  ▐▌ ═══╬═══ ▐▌│
 ▄██▄  ═╬═   ▐█▌
 ████   █   ▀▀▀
 ▀██▀  ▐ ▌
      ▐▌ ▐▌
      ▀▀ ▀▀"""
SKELETON_MASK = """\
      WWWWW
     WWRWRWW
     WWWWWWW
      WWWWW    W
   WWWWWWWWWWW W
  WW WWWWWWW WWW
  WW WWWWWWW WWW
 yyyy  WWW   yyy
 yyyy   W   yyy
 yyyy  W W"""


def mons(n, art, mask, frame="K", fg="w", top=2, left=56):
    cv, rng = framed("MONS%04d" % n, art, mask, frame, fg, top, left)
    return cv


WARRIOR = """\
     ▄▄▄▄
    ▐▓▀▀▓▌      ▄
    ▐▓▄▄▓▌      █
  ▄▄▄▐██▌▄▄▄    █
 ▐▓▓▓▓▓▓▓▓▓▓▌  ═╬═
▐▓▓▌▐▓▓▓▓▓▓▌▐▓▓▓▓▌
▐▓▓▌▐▓▓▓▓▓▓▌ ▀
 ▀▀  ▐▓▓▌▐▓▓▌
     ▐▓▓▌▐▓▓▌
    ▀▀▀▀ ▀▀▀▀"""
WARRIOR_MASK = """\
     wwww
    wwWWww      W
    wwyyww      W
  bbbbyybbbb    W
 bbbbbbbbbbbb  yyy
RRRRbbbbbbbbbbbyyyy
RRRRbbbbbbbbbb
 RR  yyyyyyyy
     yyyyyyyy
    KKKK KKKK"""

ROGUE = """\
      ▄▄▄
     ▓▓▓▓▓
    ▓▓▀▄▀▓▓
    ▓▓▓▄▓▓▓
   ▄▓▓▓▓▓▓▓▄
  ▐▓▓▓▓▓▓▓▓▓▌
 ─┼▓▓▓▓▓▓▓▓▓┼─
  ▐▓▓▓▓▓▓▓▓▓▌
   ▐▓▓▌ ▐▓▓▌
   ▀▀▀▀ ▀▀▀▀"""
ROGUE_MASK = """\
      ggg
     ggggg
    ggYkYgg
    ggkkkgg
   ggggggggg
  ggggggggggg
 WWgggggggggWW
  ggggggggggg
   KKKK KKKK
   KKKK KKKK"""

MAGE = """\
       ▄
      ▄█▄     °
     ▄███▄   ▒█▒
    ▄█████▄   ║
     ▐▓▀▓▌    ║
     ▐▓▓▓▌    ║
   ▄▓▓░░░▓▓▄▄▄║
  ▐▓▓▓░░░▓▓▓▓ ║
  ▐▓▓▓▓░▓▓▓▓  ║
  ▓▓▓▓▓▓▓▓▓▓  ║
 ▀▀▀▀▀▀▀▀▀▀▀▀ ▀"""
MAGE_MASK = """\
       B
      BBB     C
     BBBBB   CWC
    BBBBBBB   y
     YWKWY    y
     YWWWY    y
   BBBWWWBBBBBy
  BBBBWWWBBBBBy
  BBBBBWBBBBB y
  BBBBBBBBBBB y
 BBBBBBBBBBBB y"""

RANGER = """\
     ▄▄▄▄      )
    ▐▓▓▓▓▌      )
    ▐▓▀▀▓▌  ─────)─
     ▐▓▓▌       )
   ▄▓▓▓▓▓▓▄▄▄▄▄)
  ▐▓▓▓▓▓▓▓▓▌
  ▐▓▓▓▓▓▓▓▓▌
   ▐▓▓▌▐▓▓▌
   ▐▓▓▌▐▓▓▌
  ▀▀▀▀ ▀▀▀▀"""
RANGER_MASK = """\
     gggg      y
    gggggg      y
    ggYYgg  WWWWWyW
     gYYg       y
   gggggggyyyyyy
  yyyyyyyyyy
  yyyyyyyyyy
   gggggggg
   gggggggg
  yyyy yyyy"""


def foe(n, art, mask, frame):
    cv, _ = framed("QOR_%04d" % n, art, mask, frame)
    return cv


SCREENS = {
    "MONS0000": (lambda: mons(0, SHADOW, SHADOW_MASK, "m"), "-=[ A nameless horror ]=-"),
    "MONS0001": (lambda: mons(1, WOLF, WOLF_MASK, "K", top=3, left=57), "-=[ A forest beast ]=-"),
    "MONS0002": (lambda: mons(2, SPIDER, SPIDER_MASK, "m", top=1, left=57), "-=[ A creeping thing ]=-"),
    "MONS0003": (lambda: mons(3, TROLL, TROLL_MASK, "g", top=2, left=57), "-=[ A hulking brute ]=-"),
    "MONS0004": (lambda: mons(4, DRAGON, DRAGON_MASK, "r", top=2, left=55), "-=[ A winged terror ]=-"),
    "MONS0005": (lambda: mons(5, SERPENT, SERPENT_MASK, "g", top=2, left=56), "-=[ A great serpent ]=-"),
    "MONS0006": (lambda: mons(6, WRAITH, WRAITH_MASK, "b", top=2, left=58), "-=[ A wailing spirit ]=-"),
    "MONS0007": (lambda: mons(7, SKELETON, SKELETON_MASK, "K", top=2, left=58), "-=[ The restless dead ]=-"),
    "QOR_0001": (lambda: foe(1, WARRIOR, WARRIOR_MASK, "b"), "-=[ A warrior blocks your way ]=-"),
    "QOR_0002": (lambda: foe(2, ROGUE, ROGUE_MASK, "g"), "-=[ A cutthroat blocks your way ]=-"),
    "QOR_0003": (lambda: foe(3, MAGE, MAGE_MASK, "B"), "-=[ A spellcaster blocks your way ]=-"),
    "QOR_0004": (lambda: foe(4, RANGER, RANGER_MASK, "y"), "-=[ A ranger blocks your way ]=-"),
}

