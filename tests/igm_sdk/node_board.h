// A small board for the inter-node tests: door and LORD directories, players, presence files, queues.
#pragma once

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "igm_sdk/codecs.h"
#include "igm_sdk/dice.h"
#include "igm_sdk/igm_sdk.h"
#include "support/fixture.h"

namespace node_board {

// Sets up a node's surroundings in a temporary directory: player, presence and action files as
// bytes, and the globals a visit reads. Free functions encode the records, and Board writes them
// under the names used on disk, opens presence files as another node would, and decodes queues for
// checking. A test makes a Board first, since its constructor resets globals that the test may
// then change, and calls start again for other keys or ANSI output. The player global is left to
// the test.
inline PlayerRecord make_player(const std::string& name, const std::string& real_name)
{
    PlayerRecord p;
    p.name = name;
    // Decoding a host record yields plain_name without the colour codes of name. Here it is a
    // straight copy, so pass a name without codes.
    p.plain_name = name;
    p.real_name = real_name;
    p.level = 5;
    p.hit_points = p.hit_max = 100;
    p.gold = 1000;
    p.bank = 5000;
    p.gems = 10;
    p.defence = p.strength = 20;
    return p;
}

inline std::string host_bytes(const std::vector<PlayerRecord>& players)
{
    std::string all;
    for (const PlayerRecord& p : players) {
        uint8_t b[HOST_RECORD_SIZE];
        encode_host_record(p, b);
        all.append(reinterpret_cast<const char*>(b), sizeof b);
    }
    return all;
}

inline std::string presence_bytes(const std::string& name, int16_t account, const std::string& title)
{
    PresenceRecord r;
    // The copy stops one byte before the end of the field, so a longer text is cut and the last
    // byte keeps the value the record began with.
    std::strncpy(r.presence_name, name.c_str(), sizeof r.presence_name - 1);
    std::strncpy(r.presence_title, title.c_str(), sizeof r.presence_title - 1);
    r.presence_account = account;
    uint8_t b[PRESENCE_RECORD_SIZE];
    encode_presence_record(r, b);
    return std::string(reinterpret_cast<const char*>(b), sizeof b);
}

inline std::string action_bytes(const ActionRecord& r)
{
    uint8_t b[ACTION_RECORD_SIZE];
    encode_action_record(r, b);
    return std::string(reinterpret_cast<const char*>(b), sizeof b);
}

inline std::vector<ActionRecord> decode_queue(const std::string& bytes)
{
    std::vector<ActionRecord> out;
    // Only whole records are decoded: a partial one at the end is left out, and empty input gives
    // an empty vector.
    for (std::size_t at = 0; at + ACTION_RECORD_SIZE <= bytes.size(); at += ACTION_RECORD_SIZE) {
        ActionRecord r;
        decode_action_record(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()) + at,
                                                      ACTION_RECORD_SIZE),
                             r);
        out.push_back(r);
    }
    return out;
}

// One directory for both the door and LORD; the globals of a visit on node own_node.
class Board {
public:
    explicit Board(int own_node = 1, int node_count = 4)
    {
        std::snprintf(doorpath, sizeof doorpath, "%s", dir.dir().c_str());
        std::snprintf(node, sizeof node, "%d", own_node);
        nodes = static_cast<int16_t>(node_count);
        start("");
        total_npcs = 10;
        max_resurrections = 3;
        for (int16_t& s : spell) s = 0;
        lord = HostInfo{};
        // Draws forced by an earlier test go first, then the fixed seed makes the random draws
        // repeat from run to run.
        clear_forced_draws();
        seed_random(1234);
    }

    // A fresh headless kit with these keys; the kit's own settings of the board again.
    void start(std::string_view keys, bool ansi = false) const
    {
        // The headless kit has to come first, because it starts afresh and the od_control settings
        // below must be made on the new one.
        kit_use_headless(keys);
        od_control.info_path = dir.dir();
        od_control.od_prog_name = "The Thornwild of Brisgal v2.00";
        od_control.user_ansi = ansi;
        od_control.logfile_name = path("THRN001.LOG");
    }
    std::string log() const { return exists("THRN001.LOG") ? read("THRN001.LOG") : ""; }

    // The name is appended directly, so dir.dir() has to end with a separator.
    std::string path(const std::string& name) const { return dir.dir() + name; }
    bool exists(const std::string& name) const { return std::filesystem::exists(dir.path() / name); }
    std::string read(const std::string& name) const { return fixture::read_file(dir.path() / name); }
    void write(const std::string& name, const std::string& bytes) const { fixture::write_file(dir.path() / name, bytes); }

    void players(const std::vector<PlayerRecord>& all) const { write("PLAYER.DAT", host_bytes(all)); }
    // Node n on-line: its presence file, held as a running door holds it.
    void online(int n, const std::string& name, int16_t account)
    {
        write("QOR_IGMS." + std::to_string(n), presence_bytes(name, account, "The Thornwild of Brisgal v2.00"));
        hold("QOR_IGMS." + std::to_string(n));
    }
    void hold(const std::string& name)
    {
        // The file is opened for reading, so it must be written before it is held. The handle
        // shuts out writers until the Board goes, when the deleter closes it.
        held.emplace_back(dos_fopen(path(name), DOS_RDONLY, Share::DenyWrite, "rb", nullptr), &std::fclose);
    }
    std::vector<ActionRecord> queue(int n) const { return decode_queue(read("ACTION." + std::to_string(n))); }

    fixture::TempDir dir;
    // Declared after dir and so destroyed before it: the held files are closed before the
    // temporary directory object goes.
    std::vector<std::unique_ptr<FILE, int (*)(FILE*)>> held;
};

}  // namespace node_board
