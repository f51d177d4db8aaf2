#pragma once

#include <optional>
#include <string>

class QMimeData;

// The path bytes of the one file a drag carries; none when it carries several, a folder, a file
// on another host or no file at all. The path comes from the URI list's own bytes, so a name that
// is not UTF-8 still names its file.
std::optional<std::string> DroppedFile(const QMimeData& data);
