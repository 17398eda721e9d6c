// thrnwds-data: builds, validates and dumps the data files of the door.
#include <CLI/CLI.hpp>

#include "balance.h"
#include "build.h"
#include "data_tool.h"
#include "dump.h"
#include "validate.h"

// Parses the command line and passes control to one of four commands, whose return value becomes
// the exit status. The options are bound to the local variables declared here and CLI11 fills them
// during the parse, so they are read only afterwards.
int main(int argc, char** argv)
{
    CLI::App app{"Builds, checks and prints the Thornwild's data files."};
    // Demands exactly one subcommand, which is why the last return can run dump without testing
    // for it.
    app.require_subcommand(1);

    std::string src, out, dir, file, inv, as;
    auto* build = app.add_subcommand("build", "Compile data/src into the door's data files and screens");
    build->add_option("SRC_DIR", src, "The data sources (data/src)")->required();
    build->add_option("OUT_DIR", out, "The door directory to fill")->required();

    auto* validate = app.add_subcommand("validate", "Refuse data the game cannot use (exit 1 with messages)");
    validate->add_option("DIR", dir, "A door directory")->required();

    auto* dump = app.add_subcommand("dump", "Print a data file of the module or of LORD as text");
    dump->add_option("FILE", file, "The file; its name says what it holds")->required();
    dump->add_option("--inv", inv, "The .INV file for PLAYER.DAT or NPC.DAT (default: found beside it)");
    dump->add_option("--as", as, "Read FILE as the data file of this name (for copies and backups)");

    // The initial values of fights and seed are the defaults when their options are not given.
    int fights = 2000;
    uint32_t seed = 1;
    auto* balance = app.add_subcommand("balance", "Fights of typical LORD characters of levels 1 to 12 against the "
                                                  "monsters of a door directory, level by band");
    balance->add_option("DIR", dir, "A door directory")->required();
    balance->add_option("--fights", fights, "Fights for each level and band")->check(CLI::Range(1, 1000000));
    balance->add_option("--seed", seed, "Seed of the fights' draws");

    // Returns from main by itself on a bad command line and after --help.
    CLI11_PARSE(app, argc, argv);
    try {
        if (*build) return command_build(src, out);
        if (*validate) return command_validate(dir);
        if (*balance) return command_balance(dir, fights, seed);
        // An empty string means --inv was not given.
        return command_dump(file, inv.empty() ? std::nullopt : std::optional<fs::path>(inv), as);
    } catch (const std::exception& e) {
        // Status 2 keeps an exception apart from the 1 that dump returns for problems in the data.
        std::cerr << "thrnwds-data: " << e.what() << '\n';
        return 2;
    }
}
