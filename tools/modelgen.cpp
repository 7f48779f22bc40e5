// Writes the engine's stock media (models, the figure's animation set, the box texture)
// below the folder given on the command line.
#include "platform/engine/vstockmedia.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <media folder>\n", argv[0]);
        return 2;
    }
    std::string error;
    if (!VisStockMedia::WriteAll(argv[1], &error)) {
        std::fprintf(stderr, "q4_modelgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
