// The gypsy's purse in GYPSY.DAT, shared with the other modules of the family.
#include "igm_sdk/gypsy_purse.h"

#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "igm_sdk/commits.h"
#include "igm_sdk/player_record.h"
#include "igm_sdk/file_errors.h"
#include "igm_sdk/shared_open.h"

namespace {

constexpr int64_t PURSE_GOLD_CAP = 10000000;
constexpr int32_t PURSE_GEMS_CAP = 3000;

}  // namespace

GypsyPurse gypsy_deposit(GypsyPurse purse, int32_t gold, int16_t gems)
{
    if (int64_t(purse.gold) + gold > PURSE_GOLD_CAP)
        purse.gold /= 2;
    else
        purse.gold += gold;
    if (int32_t(purse.gems) + gems > PURSE_GEMS_CAP)
        purse.gems = static_cast<int16_t>(purse.gems / 2);
    else
        purse.gems = static_cast<int16_t>(purse.gems + gems);
    return purse;
}

bool UpdateGypsy(int32_t gold, int16_t gems, const PlayerRecord* paid_by)
{
    std::string path = std::string(doorpath) + "GYPSY.DAT";
    // Before GYPSY.DAT is held: a journal left waiting that names it is completed first.
    std::optional<CommitWrites> writes;
    if (paid_by) writes.emplace("Your progress in the forest");
    // Read and rewrite under one exclusive open: two nodes paying in at once both count.
    FILE* f = gopen(path.c_str(), DOS_RDWR, GOPEN_DENY_ALL);
    if (!f) {
        report_open_error(path);
        return false;
    }
    uint8_t bytes[GYPSY_RECORD_SIZE] = {};
    long got = dos_read_at(f, bytes, sizeof bytes, 0);
    GypsyPurse purse;
    // An empty file is an empty purse (made by the open above, or by a node that died
    // before its first write); a purse cut inside its gold and gems is left alone.
    if (got < 0 || (got > 0 && !decode_gypsy_purse(std::span<const uint8_t>(bytes, std::size_t(got)), purse))) {
        std::fclose(f);
        od_log_write(("ERROR Reading: " + path).c_str());
        return false;
    }
    encode_gypsy_purse(gypsy_deposit(purse, gold, gems), bytes);
    if (!paid_by) {
        bool ok = dos_write_at(f, bytes, sizeof bytes, 0);
        if (!ok) report_write_error(path, errno, "The gypsy's purse");
        return std::fclose(f) == 0 && ok;
    }
    // The payer's record goes with the purse, synced: gold is never in both, nor in
    // neither. The purse first: another node may pay in after a kill (see dos_commit).
    writes->add_held(path, f, 0, std::vector<uint8_t>(bytes, bytes + sizeof bytes));
    bool saved = add_player_writes(*writes, *paid_by, lord.account, SOURCE_PLAYERS) &&
                 writes->commit() != Commit::NotMade;
    od_exit_failed(!saved);
    return saved;
}
