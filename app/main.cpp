#include "GameVersion.h"

#include <cstdio>

int main() {
    std::printf("%s %s\n", GameVersion::title(), GameVersion::version());
    return 0;
}
