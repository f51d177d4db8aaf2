#include "platform/process/Process.h"

#include <iconv.h>
#include <langinfo.h>
#include <libintl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <clocale>
#include <cstdlib>
#include <cstring>

#include "core/CodePage.h"

void KeepFreedMemory() {
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
}

unsigned ProcessorCount() {
    const long processors = sysconf(_SC_NPROCESSORS_ONLN);
    return processors < 1 ? 1u : static_cast<unsigned>(processors);
}

void* AllocateLargeBlock(std::size_t bytes, std::size_t alignment) {
    const std::size_t rounded = (bytes + alignment - 1) / alignment * alignment;
    void* block = std::aligned_alloc(alignment, rounded);
    if (block) ::madvise(block, rounded, MADV_HUGEPAGE);  // only a hint: the block works without
    return block;
}

void FreeLargeBlock(void* block) noexcept { std::free(block); }

std::string ProgramFolder() {
    std::array<char, 4096> path{};
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
    if (length <= 0) return {};
    const std::string program(path.data(), static_cast<std::size_t>(length));
    const auto slash = program.rfind('/');
    return slash == std::string::npos ? std::string() : program.substr(0, slash + 1);
}

namespace {

const char* Environment(const char* variable) {
    const char* value = std::getenv(variable);
    return value ? value : "";
}

// True when the environment gives the category the C locale ("C", "POSIX", "C.UTF-8"...), whose
// messages are the program's own English texts, as the process starts with them.
bool PlainlyC(const char* category) {
    const std::string_view name = LocaleNameFromEnvironment(category);
    return name == "C" || name == "POSIX" || name.starts_with("C.");
}

}  // namespace

std::optional<std::string> StartCatalogue(const char* domain, std::string (*folder)()) {
    // Only what the program's texts depend on: the language of the messages (ours and the
    // system's reasons) and their character set. Every further category costs a start-up the
    // reading of its locale file, and a C locale by any name needs none.
    if (PlainlyC("LC_CTYPE") && PlainlyC("LC_MESSAGES") && !*Environment("LANGUAGE")) {
        // The process keeps the C locale it starts in, under which gettext consults no
        // catalogue: the texts are our own English ones in UTF-8, so neither the catalogue's
        // folder (a read of /proc) nor a character set is worth finding out.
        return std::nullopt;
    }
    std::setlocale(LC_CTYPE, "");
    std::setlocale(LC_MESSAGES, "");
    bindtextdomain(domain, folder().c_str());
    // UTF-8 and the C locale's ASCII keep the texts' own UTF-8; any other set gets the
    // translations converted.
    const char* codeset = nl_langinfo(CODESET);
    const std::string name = codeset ? codeset : "";
    if (name.empty() || name == "UTF-8" || name == "ANSI_X3.4-1968") {
        bind_textdomain_codeset(domain, "UTF-8");
        return std::string();
    }
    bind_textdomain_codeset(domain, codeset);
    return name;
}

const char* CatalogueText(const char* domain, const char* text) { return dgettext(domain, text); }

const char* CataloguePlural(const char* domain, const char* singular, const char* plural,
                            unsigned long count) {
    return dngettext(domain, singular, plural, count);
}

std::optional<std::string> InCharacterSet(const std::string& characterSet, std::string_view utf8) {
    const iconv_t conversion = ::iconv_open(characterSet.c_str(), "UTF-8");
    if (conversion == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string from(utf8), to(utf8.size() * 4 + 8, '\0');
    char* in = from.data();
    char* out = to.data();
    std::size_t inLeft = from.size(), outLeft = to.size();
    const bool whole =
        ::iconv(conversion, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1) &&
        ::iconv(conversion, nullptr, nullptr, &out, &outLeft) != static_cast<std::size_t>(-1);
    ::iconv_close(conversion);
    if (!whole) return std::nullopt;
    to.resize(to.size() - outLeft);
    return to;
}

bool StandardOutputTakesTrueColour() {
    const char* colours = std::getenv("COLORTERM");
    const char* none = std::getenv("NO_COLOR");
    if (!colours || (none && *none) || !isatty(STDOUT_FILENO)) return false;
    return std::strcmp(colours, "truecolor") == 0 || std::strcmp(colours, "24bit") == 0;
}
