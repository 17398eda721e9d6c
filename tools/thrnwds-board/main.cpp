// thrnwds-board: installs or upgrades a door directory in place, and lays out a demo LORD board to play and try nodes on.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "common/board.h"
#include "common/door_install.h"

namespace fs = std::filesystem;

namespace {

// lay_out_lord takes characters[node - 1] for each node, so this must not exceed the number of
// demo characters it asks for. The same value goes into the door's configuration, which keeps the
// node files and the configured node count in step.
constexpr int DEMO_NODES = 2;

// Returns the exit status 2, so a caller can end with "return usage()"; a failure of the work
// itself exits with 1.
int usage()
{
    fprintf(stderr,
            "usage: thrnwds-board install DOORDIR [--from BUILTDOOR]\n"
            "  Installs the door into DOORDIR, or upgrades the door there: the program and the shipped\n"
            "  data of BUILTDOOR (by default the door/ beside this program) replaced by rename, the\n"
            "  board's own files kept, the starter monsters put only where the board has none.\n"
            "usage: thrnwds-board DIR [--door DOORDIR]\n"
            "  Lays out DIR/lord/ (PLAYER.DAT, INFO.n, NODEn.DAT for nodes 1 and 2) and DIR/door/\n"
            "  (the door of DOORDIR installed, ten NPCs and a BRISGAL.CFG).\n"
            "  Then: cd DIR/door && ./thrnwds 1 ../lord/\n");
    return 2;
}

// The built door directory lies beside the tool in the build tree.
fs::path default_door_dir()
{
    std::error_code ec;
    // On Linux this link names the running program, so the door is found whatever the current
    // directory is. If the link cannot be read, the fallback is a door directory under the current
    // one.
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path("door") : self.parent_path() / "door";
}

bool install_door(const fs::path& from, const fs::path& to)
{
    // An empty error string is the sign of success; only then is there a summary to print.
    door_install::Result r = door_install::install(from, to);
    if (!r.error.empty()) {
        fprintf(stderr, "thrnwds-board: %s\n", r.error.c_str());
        return false;
    }
    printf("%s\n", door_install::summary(r, to).c_str());
    return true;
}

int install_command(int argc, char** argv)
{
    // A leading dash here means the directory was left out: "install --from X" shows the usage
    // instead of installing into a directory called "--from".
    if (argc < 3 || argv[2][0] == '-') return usage();
    fs::path from = default_door_dir();
    for (int i = 3; i < argc; ++i) {
        // A trailing --from without a value fails the bound and ends in the usage. The value is
        // consumed by the extra step of i, and a repeated option takes its last value.
        if (strcmp(argv[i], "--from") == 0 && i + 1 < argc)
            from = argv[++i];
        else
            return usage();
    }
    std::error_code ec;
    return install_door(from, fs::absolute(argv[2], ec)) ? 0 : 1;
}

bool lay_out_lord(const fs::path& lord)
{
    std::error_code ec;
    fs::create_directories(lord, ec);
    std::vector<PlayerRecord> characters = board::demo_characters(5);
    // ok gathers the outcome of every step, and the && chain stops further writes after the first
    // failure, so one message at the end covers them all.
    bool ok = !ec && board::write_records(lord / "PLAYER.DAT", characters);
    for (int node = 1; node <= DEMO_NODES; ++node) {
        board::InfoFile info;
        // Accounts count from 0 and nodes from 1: node 2 gets account 1 and the alias of
        // characters[1], the second record written to PLAYER.DAT.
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
    // The word is tested before it can be a directory name, so a demo board in a directory called
    // install has to be given as ./install.
    if (strcmp(argv[1], "install") == 0) return install_command(argc, argv);
    fs::path door_source = default_door_dir();
    for (int i = 2; i < argc; ++i) {
        if (strcmp(argv[i], "--door") == 0 && i + 1 < argc)
            door_source = argv[++i];
        else
            return usage();
    }
    std::error_code ec;
    // Made absolute because the LORD path derived from it is stored in the door's configuration
    // and printed in the play command, which first changes directory.
    fs::path root = fs::absolute(argv[1], ec);
    fs::path lord = root / "lord", door = root / "door";
    // The order matters: the door is installed before NPC.DAT and the configuration are written
    // into its directory, and a failed LORD layout stops the run before the door is touched.
    if (!lay_out_lord(lord) || !install_door(door_source, door)) return 1;
    // A living population, so that the first visit is not a parade of NPC arrivals.
    if (!fs::exists(door / "NPC.DAT") && !board::write_records(door / "NPC.DAT", board::npc_population(10))) {
        fprintf(stderr, "thrnwds-board: cannot write %s/NPC.DAT\n", door.c_str());
        return 1;
    }
    // Written anew on every run, unlike NPC.DAT above, which is kept once it exists.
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
