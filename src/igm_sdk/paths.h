// Where the files lie: the LORD directory and the door's per-node files.
#pragma once

#include <string>

// The LORD directory as the kit holds it (command line first, BBSDir once the kit runs).
std::string lord_dir();

// Per-node file names: doorpath + base + "." + the node in decimal, or as typed for
// the own node.
std::string node_file(const char* base, int n);
std::string own_node_file(const char* base);
int own_node_number();
