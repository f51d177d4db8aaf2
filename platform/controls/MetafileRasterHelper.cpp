// The drawing behind RasteriseMetafile: a program of its own, started for each picture drawn, so
// that Qt and the shared C++ run time it needs never enter a process that has its own run time
// built in (oled2coe), and a program that converts bitmaps never loads Qt. It reads the file again
// from the request (the caller has already read it well) and draws it with the window's painter.
// Qt's own messages are dropped: its standard streams are the null device, and its log is not
// written at all.

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "platform/controls/MetafilePaintCost.h"
#include "platform/controls/MetafilePainter.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/MetaDisplayList.h"
#include "platform/graphics/metafile/MetafileReaders.h"
#include "platform/graphics/metafile/RasterRequest.h"

namespace {

// Beyond the reader's largest picture nothing is asked for.
constexpr std::int64_t kLargestSide = 16384;
constexpr std::uint64_t kLargestFile = std::uint64_t{1} << 30;
// Processor time for one picture, start-up included: a file whose drawing outruns the paint cost's
// estimate still ends here.
constexpr rlim_t kProcessorSeconds = 1;

bool ReadAll(void* data, std::size_t size) {
    auto* at = static_cast<std::uint8_t*>(data);
    while (size > 0) {
        const ssize_t done = ::read(kRasterHelperSocket, at, size);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return false;
        at += done;
        size -= static_cast<std::size_t>(done);
    }
    return true;
}

bool WriteAll(const void* data, std::size_t size) {
    const auto* at = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        const ssize_t done = ::write(kRasterHelperSocket, at, size);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return false;
        at += done;
        size -= static_cast<std::size_t>(done);
    }
    return true;
}

int Reply(OledRasterStatus status, const QImage* drawn = nullptr) {
    OledRasterReply reply{kRasterProtocolMagic, static_cast<std::uint32_t>(status), 0, 0};
    if (!drawn) return WriteAll(&reply, sizeof reply) ? 0 : 1;
    const QImage image = drawn->convertToFormat(QImage::Format_ARGB32);
    if (image.isNull()) return Reply(kRasterNoMemory);
    reply.width = image.width();
    reply.height = image.height();
    if (!WriteAll(&reply, sizeof reply)) return 1;
    for (int y = 0; y < image.height(); ++y)
        if (!WriteAll(image.constScanLine(y), static_cast<std::size_t>(image.width()) * 4))
            return 1;
    return 0;
}

bool Sensible(const OledRasterRequest& request) {
    return request.magic == kRasterProtocolMagic && request.width > 0 && request.height > 0 &&
           request.width <= kLargestSide && request.height <= kLargestSide &&
           request.fileBytes <= kLargestFile && std::isfinite(request.originX) &&
           std::isfinite(request.originY) && request.scaleX > 0 && request.scaleY > 0 &&
           std::isfinite(request.scaleX) && std::isfinite(request.scaleY);
}

void DropMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

// The offscreen platform needs no display.
void MakeApplication() {
    static int argc = 3;
    static char name[] = "oledcoe", option[] = "-platform", platform[] = "offscreen";
    static char* argv[] = {name, option, platform, nullptr};
    new QGuiApplication(argc, argv);  // lives as long as the process
}

int Draw(const OledRasterRequest& request, const TMetaDisplayList& list) {
    QImage image(request.width, request.height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return Reply(kRasterNoMemory);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(request.scaleX, request.scaleY);
    painter.translate(-request.originX, -request.originY);
    if (!DrawDisplayList(painter, list, QGuiApplication::font(), kConversionPaintBudget))
        return Reply(kRasterTooMuchWork);
    painter.end();
    return Reply(kRasterDrawn, &image);
}

}  // namespace

int main() {
    const rlimit processor{kProcessorSeconds, kProcessorSeconds + 1};
    ::setrlimit(RLIMIT_CPU, &processor);
    qInstallMessageHandler(DropMessage);
    OledRasterRequest request{};
    if (!ReadAll(&request, sizeof request)) return 1;
    if (!Sensible(request)) return Reply(kRasterBadRequest);
    try {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(request.fileBytes));
        if (!ReadAll(bytes.data(), bytes.size())) return 1;
        TMetaDisplayList list;
        try {
            list = metafile::ReadMetafile(bytes, metafile::kConversionListBytes);
        } catch (const std::bad_alloc&) {
            throw;
        } catch (...) {
            return Reply(kRasterBadFile);
        }
        bytes = {};
        MakeApplication();
        return Draw(request, list);
    } catch (const std::bad_alloc&) {
        return Reply(kRasterNoMemory);
    }
}
