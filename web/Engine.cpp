// The one place the browser module meets the engine: oled2coe's argument words in, the file it
// would write (or the text it would print) out, its warnings and refusals as values, all through
// the library's public API. Pictures and fonts are files in the module's own file system, named
// as the user's files are, so the output name and every message come out as the command line's.
#include "web/Engine.h"

#include <exception>
#include <string_view>

#include "oledcoe/words.h"

void SetUpWebEngine(std::string (*catalogueFolder)()) { oledcoe::UseLocale(catalogueFolder); }

std::vector<std::pair<std::string, std::vector<std::string>>> OptionWordLists() {
    return oledcoe::OptionWordLists();
}

TWebResult RunWords(const std::vector<std::string>& words) {
    TWebResult result;
    try {
        const std::vector<std::string_view> views(words.begin(), words.end());
        result.command = oledcoe::RunCommand(views);
        result.ok = true;
    } catch (const oledcoe::CommandError& error) {
        result = {};
        result.usage = error.Code() == oledcoe::ErrorCode::Usage;
        result.errorId = error.Id();
        result.message = error.what();
        result.line = error.Line();
    } catch (const std::exception& error) {
        result = {};
        result.message = error.what();
    }
    return result;
}
