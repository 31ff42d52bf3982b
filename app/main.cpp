#include "GameStartup.h"

// The steps from the command line to the end of the game are GameStartup's.
int main(int argc, char** argv) {
    return lather::GameStartup().Run(argc, argv);
}
