// The module's face to JavaScript: one call with the argument words, its result as a plain
// object (oledcoe.mjs makes the public API of it).
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstring>

#include "web/Engine.h"

namespace {

using emscripten::val;

val Bytes(const std::string& bytes) {
    return val::global("Uint8Array")
        .new_(emscripten::typed_memory_view(bytes.size(),
                                            reinterpret_cast<const std::uint8_t*>(bytes.data())))
        .call<val>("slice");
}

val Frame(const TInkGrid& grid) {
    std::string lit(static_cast<std::size_t>(grid.Width()) * grid.Height(), '\0');
    for (int y = 0; y < grid.Height(); ++y)
        for (int x = 0; x < grid.Width(); ++x)
            lit[static_cast<std::size_t>(y) * grid.Width() + x] = grid.At(x, y) ? 1 : 0;
    val frame = val::object();
    frame.set("width", grid.Width());
    frame.set("height", grid.Height());
    frame.set("lit", Bytes(lit));
    return frame;
}

val Run(val words) {
    static const bool ready = (SetUpWebEngine(), true);
    (void)ready;
    const TWebResult result = RunWords(emscripten::vecFromJSArray<std::string>(words));
    val out = val::object();
    out.set("ok", result.ok);
    out.set("bytes", Bytes(result.output));
    out.set("name", result.name);
    out.set("memory", Bytes(std::string(result.memory.begin(), result.memory.end())));
    val warnings = val::array();
    for (const std::string& warning : result.warnings) warnings.call<void>("push", warning);
    out.set("warnings", warnings);
    val frames = val::array();
    for (const TInkGrid& frame : result.frames) frames.call<void>("push", Frame(frame));
    out.set("frames", frames);
    if (!result.sheet.empty()) {
        // RGBA, as a canvas takes it.
        std::string rgba(result.sheet.size() / 3 * 4, '\xff');
        for (std::size_t i = 0, j = 0; i < result.sheet.size(); i += 3, j += 4)
            std::memcpy(&rgba[j], &result.sheet[i], 3);
        val preview = val::object();
        preview.set("width", result.sheetWidth);
        preview.set("height", result.sheetHeight);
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
    for (const auto& [option, words] : OptionWordLists()) {
        val list = val::array();
        for (const std::string& word : words) list.call<void>("push", word);
        lists.set(option, list);
    }
    return lists;
}

}  // namespace

EMSCRIPTEN_BINDINGS(oledcoe) {
    emscripten::function("run", &Run);
    emscripten::function("optionWords", &Words);
}
