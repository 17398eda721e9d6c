#!/usr/bin/env python3
"""Writes the door's screen pictures (NAME.ANS and NAME.ASC) into data/src/screens.

Usage: make_screens.py [output-directory]
Deterministic: every random touch of scenery comes from a generator seeded by the
screen's name.  Each picture is read back and checked before it is written.

Where the game writes over or after each picture (rows/columns, 1-based; the
art keeps these cells black).  "box" is a prompt window the game opens and
removes again: the art may run under it.

 screen      where the game writes
 ---------   -------------------------------------------------------------------
 THRN0001    tile numbers "%3d" at row 3+2(side-1), col 4+4(top-1) (on the tiles);
             row 23 cols 1-52 a line; guess window rows 19-22 cols 5-75 (box)
 THRN0002    row 1: status at cols 2-16 and 48-64; the walk: rows 2-22 cols 2-62
             (kept black: the walker blanks squares); entrance row 22 col 62;
             mages may appear at cols 63-64 and rows 23-24; boxes rows 20-23
 THRN0003    rows 1-9 cols 1-76 (text and menu); boxes rows 10-13
 THRN0004    nothing: the picture is the instructions; pause line at row 23; where
             the line shows byte 12, the sorceress's sign over her stand-in at row 16
             col 6
 THRN0005    units at rows 2-22 cols 2-74 (kept black); boxes rows 10-13
 THRN0006    rows 1-4 cols 1-76; rows 5-18 cols 1-27 (menu); box rows 10-13
 THRN0007    rows 1-4 cols 1-76; rows 5-9 cols 1-21; boxes rows 10-13
 THRN0008/9  shown over the forest, then boxes rows 10-13 (the picture clears first)
 THRN0010    rows 1-4 cols 1-66; rows 5-12 cols 1-33
 THRN0011    rows 1-8 cols 1-55 (text and the pause line)
 THRN0012    rows 1-4 cols 1-70; rows 5-9 cols 1-29; boxes rows 10-13
 THRN0013    rows 1-2 cols 1-76; rows 3-9 cols 1-31; windows rows 10-13
 THRN0014    rows 1-6 cols 1-76; recipe rows 10-15 from col 10 (written on the
             scroll); row 21 cols 1-24
 THRN0015    rows 1-13 cols 1-76
 THRN0016    rows 1-5 cols 1-76; row 6 cols 1-40; rows 7-14 cols 1-38
 THRN0017    drawn over the floor (clears first); box rows 10-13
 THRN0018    rows 1-4 cols 1-76; rows 5-17 cols 1-29; boxes rows 10-13
 THRN0019    rows 1-10 cols 1-76
 THRN0020    rows 1-5 cols 1-76; rows 6-10 cols 1-23; the cursor is sent home
             at the end, as the game writes after the picture the second time
 THRN0021    rows 1-4 cols 1-70; rows 5-8 cols 1-25
 THRN0022    rows 1-5 cols 1-78; rows 6-10 cols 1-25
 THRN0023    rows 1-19 cols 1-64 (weapon list); boxes rows 10-13
 QOR_0001-4, MONS0000-7
             rows 3-15 cols 1-52 (round text); rows 16-24 all (blow messages)
 QOR_0005    rows 1-2 cols 1-76; rows 3-13 cols 1-43; rows 14-24 all
 QOR_0006    nothing (a key wait); full picture
 QOR_0007    reagents rows 3-17 at cols 4-25 and 53-75; rows 19-22 all (prompt);
             boxes rows 10-13
 QOR_KEYS    nothing shown
 EMPTY       rows 1-22 cols 1-76 (pack list, errands text); boxes rows 20-23
 MOVE0001-5  rows 1-4 cols 1-72; rows 5-21 cols 1-36 (compass and actions)
 OBJS0001-8  window rows 1-7 cols 5-75 and its key line row 8 cols 25-53
"""

import os
import sys

from check import compare, footprint_problems
import places
import places2
import forest
import creatures
import items

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_OUT = os.path.join(HERE, "..", "..", "data", "src", "screens")


def all_screens():
    screens = {}
    for module in (places, places2, forest, creatures, items):
        screens.update(module.SCREENS)
    return screens


def asc_bytes(text):
    lines = text.strip("\n").split("\n")
    return "".join(line.rstrip() + "\r\n" for line in lines).encode("ascii")


def main():
    out = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else DEFAULT_OUT)
    os.makedirs(out, exist_ok=True)
    failed = False
    for name, (build, asc) in sorted(all_screens().items()):
        cv = build()
        data = cv.to_ans()
        problems = footprint_problems(cv) + compare(cv, data)
        if problems:
            failed = True
            print("%s: %s" % (name, "; ".join(problems[:5])))
        with open(os.path.join(out, name + ".ANS"), "wb") as f:
            f.write(data)
        with open(os.path.join(out, name + ".ASC"), "wb") as f:
            f.write(asc_bytes(asc) if asc else b"")
    print("%d screens written to %s" % (len(all_screens()), out))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
