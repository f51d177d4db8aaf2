#pragma once

#include <string>
#include <string_view>

#include <QString>

// Paths are the system's bytes; a window shows them decoded the way Qt decodes file names, with a
// replacement character for every byte sequence that doesn't decode. The bytes themselves are
// never changed, so files are still opened by them.
QString DecodePath(std::string_view bytes);
std::string EncodePath(const QString& path);

// The UTF-8 text a window shows for path bytes.
std::string DisplayText(std::string_view pathBytes);
