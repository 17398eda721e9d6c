"""The forest scenes shown at each step of a walk (MOVE0001-MOVE0005)."""

import scenery as sc


def new(name):
    return sc.scene(name, (1, 1, 4, 72, "the walk text"), (5, 1, 21, 36, "the compass and actions"))


def pines_by_moon():
    cv, rng = new("MOVE0001")
    sc.stars(cv, 1, 74, 4, 79, 3, rng)
    sc.stars(cv, 5, 38, 10, 79, 14, rng)
    sc.moon(cv, 6, 66)
    sc.forest_wall(cv, 15, 38, 79, rng, 4, 8)
    sc.forest_wall(cv, 21, 36, 79, rng, 5, 9)
    sc.ground(cv, 22, 24, 1, 79, rng)
    for r in range(16, 25):
        cv.put(r, 56 - (r - 16), "░▒" + "▒" * ((r - 16) // 2) + "░", "y")
    return cv


OWL = " ▄▄▄▄\n█°▀°█\n█▓▄▓█\n ▀██▀"


def old_oak():
    cv, rng = new("MOVE0002")
    sc.stars(cv, 5, 38, 8, 79, 8, rng)
    sc.oak(cv, 21, 58, 30, 10, rng)
    cv.sprite(10, 62, OWL, " yyyy\nyYyYy\nyyyyy\n yyyy")
    cv.put(17, 60, "▄▄▄", "y")
    sc.ground(cv, 22, 24, 1, 79, rng)
    for c in (42, 47, 73):
        cv.sprite(20, c, "▄█▄\n ▐", "R\n w")
        cv.put(20, c + 1, "°", "W")
    cv.put(9, 72, "hoo...", "K")
    return cv


def swamp():
    cv, rng = new("MOVE0003")
    for r in range(5, 22):
        for c in range(38, 80):
            if rng.random() < 0.12:
                cv.put(r, c, "░", "K")
    for c in (44, 58, 71):
        sc.dead_tree(cv, 18, c)
    sc.water(cv, 19, 21, 38, 79, rng)
    sc.water(cv, 22, 24, 1, 79, rng)
    sc.reeds(cv, 16, (39, 52, 66, 77), "▐")
    cv.put(12, 50, "*", "G")
    cv.put(11, 49, "·", "G")
    cv.put(14, 64, "°", "G")
    return cv


def autumn():
    cv, rng = new("MOVE0004")
    sc.oak(cv, 20, 46, 14, 8, rng, leaf=("R", "r", "Y"))
    sc.oak(cv, 21, 67, 20, 11, rng, leaf=("y", "Y", "r"))
    sc.ground(cv, 22, 24, 1, 79, rng, "░ , ", ("y", "r", "Y"))
    sc.scatter(cv, 5, 38, 21, 79, 20, rng, "∙°,'", "rYy")
    return cv


def stone_glade():
    cv, rng = new("MOVE0005")
    sc.stars(cv, 1, 74, 4, 79, 3, rng)
    sc.stars(cv, 5, 38, 9, 79, 10, rng)
    sc.forest_wall(cv, 13, 38, 79, rng, 3, 6)
    sc.ground(cv, 14, 24, 38, 79, rng, "░ . ", ("g", "g", "G"))
    sc.ground(cv, 22, 24, 1, 37, rng, "░ . ", ("g", "g", "G"))
    for c, h in ((44, 5), (52, 6), (61, 6), (69, 5)):
        for r in range(19 - h, 20):
            cv.put(r, c, "██▌" if r > 19 - h else "▄▄ ", "w")
        cv.put(20 - h + 2, c, "Ω" if c == 52 else "≡", "C")
    cv.put(15, 48, "·", "Y")
    cv.put(17, 57, "∙", "Y")
    cv.put(13, 66, "·", "Y")
    return cv


SCREENS = {
    "MOVE0001": (pines_by_moon, "  ^   ^^  ^   The Thornwild, by moonlight   ^  ^^  ^"),
    "MOVE0002": (old_oak, "  (@@)  An old oak watches the path...  hoo..."),
    "MOVE0003": (swamp, "  ~~~~  A misty bog among dead trees  ~~~~"),
    "MOVE0004": (autumn, "  ,'.,'  Red leaves fall on the path  ,'.,'"),
    "MOVE0005": (stone_glade, "  | | |  A glade of old standing stones  | | |"),
}
