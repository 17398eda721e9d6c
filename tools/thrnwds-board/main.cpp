// thrnwds-board: lays out a demo LORD board with the door installed, for playing and for trying nodes.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "common/board.h"

namespace fs = std::filesystem;

namespace {

constexpr int DEMO_NODES = 2;

int usage()
{
    fprintf(stderr,
            "usage: thrnwds-board DIR [--door DOORDIR]\n"
            "  Lays out DIR/lord/ (PLAYER.DAT, INFO.n, NODEn.DAT for nodes 1 and 2) and DIR/door/\n"
            "  (a copy of DOORDIR, by default the door/ beside this program, ten NPCs and a BRISGAL.CFG).\n"
            "  Then: cd DIR/door && ./thrnwds 1 ../lord/\n");
    return 2;
}

// The built door directory lies beside the tool in the build tree.
fs::path default_door_dir()
{
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path("door") : self.parent_path() / "door";
}

bool copy_door(const fs::path& from, const fs::path& to)
{
    std::error_code ec;
    if (!fs::is_directory(from, ec)) {
        fprintf(stderr, "thrnwds-board: %s is not a directory; build the door first\n", from.c_str());
        return false;
    }
    fs::create_directories(to, ec);
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    if (ec) fprintf(stderr, "thrnwds-board: copying %s: %s\n", from.c_str(), ec.message().c_str());
    return !ec;
}

bool lay_out_lord(const fs::path& lord)
{
    std::error_code ec;
    fs::create_directories(lord, ec);
    std::vector<PlayerRecord> characters = board::demo_characters(5);
    bool ok = !ec && board::write_records(lord / "PLAYER.DAT", characters);
    for (int node = 1; node <= DEMO_NODES; ++node) {
        board::InfoFile info;
        info.account = node - 1;
        info.alias = characters[node - 1].plain_name.str();
        info.first_name = node == 1 ? "Board" : "Second";
        info.last_name = "Caller";
        ok = ok && board::write_info(lord, node, info) && board::write_node_dat(lord, node);
    }
    if (!ok) fprintf(stderr, "thrnwds-board: cannot write the LORD files in %s\n", lord.c_str());
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argv[1][0] == '-') return usage();
    fs::path door_source = default_door_dir();
    for (int i = 2; i < argc; ++i) {
        if (strcmp(argv[i], "--door") == 0 && i + 1 < argc)
            door_source = argv[++i];
        else
            return usage();
    }
    std::error_code ec;
    fs::path root = fs::absolute(argv[1], ec);
    fs::path lord = root / "lord", door = root / "door";
    if (!lay_out_lord(lord) || !copy_door(door_source, door)) return 1;
    // A living population, so that the first visit is not a parade of NPC arrivals.
    if (!fs::exists(door / "NPC.DAT") && !board::write_records(door / "NPC.DAT", board::npc_population(10))) {
        fprintf(stderr, "thrnwds-board: cannot write %s/NPC.DAT\n", door.c_str());
        return 1;
    }
    board::BoardConfig config;
    config.sysop = "Demo Sysop";
    config.system = "The Thornwild Demo Board";
    config.bbs_dir = lord.string() + "/";
    config.nodes = DEMO_NODES;
    if (!board::write_config(door, config)) {
        fprintf(stderr, "thrnwds-board: cannot write %s/BRISGAL.CFG\n", door.c_str());
        return 1;
    }
    printf("Demo board in %s\n  play node 1: cd %s && ./thrnwds 1 %s/\n", root.c_str(), door.c_str(), lord.c_str());
    return 0;
}
