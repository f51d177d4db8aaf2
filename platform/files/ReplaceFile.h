#pragma once

#include <string>
#include <string_view>

class TReplacementSession;

// Replaces the file at `path` by a complete new one holding `contents`, or leaves it as it was and
// throws, exactly as TCoeWriter::Write does for a COE file (it is the same replacement):
// EFCreateError when the file can't be created, EWriteError when writing, flushing or renaming
// fails. The reason is the system's.
void ReplaceFile(const std::string& path, std::string_view contents);

// The same within a session (see platform/files/FileReplacement.h): a held session throws only for
// what fails before the file is written.
void ReplaceFile(TReplacementSession& session, const std::string& path, std::string_view contents);
