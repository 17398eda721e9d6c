// The operator's configuration screen and the installation into LORD's list of other places.
#pragma once

#include <string>
#include <vector>

// Seconds without a key before a visit ends, when BRISGAL.CFG has no InactivityTimeout.
constexpr int INACTIVITY_DEFAULT_SECONDS = 300;

// Ends through the kit's exit with errorlevel 0.
void Config();
// The screen's values as a new process has them.
void reset_config_program_state();

// What keeps dir (ending in '/') from being LORD's directory, in words that follow "The
// LORD directory ": it does not exist, holds no PLAYER.DAT, or cannot be written (and
// the system's reason); empty when it can serve.
std::string lord_directory_problem(const std::string& dir);

// The command line LORD runs the module with, as installed into 3RDPARTY.DAT.
std::string install_line(const std::string& lord_directory, bool mbbs);

// 3RDPARTY.DAT's lines without the module's: a line equal to command (any case) goes
// with the description line after it.
std::vector<std::string> without_module(const std::vector<std::string>& lines, const std::string& command);
