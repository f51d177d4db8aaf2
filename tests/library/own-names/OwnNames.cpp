// A program of someone else's. It defines functions and a class under the names and signatures
// of the library's insides, each doing something else. With either library it links (no
// duplicate definition), its names stay its own, and the library's own calls still reach the
// library's code: the conversion writes the file, and its failures arrive as oledcoe::Error.
//
//   own_names PICTURE OUTPUT.mem    (the example's panel: 128 x 64 from the top, threshold 128)
#include <oledcoe/oledcoe.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>

// The library writes its files through a WriteAll of this signature; ours would lose them.
bool WriteAll(int, std::string_view) { return false; }

std::string FormatMessage(std::string_view pattern, std::string_view) {
    return "ours: " + std::string(pattern);
}

// Inline throughout, as the library's own class of this name is: its constructor, virtual table
// and type information are COMDAT groups of the very same names.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& text) : std::runtime_error(FormatMessage(text, {})) {}
};

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    // The header it was built against and the library it runs with are the same version.
    if (std::string(oledcoe::Version()) != OLEDCOE_VERSION_STRING) return 9;
    if (WriteAll(1, "x")) return 10;
    try {
        throw Exception("x");
    } catch (const Exception& ours) {
        if (std::string(ours.what()) != "ours: x") {
            std::fprintf(stderr, "our Exception says '%s'\n", ours.what());
            return 11;
        }
    }
    try {
        oledcoe::Panel panel;
        panel.height = 64;
        panel.turn = 0;
        oledcoe::InkOptions ink;
        ink.threshold = 128;
        const auto frames = oledcoe::ReadPicture(argv[1], panel, ink);
        oledcoe::WriteMemoryFile(argv[2], oledcoe::Pack(frames.front(), panel), panel);
    } catch (const oledcoe::Error& error) {
        std::fprintf(stderr, "%s (%s)\n", error.what(), error.Reason().c_str());
        return 12;
    }
    try {
        oledcoe::ReadPicture(std::string(argv[1]) + ".missing.bmp", oledcoe::Panel{});
        return 13;
    } catch (const oledcoe::Error&) {
    } catch (const Exception& ours) {
        std::fprintf(stderr, "the library's failure came as our Exception: %s\n", ours.what());
        return 14;
    }
    return 0;
}
