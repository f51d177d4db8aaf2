// The module's face to JavaScript: one call with the argument words, its result as a plain
// object (oledcoe.mjs makes the public API of it).
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstring>

#include "web/Engine.h"

namespace {

using emscripten::val;

// The typed view looks straight into the module's heap, so what is handed out has to be a copy: it
// outlives the string, which may be a temporary, and later heap growth.
val Bytes(const std::string& bytes) {
    return val::global("Uint8Array")
        .new_(emscripten::typed_memory_view(bytes.size(),
                                            reinterpret_cast<const std::uint8_t*>(bytes.data())))
        .call<val>("slice");
}

val Frame(const oledcoe::InkGrid& grid) {
    val frame = val::object();
    frame.set("width", grid.width);
    frame.set("height", grid.height);
    frame.set("lit", Bytes(std::string(grid.ink.begin(), grid.ink.end())));
    return frame;
}

std::string CatalogueFolder() { return "/locale"; }

val Run(val words) {
    // The static's initializer runs on the first call only, so the catalogue folder is set before
    // any words run; the comma expression just gives it a value to hold.
    static const bool ready = (SetUpWebEngine(CatalogueFolder), true);
    (void)ready;
    // Refusals arrive as values with a freshly reset command, so the fields below are set either
    // way.
    const TWebResult result = RunWords(emscripten::vecFromJSArray<std::string>(words));
    const oledcoe::CommandResult& command = result.command;
    val out = val::object();
    out.set("ok", result.ok);
    out.set("bytes", Bytes(command.output));
    out.set("name", command.name);
    // Without a palette name the key is left out, and JavaScript reads undefined.
    if (!command.paletteName.empty()) {
        // An indexed memory's colours, a second file beside it.
        val palette = val::object();
        palette.set("bytes", Bytes(command.paletteOutput));
        palette.set("name", command.paletteName);
        out.set("palette", palette);
    }
    out.set("memory", Bytes(std::string(command.memory.begin(), command.memory.end())));
    val warnings = val::array();
    for (const std::string& warning : command.warnings) warnings.call<void>("push", warning);
    out.set("warnings", warnings);
    val frames = val::array();
    for (const oledcoe::InkGrid& frame : command.frames) frames.call<void>("push", Frame(frame));
    out.set("frames", frames);
    const oledcoe::RgbPicture& sheet = command.preview;
    if (!sheet.rgb.empty()) {
        // RGBA, as a canvas takes it.
        std::string rgba(sheet.rgb.size() / 3 * 4, '\xff');
        // Alpha keeps the 0xff fill, since only three of every four bytes are written. Two pixels
        // are 6 bytes in and 6 / 3 * 4 = 8 out, copied to offsets 0 and 4, with bytes 3 and 7 left
        // opaque. This relies on rgb holding whole triples.
        for (std::size_t i = 0, j = 0; i < sheet.rgb.size(); i += 3, j += 4)
            std::memcpy(&rgba[j], &sheet.rgb[i], 3);
        val preview = val::object();
        preview.set("width", sheet.width);
        preview.set("height", sheet.height);
        preview.set("rgba", Bytes(rgba));
        out.set("preview", preview);
    }
    out.set("errorId", result.errorId);
    out.set("usage", result.usage);
    out.set("message", result.message);
    out.set("line", result.line);
    return out;
}

val Words() {
    val lists = val::object();
    // Keyed by option, so a repeated option would replace the earlier list.
    for (const auto& [option, words] : OptionWordLists()) {
        val list = val::array();
        for (const std::string& word : words) list.call<void>("push", word);
        lists.set(option, list);
    }
    return lists;
}

}  // namespace

// JavaScript finds the functions under the quoted names; changing one breaks its callers.
EMSCRIPTEN_BINDINGS(oledcoe) {
    emscripten::function("run", &Run);
    emscripten::function("optionWords", &Words);
}
