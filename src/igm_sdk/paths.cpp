// Where the files lie: the LORD directory and the door's per-node files.
#include "igm_sdk/paths.h"

#include <cstdlib>

#include "igm_sdk/igm_sdk.h"

std::string lord_dir()
{
    return od_control.info_path.str();
}

std::string node_file(const char* base, int n)
{
    return std::string(doorpath) + base + "." + std::to_string(n);
}

std::string own_node_file(const char* base)
{
    return std::string(doorpath) + base + "." + node;
}

int own_node_number()
{
    return std::atoi(node);
}
