// Replaces one file, for tests that watch or stop a replacement from outside:
//   replace_once PATH unnamed|named|held
// named: as on a file system without unnamed files. held: the flushes left to a settlement.
#include <cstdio>
#include <string>

#include "platform/files/FileReplacement.h"
#include "tests/core/SystemFaults.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: replace_once PATH unnamed|named|held\n", stderr);
        return 2;
    }
    const std::string road = argv[2];
    if (road == "named" && !SystemFaults::NoUnnamedFiles()) return 3;
    TReplacementSession session(road == "held" ? TReplacementSession::TFlushes::Held
                                               : TReplacementSession::TFlushes::Each);
    const bool replaced = session.Replace(argv[1], std::string(1728, 'n')).Done();
    return replaced && session.Settle().Done() ? 0 : 1;
}
