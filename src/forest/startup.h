// Start-up and hand-back of a visit: the command line, the kit's set-up and the before-exit hook.
#pragma once

#include <string>

// The whole program; main returns what it returns. In the headless kit the visit
// ends by throwing DoorExit out of here.
int thrnwds_main(int argc, char** argv);

// The menu wait's checks, the module's own: the node's action queue and death. Bound
// first thing at the start, before any wait.
void bind_key_wait_checks();

void InitLord(int first);
void BeforeExitFunction();
void RemoveTempFiles();
void MyConfig(const char* keyword, const char* value);
void command_line();

// A node as LORD writes it: 1 to 4 decimal digits without a leading zero.
bool valid_node(const char* text);

// The directory (ending in '/') of the program started as argv0: its directory part
// as written, or for a bare name the first directory of search_path (PATH) holding
// an executable file of that name, else the running program's directory, else "./".
std::string program_directory(const std::string& argv0, const char* search_path);
