// Start-up and hand-back of a visit: the command line, the kit's set-up and the before-exit hook.
#pragma once

// The whole program; main returns what it returns. In the headless kit the visit
// ends by throwing DoorExit out of here.
int thrnwds_main(int argc, char** argv);

void InitLord(int first);
void BeforeExitFunction();
void RemoveTempFiles();
void MyConfig(const char* keyword, const char* value);
void command_line();

// A node as LORD writes it: 1 to 4 decimal digits without a leading zero.
bool valid_node(const char* text);
