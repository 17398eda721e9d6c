// The caller's LORD record and the module's side record: reading and writing PLAYER.DAT, NPC.DAT and the .INV files.
#include "igm_sdk/player_record.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "igm_sdk/codecs.h"
#include "igm_sdk/commits.h"
#include "igm_sdk/file_errors.h"
#include "igm_sdk/paths.h"
#include "igm_sdk/shared_open.h"

namespace {

std::string record_file(int source)
{
    return source == SOURCE_NPCS ? std::string(doorpath) + "NPC.DAT" : lord_dir() + "PLAYER.DAT";
}

std::string inventory_file(int source)
{
    return std::string(doorpath) + (source == SOURCE_NPCS ? "NPCS.INV" : "PLAYERS.INV");
}

void read_current_day()
{
    currentday = 0;
    std::string path = std::string(doorpath) + "CURRENT.DAY";
    FILE* f = gopen(path.c_str(), DOS_RDONLY, GOPEN_DENY_WRITE);
    if (!f) {
        report_open_error(path);
        return;
    }
    uint8_t b[2];
    if (dos_read_at(f, b, 2, 0) == 2) currentday = static_cast<int16_t>(b[0] | (b[1] << 8));
    fclose(f);
}

void write_current_day()
{
    std::string path = std::string(doorpath) + "CURRENT.DAY";
    FILE* f = myopen(path.c_str(), "r+b", SH_DENYRW);
    if (!f) {
        report_write_error(path, errno, "The forest's day");
        return;
    }
    uint8_t b[2] = {static_cast<uint8_t>(currentday & 0xFF), static_cast<uint8_t>((currentday >> 8) & 0xFF)};
    bool ok = dos_write_at(f, b, 2, 0);
    int error = errno;
    if (fclose(f) != 0) ok = false, error = errno;
    if (!ok) report_write_error(path, error, "The forest's day");
}

void apply_inventory_defaults(PlayerRecord& r, const char* first_line)
{
    for (int i = 0; i < INVENTORY_SLOTS; ++i) r.inv_item[i] = r.inv_data[i] = 0;
    r.player_description[0] = first_line;
    for (int i = 1; i < DESCRIPTION_LINES; ++i) r.player_description[i].clear();
    r.death_cry = "AAAAAAAAAAAAGGGGGGGGGGHHHHHHHHHHH!!!!";
    r.victory_cry = "YES!, I knew I would conquer you.";
    r.day_of_counters = r.stat_day;
    r.resurrections = 0;
}

// The side record, discarded when it is missing, short or belongs to a former owner
// of the account (its check letter names another real name); a new or reused account
// loses the messages left for it.
void read_inventory(PlayerRecord& r, int account, int source)
{
    FILE* f = gopen(inventory_file(source).c_str(), DOS_RDONLY, GOPEN_DENY_WRITE);
    if (!f) {
        report_open_error(inventory_file(source));  // the pack shown is not his own
        apply_inventory_defaults(r, "A lonely Warrior");
        return;
    }
    uint8_t bytes[INVENTORY_RECORD_SIZE];
    long got = dos_read_at(f, bytes, sizeof bytes, static_cast<int64_t>(account) * INVENTORY_RECORD_SIZE);
    fclose(f);
    PlayerRecord side = r;
    uint8_t check = 0;
    bool whole = got == static_cast<long>(sizeof bytes) && decode_inventory_record(bytes, side, check);
    if (whole && check == static_cast<uint8_t>(r.real_name[0])) {
        r = side;
        return;
    }
    if (got > 0 && !whole) {
        // Cut inside the record: whose it was cannot be told, so his messages stay.
        std::string line = "ERROR Reading: " + inventory_file(source) + " ends inside the record of account " +
                           std::to_string(account);
        od_log_write(line.c_str());
    } else if (source == SOURCE_PLAYERS) {  // only a player's account has messages
        std::string messages = std::string(doorpath) + std::to_string(account) + ".MSG";
        if (dos_exists(messages)) dos_remove(messages);
    }
    apply_inventory_defaults(r, "A lonely warrior.");
}

void report_invalid_account(int account)
{
    od_printf("`Bright red`%d is an Invalid Account Number!`dark green` List players for account numbers.\n\r", account);
}

bool is_npc_record(const PlayerRecord& r)
{
    return r.is_npc == 1 || g_strstr(r.real_name.c_str(), "NPC");
}

void log_npc_guard(const PlayerRecord& r)
{
    char line[256];
    od_log_write("ERROR: Attempt to write NPC data to PLAYER.DAT has been stopped");
    od_log_write("Please include a copy of this log file with the information below");
    snprintf(line, sizeof line, "Program: %s", od_control.od_prog_name.c_str());
    od_log_write(line);
    snprintf(line, sizeof line, "Account->NPC: %d Account->Real Name: %s", r.is_npc, r.real_name.c_str());
    od_log_write(line);
    snprintf(line, sizeof line, "Account->Name: %s", r.plain_name.c_str());
    od_log_write(line);
    snprintf(line, sizeof line, "Player->Real Name: %s  Player->Name: %s", player.real_name.c_str(),
             player.plain_name.c_str());
    od_log_write(line);
    snprintf(line, sizeof line, "Opponent->Real Name: %s  Opponent->Name: %s", opponent.real_name.c_str(),
             opponent.plain_name.c_str());
    od_log_write(line);
}

int64_t file_size(const std::string& path)
{
    return std::max<int64_t>(dos_file_size(path), 0);
}

}  // namespace

void log_clipped_fields(const std::string& path, int account, const ClippedFields& clipped)
{
    for (const char* field : clipped) {
        std::string line = path + ": account " + std::to_string(account) + ": the length byte of " + field +
                           " is beyond its field; its text is clipped to the field";
        od_log_write(line.c_str());
    }
}

int GetPlayerInfo(PlayerRecord& record, int account, int source)
{
    read_current_day();
    std::string path = record_file(source);
    if (!dos_exists(path)) {
        report_open_error(path, "");
        return 0;
    }
    FILE* f = gopen(path.c_str(), DOS_RDONLY, GOPEN_DENY_WRITE);
    if (!f) {
        report_open_error(path, "");
        return 0;
    }
    uint8_t bytes[HOST_RECORD_SIZE];
    long got = account < 0 ? -1 : dos_read_at(f, bytes, sizeof bytes, static_cast<int64_t>(account) * HOST_RECORD_SIZE);
    fclose(f);
    PlayerRecord loaded = record;
    ClippedFields clipped;
    // An account past the end of the file is refused like a negative one: never half a record.
    if (got != static_cast<long>(sizeof bytes) || !decode_host_record(bytes, loaded, &clipped)) {
        report_invalid_account(account);
        return -1;
    }
    log_clipped_fields(path, account, clipped);
    loaded.account = static_cast<int16_t>(account);
    loaded.is_npc = source == SOURCE_NPCS ? 1 : 0;
    if (source == SOURCE_NPCS) opponent_node = 252;
    read_inventory(loaded, account, source);
    record = loaded;
    return 0;
}

bool add_player_writes(CommitWrites& writes, const PlayerRecord& record, int account, int source)
{
    write_current_day();
    if (source == SOURCE_PLAYERS && is_npc_record(record)) {
        log_npc_guard(record);
        return false;
    }
    std::string path = record_file(source);
    int64_t offset = static_cast<int64_t>(account) * HOST_RECORD_SIZE;
    // LORD alone makes player accounts: a record outside PLAYER.DAT is never invented.
    if (account < 0 || (source == SOURCE_PLAYERS && offset + static_cast<int64_t>(HOST_RECORD_SIZE) > file_size(path))) {
        report_invalid_account(account);
        return false;
    }
    std::vector<uint8_t> side(INVENTORY_RECORD_SIZE);
    encode_inventory_record(record, std::span<uint8_t, INVENTORY_RECORD_SIZE>(side.data(), side.size()));
    std::vector<uint8_t> host(HOST_RECORD_SIZE);
    encode_host_record(record, std::span<uint8_t, HOST_RECORD_SIZE>(host.data(), host.size()));
    // LORD's record, which LORD may rewrite after a kill, before the pack, which only the
    // module writes: the pack found made proves the record made (see dos_commit).
    return writes.add_record(path, offset, std::move(host)) &&
           writes.add_record(inventory_file(source), static_cast<int64_t>(account) * INVENTORY_RECORD_SIZE,
                             std::move(side));
}

bool WritePlayerInfo(const PlayerRecord& record, int account, int source)
{
    CommitWrites writes(source == SOURCE_NPCS ? "A forest dweller's record" : "Your progress in the forest");
    bool saved = add_player_writes(writes, record, account, source) && writes.commit() != Commit::NotMade;
    // The caller's record written last decides: LORD must hear when the visit was not handed back.
    if (source == SOURCE_PLAYERS && account == lord.account) od_exit_failed(!saved);
    return saved;
}

bool commit_player_change(const PlayerRecord& before)
{
    if (WritePlayerInfo(player, lord.account, SOURCE_PLAYERS)) return true;
    player = before;
    return false;
}
