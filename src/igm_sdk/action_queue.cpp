// The queue hand-off between nodes: whole records appended under the lock, the queue renamed away under it.
#include "igm_sdk/action_queue.h"

#include <cerrno>
#include <string>
#include <vector>

#include "igm_sdk/file_errors.h"
#include "igm_sdk/shared_open.h"

namespace {

constexpr int REOPEN_ATTEMPTS = 81;
constexpr const char* LOST = "A message for the other nodes";

// The own queue could not be opened, and the caller was told: once a visit.
bool queue_error_told = false;

}  // namespace

void reset_action_queue_state()
{
    queue_error_told = false;
}

bool append_action(const std::string& queue_path, const ActionRecord& record)
{
    uint8_t bytes[ACTION_RECORD_SIZE];
    encode_action_record(record, bytes);
    for (int attempt = 0; attempt < REOPEN_ATTEMPTS; ++attempt) {
        FILE* f = gopen(queue_path.c_str(), DOS_RDWR, GOPEN_DENY_ALL);
        if (!f) {
            report_write_error(queue_path, errno, LOST);
            return false;
        }
        // The owner may have renamed the file away between our open and our lock:
        // only a file that still bears the queue's name may be written.
        if (!dos_same_file(f, queue_path)) {
            std::fclose(f);
            continue;
        }
        // Whole records only: a torn record left by a writer that died is overwritten.
        int64_t size = dos_file_size(f);
        int64_t at = size < 0 ? 0 : size - size % static_cast<int64_t>(ACTION_RECORD_SIZE);
        bool ok = dos_write_at(f, bytes, sizeof bytes, at);
        int error = errno;
        if (std::fclose(f) != 0) ok = false, error = errno;
        if (!ok) report_write_error(queue_path, error, LOST);
        return ok;
    }
    return false;
}

std::vector<ActionRecord> take_action_queue(const std::string& queue_path, const std::string& work_path,
                                            bool& taken)
{
    std::vector<ActionRecord> records;
    taken = false;
    int error = 0;
    // No retry: a sender holds the queue for one write; the next poll comes soon.
    FILE* f = dos_fopen(queue_path, DOS_RDWR, Share::DenyReadWrite, "r+b", &error);
    if (!f) {
        // Anything but a sender's hold may keep what the other nodes sent from the
        // caller until the queue changes again: he hears of it, once a visit.
        if (error != EACCES && error != ENOENT && !queue_error_told) {
            queue_error_told = true;
            report_open_error(queue_path);
        }
        return records;
    }
    // An empty queue is a sender's, created a moment before it takes the lock to write:
    // taking it away then would send him round again, as often as a change notice wakes us.
    if (dos_file_size(f) == 0 || !dos_rename(queue_path, work_path)) {
        std::fclose(f);
        return records;
    }
    taken = true;
    std::vector<uint8_t> all = dos_read_all(f);
    std::fclose(f);
    dos_remove(work_path);
    for (std::size_t off = 0; off + ACTION_RECORD_SIZE <= all.size(); off += ACTION_RECORD_SIZE) {
        ActionRecord r;
        decode_action_record(std::span<const uint8_t>(all.data() + off, ACTION_RECORD_SIZE), r);
        records.push_back(r);
    }
    if (std::size_t torn = all.size() % ACTION_RECORD_SIZE) {
        std::string line = "ERROR Reading: " + queue_path + " ended inside a record; its " + std::to_string(torn) +
                           " bytes were dropped";
        od_log_write(line.c_str());
    }
    return records;
}

void apply_action(PlayerRecord& p, const ActionRecord& r)
{
    // Wrapping additions in the fields' widths, as the record format has it (unlike
    // field_math's add16/add32, which stop at the limits).
    auto wrap16 = [](int16_t& field, int16_t d) { field = static_cast<int16_t>(uint16_t(field) + uint16_t(d)); };
    auto wrap32 = [](int32_t& field, int32_t d) { field = static_cast<int32_t>(uint32_t(field) + uint32_t(d)); };
    wrap16(p.hit_points, r.d_hit_points);
    wrap16(p.hit_max, r.d_hit_max);
    wrap16(p.charm, r.d_charm);
    wrap32(p.experience, r.d_experience);
    wrap32(p.gold, r.d_gold);
    wrap32(p.bank, r.d_bank);
    wrap16(p.lays, r.d_lays);
    wrap16(p.kids, r.d_kids);
    wrap16(p.strength, r.d_strength);
    wrap16(p.defence, r.d_defence);
    wrap16(p.forest_fights, r.d_forest_fights);
    wrap16(p.player_fights, r.d_player_fights);
    wrap16(p.gems, r.d_gems);
}
