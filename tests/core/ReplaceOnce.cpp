// Replaces one file, for tests that watch the system calls of a replacement from outside:
//   replace_once PATH unnamed|named|held
#include <cstdio>
#include <string>

#include "core/AtomicFile.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: replace_once PATH unnamed|named|held\n", stderr);
        return 2;
    }
    const std::string road = argv[2];
    AtomicFileTesting::SetUnnamedTemporaries(road != "named");
    HoldFolderFlushes(road == "held");
    const bool replaced = ReplaceWhole(argv[1], std::string(1728, 'n')) == TReplaceOutcome::Done;
    return replaced && FlushHeldFolders() ? 0 : 1;
}
