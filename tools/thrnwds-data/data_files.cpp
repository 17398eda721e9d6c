// Loading item and monster files with their counts checked against their sizes.
#include "data_files.h"

namespace {

bool read_whole(const fs::path& path, RecordFile& file, Report& report)
{
    auto bytes = read_bytes(path);
    if (!bytes) {
        report.error(path.filename().string(), "missing or unreadable");
        return false;
    }
    // The bytes are stored before any check of their contents, so a caller has them even when the
    // loader then returns false.
    file.bytes = std::move(*bytes);
    return true;
}

}  // namespace

bool load_item_file(const fs::path& path, RecordFile& file, Report& report)
{
    std::string name = path.filename().string();
    if (!read_whole(path, file, report)) return false;
    int16_t count = 0;
    if (!decode_item_file_count(file.bytes, count)) {
        report.error(name, "too short for its record count (" + std::to_string(file.bytes.size()) + " bytes)");
        return false;
    }
    // Rounds down, so a cut-off last record is not counted. The subtraction cannot wrap, because
    // the header has been decoded by now.
    std::size_t whole = (file.bytes.size() - ITEM_FILE_HEADER_SIZE) / ITEM_RECORD_SIZE;
    // A negative count is taken as 0 here; converted to size_t as it is, it would become a huge
    // number.
    std::size_t expected = ITEM_FILE_HEADER_SIZE + std::size_t(std::max<int16_t>(count, 0)) * ITEM_RECORD_SIZE;
    bool ok = count >= 0 && file.bytes.size() == expected;
    if (!ok)
        report.error(name, "count says " + std::to_string(count) + " records but the file holds " +
                               std::to_string(file.bytes.size()) + " bytes (" + std::to_string(whole) + " whole records)");
    // Only records both counted and wholly present get an offset: a count of 5 with 3 whole
    // records gives 3 offsets and false, so the caller can still look at those 3. Offsets are
    // appended, so file must come in with none.
    std::size_t n = count < 0 ? 0 : std::min<std::size_t>(count, whole);
    for (std::size_t i = 0; i < n; ++i) file.offsets.push_back(ITEM_FILE_HEADER_SIZE + i * ITEM_RECORD_SIZE);
    return ok;
}

bool load_monster_file(const fs::path& path, RecordFile& file, MonsterFileHeader& header, Report& report)
{
    std::string name = path.filename().string();
    if (!read_whole(path, file, report)) return false;
    if (!decode_monster_header(file.bytes, header)) {
        report.error(name, "too short for its six band counts (" + std::to_string(file.bytes.size()) + " bytes)");
        return false;
    }
    bool ok = true;
    std::size_t total = 0;
    for (int b = 0; b < MONSTER_BANDS; ++b) {
        // A negative count is reported and left out of the total, and the loop goes on to check
        // the remaining bands.
        if (header.band_count[b] < 0) {
            report.error(name, "band " + std::to_string(b + 1) + " count is negative");
            ok = false;
        } else {
            total += std::size_t(header.band_count[b]);
        }
    }
    std::size_t whole = (file.bytes.size() - MONSTER_HEADER_SIZE) / MONSTER_RECORD_SIZE;
    // Compared only when no count was negative, since the total would otherwise be incomplete and
    // the message misleading.
    if (ok && file.bytes.size() != monster_record_offset(total)) {
        report.error(name, "band counts add up to " + std::to_string(total) + " records but the file holds " +
                               std::to_string(file.bytes.size()) + " bytes (" + std::to_string(whole) + " whole records)");
        ok = false;
    }
    // The bands lie one after another, so a single running index covers them all. As with items,
    // the smaller of the two numbers keeps every offset inside the file, even when the result is
    // false.
    for (std::size_t i = 0; i < std::min(total, whole); ++i) file.offsets.push_back(monster_record_offset(i));
    return ok;
}
