// The program entry of thrnwds.
#include "forest/startup.h"

int main(int argc, char** argv)
{
    return thrnwds_main(argc, argv);
}
