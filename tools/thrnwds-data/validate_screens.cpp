// Screens: every picture the game shows, in ANSI and plain form, as a file or in the archive.
#include <cstdio>
#include <fstream>
#include <map>
#include <set>

#include "data_files.h"
#include "igm_sdk/screens.h"
#include "validate.h"

namespace {

std::string numbered(const char* base, int n)
{
    char name[16];
    std::snprintf(name, sizeof name, "%s%04d", base, n);
    return name;
}

// The screen names an archive holds, upper-cased.
std::set<std::string> archive_names(const fs::path& path)
{
    std::set<std::string> names;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() < 2 || line[0] != '@' || line[1] != '#') continue;
        std::string name = line.substr(2);
        name.push_back('\0');
        HelpDecrypt(name.data());
        names.insert(upper(name.c_str()));
    }
    return names;
}

// What the game names: its own pictures, the forest scenes, the formula and summoned
// monsters' pictures, and every map's view.
std::vector<std::string> named_screens(const fs::path& dir)
{
    std::vector<std::string> names{"EMPTY"};
    for (int n = 1; n <= 23; ++n) names.push_back(numbered("THRN", n));
    for (int n = 1; n <= 7; ++n) names.push_back(numbered("QOR_", n));
    for (int n = 1; n <= 5; ++n) names.push_back(numbered("MOVE", n));
    for (int n = 0; n <= 5; ++n) names.push_back(numbered("MONS", n));
    for (const auto& [number, path] : map_files(dir, "BIN")) names.push_back(upper(path.stem().string()));
    return names;
}

// The pictures the installed items and monsters name, with the first record naming each.
void data_pictures(const fs::path& dir, std::map<std::string, std::string>& wanted)
{
    Report quiet;  // the files' own problems are reported by their checks
    for (const char* name : {"SPECIAL.DAT", "TREASURE.DAT"}) {
        RecordFile file;
        load_item_file(find_nocase(dir, name), file, quiet);
        for (std::size_t i = 0; i < file.offsets.size(); ++i) {
            ItemRecord item;
            decode_item_record(file.record(i, ITEM_RECORD_SIZE), item);
            int number = std::string(name) == "SPECIAL.DAT" ? -int(i + 1) : int(i + 1);
            wanted.emplace(numbered("OBJS", item.item_picture), std::string(name) + ": item " + std::to_string(number));
        }
    }
    for (const char* name : {"FOREST.MON", "UNDEAD.MON"}) {
        RecordFile file;
        MonsterFileHeader header;
        load_monster_file(find_nocase(dir, name), file, header, quiet);
        for (std::size_t i = 0; i < file.offsets.size(); ++i) {
            MonsterRecord m;
            decode_monster_record(file.record(i, MONSTER_RECORD_SIZE), m);
            wanted.emplace(numbered("MONS", m.monster_picture), std::string(name) + ": record " + std::to_string(i + 1));
        }
    }
}

}  // namespace

void validate_screens(const fs::path& dir, Report& report)
{
    std::map<std::string, std::string> wanted;
    for (const std::string& name : named_screens(dir)) wanted.emplace(name, "the game");
    data_pictures(dir, wanted);
    const std::pair<const char*, const char*> forms[] = {{".ANS", "THRNANS.ART"}, {".ASC", "THRNASC.ART"}};
    for (auto [ext, archive] : forms) {
        std::set<std::string> archived = archive_names(find_nocase(dir, archive));
        for (const auto& [name, who] : wanted)
            if (!fs::exists(find_nocase(dir, name + ext)) && !archived.count(name))
                report.error(name + ext, "missing, neither a file nor in " + std::string(archive) + " (shown by " + who + ")");
    }
}
