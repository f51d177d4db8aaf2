// Reads a picture from standard input, its kind told by its bytes, and prints it as an Arduino C
// header for a 128 x 64 panel scanned from the top (turn 0), the array called NAME:
//
//   header_from_stdin NAME < logo.png > logo.h
#include <oledcoe/oledcoe.h>

#include <cstddef>
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s NAME < PICTURE > NAME.h\n", argv[0]);
        return 2;
    }
    std::vector<std::byte> picture;
    std::byte buffer[65536];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0;)
        picture.insert(picture.end(), buffer, buffer + got);
    try {
        oledcoe::Options options;
        options.panel.height = 64;
        options.panel.turn = 0;
        options.ink.threshold = 128;
        options.format = oledcoe::Format::C;
        options.cStyle = oledcoe::CStyle::Arduino;
        options.name = argv[1];
        const oledcoe::Result result =
            oledcoe::Convert(oledcoe::Source::Bytes(picture, "standard input"), options);
        for (const oledcoe::Warning& warning : result.warnings)
            std::fprintf(stderr, "%s\n", warning.text.c_str());
        std::fwrite(result.file.data(), 1, result.file.size(), stdout);
    } catch (const oledcoe::Error& error) {
        std::fprintf(stderr, "%s (%s)\n", error.what(), error.Reason().c_str());
        return 1;
    }
    return 0;
}
