// The in-memory directory of every LORD player and module NPC.
#include "igm_sdk/player_directory.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "igm_sdk/codecs.h"
#include "igm_sdk/file_errors.h"
#include "igm_sdk/igm_sdk.h"
#include "igm_sdk/paths.h"
#include "igm_sdk/shared_open.h"

namespace {

// The whole file, or false when it cannot be opened (the message is shown here).
bool read_whole(const std::string& path, std::vector<uint8_t>& bytes)
{
    FILE* f = gopen(path.c_str(), DOS_RDONLY, GOPEN_DENY_WRITE);
    if (!f) {
        report_open_error(path, "`Bright Red`");
        return false;
    }
    bytes = dos_read_all(f);
    fclose(f);
    return true;
}

// The stored name of a record: a length byte, then up to 20 characters.
std::string stored_name(const uint8_t* record)
{
    size_t length = record[0] > 20 ? 20 : record[0];
    std::string name(reinterpret_cast<const char*>(record + 1), length);
    return name.substr(0, name.find('\0'));
}

// Adds one entry per complete record; a record named X is a free account. LORD's
// first player record is listed whatever its name.
void add_records(const std::vector<uint8_t>& bytes, int16_t is_npc, bool check_first)
{
    size_t records = bytes.size() / HOST_RECORD_SIZE;
    for (size_t i = 0; i < records; ++i) {
        std::string name = stored_name(&bytes[i * HOST_RECORD_SIZE]);
        if ((i > 0 || check_first) && dos_same_name(name.c_str(), "X")) continue;
        DirectoryEntry entry;
        entry.entry_name = strip(name.c_str());
        entry.entry_is_npc = is_npc;
        entry.entry_account = static_cast<int16_t>(i);
        list.push_back(entry);
    }
}

}  // namespace

void GetPlayersList(int with_npcs)
{
    list.clear();
    std::string players = lord_dir() + "PLAYER.DAT";
    if (!dos_exists(players)) return;
    std::vector<uint8_t> bytes;
    if (!read_whole(players, bytes)) return;
    add_records(bytes, 0, false);
    std::string npcs = std::string(doorpath) + "NPC.DAT";
    if (with_npcs != 1 || !dos_exists(npcs)) return;  // before the first NPC is made there are none
    bytes.clear();
    if (read_whole(npcs, bytes)) add_records(bytes, 1, true);
}
