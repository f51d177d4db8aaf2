// A batch of conversions done two ways, for bench/cli/run.sh to time side by side:
//   bench_cli_batch_modes one-process|workers PICTURE...
// one-process: every picture in this process, the files' flushes held for 32 pictures at a time
// and their paths printed once those are settled. workers: the batch on eight worker processes,
// as oled2coe runs it. Each picture becomes the window's COE file beside it.
#include <malloc.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli/Batch.h"
#include "oledcoe/files.h"
#include "oledcoe/oledcoe.h"

namespace {

constexpr std::size_t kHeld = 32;

std::string CoeText(const std::string& picture) {
    const oledcoe::Panel panel;
    const auto frames = oledcoe::ReadPicture(picture, panel);
    return oledcoe::MemoryText(oledcoe::Format::Coe, oledcoe::Pack(frames.front(), panel), panel);
}

std::string OutputOf(const std::string& picture) {
    return picture.substr(0, picture.rfind('.')) + ".coe";
}

int OneProcess(const std::vector<std::string>& pictures) {
    oledcoe::WriterSession session(oledcoe::WriterSession::Flushes::Held);
    std::string printed;
    bool allDone = true;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        session.Write(OutputOf(pictures[i]), CoeText(pictures[i]));
        printed += OutputOf(pictures[i]) + "\n";
        if ((i + 1) % kHeld == 0 || i + 1 == pictures.size()) {
            allDone &= session.Settle().Done();
            std::fputs(printed.c_str(), stdout);
            printed.clear();
        }
    }
    return allDone ? 0 : 1;
}

int Workers(const std::vector<std::string>& pictures) {
    const bool allDone =
        RunInOrder(pictures.size(), 8, [&](std::size_t i, oledcoe::WriterSession& session) {
            session.Write(OutputOf(pictures[i]), CoeText(pictures[i]));
            EmitOut(OutputOf(pictures[i]) + "\n");
            return true;
        });
    return allDone ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 ||
        (std::strcmp(argv[1], "one-process") != 0 && std::strcmp(argv[1], "workers") != 0)) {
        std::fputs("usage: bench_cli_batch_modes one-process|workers PICTURE...\n", stderr);
        return 2;
    }
    // As oled2coe does: freed buffers kept for the next picture.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    const std::vector<std::string> pictures(argv + 2, argv + argc);
    try {
        return std::strcmp(argv[1], "workers") == 0 ? Workers(pictures) : OneProcess(pictures);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_cli_batch_modes: %s\n", error.what());
        return 1;
    }
}
