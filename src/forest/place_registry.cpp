// The places of the forest in one table: where each stands, how it is entered, its picture and the hermit's chant to it.
#include "forest/place_registry.h"

#include <cstdlib>

#include "forest/bear_cave.h"
#include "forest/castle.h"
#include "forest/cave_entrance.h"
#include "forest/training_grounds.h"

namespace {

constexpr PlaceEntry PLACES[] = {
    {"Bear cave", 6, BlackBear, "THRN0010", 'B', 100},
    {"Castle", 7, Castle, "THRN0012", 'C', 500},
    {"Fairy cave", 9, FairyCave, "THRN0015", 'F', 200},
    {"Training grounds", 5, TrainingGrounds, "THRN0021", 'T', 100},
};

}  // namespace

std::span<const PlaceEntry> forest_places()
{
    return PLACES;
}

const PlaceEntry* place_on_map(int map)
{
    for (const PlaceEntry& p : PLACES)
        if (p.map == map) return &p;
    return nullptr;
}

const PlaceEntry* place_chanted(char key)
{
    for (const PlaceEntry& p : PLACES)
        if (p.chant == key) return &p;
    return nullptr;
}

const PlaceEntry& place_of(void (*enter)())
{
    for (const PlaceEntry& p : PLACES)
        if (p.enter == enter) return p;
    std::abort();  // a place's loop that the table does not list: a fault of the build
}
