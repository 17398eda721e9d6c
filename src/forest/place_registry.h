// The places of the forest in one table: where each stands, how it is entered, its picture and the hermit's chant to it.
#pragma once

#include <cstdint>
#include <span>

struct PlaceEntry {
    const char* name;        // as the hermit's chant menu lists it: the chant key, then the rest
    int16_t map;             // the forest map whose location cell leads in
    void (*enter)();         // the place's menu loop
    const char* screen;      // the picture its menu opens with
    char chant;              // the hermit's chant menu key
    int32_t chant_price;     // the chant's gold per level of the caller
};

// Every place, in the order the hermit lists his chants.
std::span<const PlaceEntry> forest_places();
// The place on a map, or nullptr when none stands there.
const PlaceEntry* place_on_map(int map);
// The place a chant key leads to, or nullptr.
const PlaceEntry* place_chanted(char key);
// The entry of a place's menu loop: how a place finds its own picture.
const PlaceEntry& place_of(void (*enter)());
