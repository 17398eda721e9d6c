// The table of places: every key and map once, and the built forest maps hold a location cell exactly where it says.
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "forest/hermits_hut.h"
#include "forest/place_registry.h"
#include "igm_sdk/codecs.h"
#include "support/fixture.h"

namespace {

TEST(PlaceRegistry, EachPlaceIsFoundByItsMapItsChantAndItsLoop)
{
    std::set<int> maps;
    std::set<char> keys;
    for (const PlaceEntry& place : forest_places()) {
        SCOPED_TRACE(place.name);
        EXPECT_TRUE(maps.insert(place.map).second);
        EXPECT_TRUE(keys.insert(place.chant).second);
        EXPECT_EQ(place.name[0], place.chant);  // the chant menu prints the key as the name's first letter
        EXPECT_NE(place.chant, 'N');            // the hermit's "No where"
        EXPECT_EQ(place_on_map(place.map), &place);
        EXPECT_EQ(chant_destination(place.chant), &place);
        EXPECT_EQ(&place_of(place.enter), &place);
        EXPECT_GT(place.chant_price, 0);
    }
    for (int map : {0, 1, 4, 8, 10}) EXPECT_EQ(place_on_map(map), nullptr) << map;
}

// The data the build made: a location cell on a place's map and on no other.
TEST(PlaceRegistry, TheBuiltMapsHoldLocationCellsWhereThePlacesStand)
{
    for (int number = 1;; ++number) {
        char name[32];
        std::snprintf(name, sizeof name, "/door/MAPS%4.4d.BIN", number);
        std::string path = std::string(THRNWDS_BUILD_DIR) + name;
        if (!std::filesystem::exists(path)) {
            EXPECT_GT(number, 9);  // every place's map was built
            break;
        }
        std::string bytes = fixture::read_file(path);
        unsigned char cells[MAP_CELLS], attrs[MAP_CELLS];
        ASSERT_TRUE(decode_map_file(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
                                    cells, attrs));
        int locations = 0;
        for (unsigned char c : cells) locations += c == 234;  // Ω, the way into a place
        EXPECT_EQ(locations > 0, place_on_map(number) != nullptr) << name;
    }
}

}  // namespace
