/*
 * Picks where a picture's memory file goes, refusing an output that is the picture itself, and
 * reads a memory file back from a path or standard input.
 */
#include "cli/MemoryFiles.h"

#include <cstdio>
#include <memory>

#include "cli/Localisation.h"
#include "core/Exception.h"
#include "core/PathRule.h"
#include "core/convert/Arguments.h"
#include "core/convert/MemoryFile.h"
#include "core/memory/CoeWriter.h"
#include "platform/files/Files.h"

namespace {

bool SameFile(const std::string& first, const std::string& second) {
    // Two paths without an identity would compare equal as empty optionals; testing a first makes
    // them count as different files.
    const std::optional<TFileIdentity> a = IdentityOf(first);
    return a && a == IdentityOf(second);
}

}  // namespace

std::string OutputPathOf(const std::string& picturePath, const std::optional<std::string>& output,
                         TFormat format) {
    if (!output) {
        if (format == TFormat::Coe) return TCoeWriter::OutputPathFor(picturePath);
        return ChangeFileExt(picturePath, ExtensionOf(format));
    }
    // Reached only with a given output; a derived path has already been returned above.
    if (SameFile(picturePath, *output)) {
        throw EFCreateError(
            FormatMessage(Tr("the output %s is the picture itself; it is left as it is"), *output));
    }
    return *output;
}

std::string ReadMemoryFile(const std::string& path) {
    return path == kStandardStream ? ReadMemoryFileText(stdin) : ReadMemoryFileText(path);
}
