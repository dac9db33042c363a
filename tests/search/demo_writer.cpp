// Writes the demo database the search tests copy (ctest runs it once, before them).
#include "demodata.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    ctb::demo::DemoOptions options;
    options.overwrite = true;
    std::string error;
    if (!ctb::demo::writeDemoDatabase(argv[1], options, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}
