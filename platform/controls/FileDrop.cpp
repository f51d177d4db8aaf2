/*
 * Reduces a drag's URI list to one local path, giving up at the first failed check, and separately
 * settles the drop action as a copy.
 */
#include "platform/controls/FileDrop.h"

#include <filesystem>
#include <system_error>

#include <QByteArrayList>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace {

constexpr const char* kUriListType = "text/uri-list";

// A URI list is one URI to a line; lines starting with # are comments.
QByteArrayList UrisOf(const QByteArray& list) {
    QByteArrayList uris;
    for (QByteArray line : list.split('\n')) {
        // Splitting at the line feed leaves the carriage return of a CRLF ending, which trimming
        // removes.
        line = line.trimmed();
        if (!line.isEmpty() && !line.startsWith('#')) uris.push_back(line);
    }
    return uris;
}

}  // namespace

std::optional<std::string> DroppedFile(const QMimeData& data) {
    if (!data.hasFormat(kUriListType)) return std::nullopt;
    const QByteArrayList uris = UrisOf(data.data(kUriListType));
    if (uris.size() != 1) return std::nullopt;
    const QUrl url = QUrl::fromEncoded(uris.front(), QUrl::StrictMode);
    if (!url.isValid() || !url.isLocalFile()) return std::nullopt;
    if (!url.host().isEmpty() && url.host() != "localhost") return std::nullopt;
    // Percent-decoding straight to bytes passes through no character decoding: %E9 becomes the
    // single byte E9.
    const QByteArray bytes =
        QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    if (bytes.isEmpty()) return std::nullopt;
    std::string path(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    std::error_code error;
    // With the error code a failed lookup doesn't throw; it counts as no folder, so a missing
    // file's path is still returned.
    if (std::filesystem::is_directory(path, error)) return std::nullopt;
    return path;
}

bool AcceptAsCopy(QDropEvent& event) {
    if (!(event.possibleActions() & Qt::CopyAction)) {
        event.ignore();
        return false;
    }
    event.setDropAction(Qt::CopyAction);
    event.accept();
    return true;
}
