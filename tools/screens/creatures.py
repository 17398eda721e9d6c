"""Foes shown at the top right of each combat round: monsters (MONS0000-MONS0007)
and other characters (QOR_0001-QOR_0004)."""

from functools import partial

import scenery as sc


def framed(name, art, mask, frame="K", top=2, left=56):
    cv, _ = sc.scene(name, (3, 1, 15, 52, "the round text"), (16, 1, 24, 79, "the blow messages"))
    cv.box(1, 54, 15, 79, frame)
    cv.sprite(top, left, art, mask, fg="w")
    return cv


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


# name: the art, its colours, the frame's colour, the art's top row and left column, the words
FOES = {
    "MONS0000": (SHADOW, SHADOW_MASK, "m", 2, 56, "-=[ A nameless horror ]=-"),
    "MONS0001": (WOLF, WOLF_MASK, "K", 3, 57, "-=[ A forest beast ]=-"),
    "MONS0002": (SPIDER, SPIDER_MASK, "m", 1, 57, "-=[ A creeping thing ]=-"),
    "MONS0003": (TROLL, TROLL_MASK, "g", 2, 57, "-=[ A hulking brute ]=-"),
    "MONS0004": (DRAGON, DRAGON_MASK, "r", 2, 55, "-=[ A winged terror ]=-"),
    "MONS0005": (SERPENT, SERPENT_MASK, "g", 2, 56, "-=[ A great serpent ]=-"),
    "MONS0006": (WRAITH, WRAITH_MASK, "b", 2, 58, "-=[ A wailing spirit ]=-"),
    "MONS0007": (SKELETON, SKELETON_MASK, "K", 2, 58, "-=[ The restless dead ]=-"),
    "QOR_0001": (WARRIOR, WARRIOR_MASK, "b", 2, 56, "-=[ A warrior blocks your way ]=-"),
    "QOR_0002": (ROGUE, ROGUE_MASK, "g", 2, 56, "-=[ A cutthroat blocks your way ]=-"),
    "QOR_0003": (MAGE, MAGE_MASK, "B", 2, 56, "-=[ A spellcaster blocks your way ]=-"),
    "QOR_0004": (RANGER, RANGER_MASK, "y", 2, 56, "-=[ A ranger blocks your way ]=-"),
}

SCREENS = {name: (partial(framed, name, art, mask, frame, top, left), words)
           for name, (art, mask, frame, top, left, words) in FOES.items()}
