// Converts a picture for a 128 x 64 panel scanned from the top (turn 0) into a $readmemh file,
// judging ink by brightness, then reads the file back and prints the frame.
//
//   picture_to_mem PICTURE OUTPUT.mem
#include <oledcoe/oledcoe.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PICTURE OUTPUT.mem\n", argv[0]);
        return 2;
    }
    try {
        oledcoe::Panel panel;
        panel.height = 64;
        panel.turn = 0;
        oledcoe::InkOptions ink;
        ink.threshold = 128;
        const auto warn = [](const oledcoe::Warning& warning) {
            std::fprintf(stderr, "warning %d (%ld pixels)\n", static_cast<int>(warning.kind),
                         warning.count);
        };
        const auto frames = oledcoe::ReadPicture(argv[1], panel, ink, false, warn);
        const auto bytes = oledcoe::Pack(frames.front(), panel);
        oledcoe::WriteMemoryFile(argv[2], bytes, panel);

        const auto back = oledcoe::Unpack(oledcoe::ReadMemoryFile(argv[2]), panel);
        for (int y = 0; y < back.height; y += 2) {
            for (int x = 0; x < back.width; ++x)
                std::fputs(back.At(x, y) ? (back.At(x, y + 1) ? "█" : "▀")
                                         : (back.At(x, y + 1) ? "▄" : " "),
                           stdout);
            std::fputs("\n", stdout);
        }
    } catch (const oledcoe::Error& error) {
        std::fprintf(stderr, "%s: %s (%s)\n", argv[1], error.what(), error.Reason().c_str());
        return 1;
    }
    return 0;
}
