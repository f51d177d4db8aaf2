// Replaces one file, for tests that watch the system calls of a replacement from outside:
//   replace_once PATH unnamed|named
#include <cstdio>
#include <string>

#include "core/AtomicFile.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: replace_once PATH unnamed|named\n", stderr);
        return 2;
    }
    AtomicFileTesting::SetUnnamedTemporaries(std::string(argv[2]) == "unnamed");
    return ReplaceFile(argv[1], std::string(1728, 'n')) == TReplaceOutcome::Done ? 0 : 1;
}
