#include <cstdio>
#include "engine/core/Version.h"

int main() {
    std::printf("lather %s\n", engine::Version());
    return 0;
}
