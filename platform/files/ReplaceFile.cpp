/*
 * Runs a replacement through a session and turns a failed outcome into an exception.
 */
#include "platform/files/ReplaceFile.h"

#include <cstring>

#include "core/Exception.h"
#include "platform/files/FileReplacement.h"

void ReplaceFile(TReplacementSession& session, const std::string& path, std::string_view contents) {
    const TReplaceResult result = session.Replace(path, contents);
    const std::string reason = result.error ? SystemErrorText(result.error) : "";
    switch (result.outcome) {
        case TReplaceOutcome::Done:
            // From a held session this means written but not yet in place; Settle() reports later
            // failures.
            return;
        case TReplaceOutcome::CannotCreate:
            ThrowFCreateError(path, reason);
        case TReplaceOutcome::CannotWrite:
            ThrowWriteError(path, reason);
    }
}

void ReplaceFile(const std::string& path, std::string_view contents) {
    // A default session flushes each file, so nothing is still held when it ends.
    TReplacementSession session;
    ReplaceFile(session, path, contents);
}
