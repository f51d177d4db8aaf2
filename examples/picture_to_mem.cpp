// Converts a picture for a 128 x 64 panel scanned from the top (turn 0) into a $readmemh file,
// judging ink by brightness, then reads the file back and prints the frame.
//
//   picture_to_mem PICTURE OUTPUT.mem
#include <oledcoe/oledcoe.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PICTURE OUTPUT.mem (oledcoe %s)\n", argv[0],
                     OLEDCOE_VERSION_STRING);
        return 2;
    }
    try {
        oledcoe::Options options;
        options.panel.height = 64;
        options.panel.turn = 0;
        options.ink.threshold = 128;
        options.format = oledcoe::Format::Mem;
        const oledcoe::Result result = oledcoe::Convert(oledcoe::Source::File(argv[1]), options);
        for (const oledcoe::Warning& warning : result.warnings)
            std::fprintf(stderr, "%s\n", warning.text.c_str());
        oledcoe::WriteMemoryFile(argv[2], result.memory, options.panel, result.frames,
                                 options.format);

        const oledcoe::InkGrid back =
            oledcoe::Unpack(oledcoe::ReadMemoryFile(argv[2]), options.panel);
        for (int y = 0; y < back.height; y += 2) {
            for (int x = 0; x < back.width; ++x)
                std::fputs(back.At(x, y) ? (back.At(x, y + 1) ? "█" : "▀")
                                         : (back.At(x, y + 1) ? "▄" : " "),
                           stdout);
            std::fputs("\n", stdout);
        }
    } catch (const oledcoe::Error& error) {
        std::fprintf(stderr, "%s: %s (%s, %s)\n", argv[1], error.what(), error.Reason().c_str(),
                     oledcoe::ErrorName(error.Code()));
        return 1;
    }
    return 0;
}
