#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/Exception.h"
#include "core/MonoFrame.h"
#include "core/PathRule.h"

// The COE text of a memory of any depth: a radix line, a vector line, then eight two-digit hex
// values a line, CR LF line ends, ';' after the last value.
std::string CoeText(std::span<const std::uint8_t> bytes);

// The COE memory-initialisation file of a frame's band bytes: CoeText of its 512 values, 64 lines
// of eight, 1728 bytes in all.
class TCoeWriter {
public:
    static constexpr std::size_t kFileSize = 1728;

    // The source path with its last extension replaced by ".coe" (appended if it has none).
    static std::string OutputPathFor(std::string_view sourcePath, const TPathRule& rule = {});

    // The file's exact bytes.
    static std::string Text(const TBandBytes& bytes);

    // Replaces the file at `outputPath` by a complete, flushed new one (see ReplaceFile), or
    // leaves it as it was and throws: EFCreateError when the file can't be created (a read-only
    // file, root included; a folder; a missing or unwritable folder; a dangling or looping link),
    // EWriteError when writing, flushing or replacing fails.
    static void Write(const std::string& outputPath, const TBandBytes& bytes);
};
