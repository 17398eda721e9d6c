// The walk through the dark fairy cave past unseen mages, or the guess for callers without ANSI.
#pragma once

void CaveWandering();

// The dark field of the walk (screen rows and columns, as the picture THRN0002 draws it).
struct CaveSquare {
    int row;
    int col;
    bool operator==(const CaveSquare&) const = default;
};
constexpr CaveSquare CAVE_START{3, 5};
constexpr CaveSquare CAVE_CENTRE{22, 62};
constexpr int CAVE_TOP = 2, CAVE_BOTTOM = 22, CAVE_LEFT = 2, CAVE_RIGHT = 62;
constexpr int CAVE_MAGES = 100;
constexpr int CAVE_CHANCES = 3;

// The mages on the 3 x 3 squares around at, its own square included.
int mages_near(const CaveSquare* mages, int count, CaveSquare at);
