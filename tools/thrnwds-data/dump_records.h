// Printing the big records: items, monsters, players and their inventory records.
#pragma once

#include <iostream>
#include <string>
#include <vector>

#include "cp437.h"
#include "data_tool.h"

using Bytes = std::vector<uint8_t>;

// Fixed records back to back: the number of whole ones, reporting a short tail.
std::size_t whole_records(const Bytes& bytes, std::size_t header, std::size_t size, const std::string& name,
                          Report& report);

template <typename T>
void field(const char* key, const T& value)
{
    std::cout << "  " << key << ": " << value << '\n';
}
inline void text_field(const char* key, std::string_view text) { field(key, "\"" + cp437_text(text) + "\""); }

void dump_items(const std::string& name, bool special, const Bytes& bytes, Report& report);
void dump_monsters(const std::string& name, const Bytes& bytes, Report& report);
void dump_players(const fs::path& path, bool npc, const Bytes& bytes, const std::optional<fs::path>& inv, Report& report);
void dump_inventories(const std::string& name, const Bytes& bytes, Report& report);
