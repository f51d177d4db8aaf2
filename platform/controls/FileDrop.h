#pragma once

#include <optional>
#include <string>

class QDropEvent;
class QMimeData;

// The path bytes of the one file a drag carries; none when it carries several, a folder, a file
// on another host or no file at all. The path comes from the URI list's own bytes, so a name that
// is not UTF-8 still names its file.
std::optional<std::string> DroppedFile(const QMimeData& data);

// Takes a drag (its entry, its moves and its drop) as a copy, whatever action the source
// proposes: a source that honours a move deletes the file once the drop is done. False, and the
// drag refused, when the source offers no copy.
bool AcceptAsCopy(QDropEvent& event);
