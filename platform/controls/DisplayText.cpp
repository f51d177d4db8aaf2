/*
 * Converts between a path's bytes and Qt strings through QFile's file-name coding; the display
 * text is that decoded string as UTF-8.
 */
#include "platform/controls/DisplayText.h"

#include <QFile>

QString DecodePath(std::string_view bytes) {
    return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::string EncodePath(const QString& path) { return QFile::encodeName(path).toStdString(); }

std::string DisplayText(std::string_view pathBytes) { return DecodePath(pathBytes).toStdString(); }
