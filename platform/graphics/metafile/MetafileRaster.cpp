// RasteriseMetafile reads the file here, for its size and for the reader's own refusals, and has
// it drawn by a helper program. The helper links Qt, and with it the shared C++ run time, while
// oled2coe carries its own run time built in for a fast start: two run times must never share a
// process, and a program converting bitmaps should never pay for loading Qt. Only plain C data
// (RasterRequest.h) crosses between them.

#include "platform/graphics/MetafileRaster.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "core/Exception.h"
#include "platform/graphics/ByteSource.h"
#include "platform/graphics/ImageSink.h"
#include "platform/graphics/MetaDisplayList.h"
#include "platform/graphics/PictureLimits.h"
#include "platform/graphics/metafile/MetafileReaders.h"
#include "platform/graphics/metafile/RasterRequest.h"

extern char** environ;

namespace {

// The fitted picture is drawn up to this many times the size it takes in the panel each way,
// within this many pixels: enough for the panel's area averaging to smooth its edges.
constexpr std::int64_t kFitOversample = 4;
constexpr std::int64_t kFitPixels = std::int64_t{1} << 20;
// The helper limits its own processor time; this only ends one that hangs without using it.
constexpr auto kHelperDeadline = std::chrono::seconds(5);

constexpr char kHelperName[] = "oledcoe-metafile-raster";

std::vector<std::filesystem::path> HelperCandidates() {
    namespace fs = std::filesystem;
    std::vector<fs::path> candidates;
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (!error) {
        candidates.push_back(program.parent_path() / ".." / OLED_INSTALL_LIBDIR / "oledcoe" /
                             kHelperName);
    }
    candidates.emplace_back(fs::path(OLED_INSTALL_FULL_LIBDIR) / "oledcoe" / kHelperName);
    if (const std::string built = OLED_RASTER_HELPER_BUILT; !built.empty()) {
        candidates.emplace_back(built);
    }
    return candidates;
}

[[noreturn]] void Refuse(const std::string& reason) {
    ThrowInvalidGraphic(TMessage::BadMetafile, reason);
}

// What to ask the helper for, and where its image lies in the picture.
struct TPlan {
    OledRasterRequest request{};
    TMetafileRaster raster;
};

TPlan RegionPlan(const TMetafileTarget& target, int pictureWidth, int pictureHeight) {
    TPlan plan;
    const std::int64_t left = std::clamp<std::int64_t>(target.left, 0, pictureWidth);
    const std::int64_t top = std::clamp<std::int64_t>(target.top, 0, pictureHeight);
    const std::int64_t right =
        std::clamp<std::int64_t>(target.left + std::max(0, target.width), left, pictureWidth);
    const std::int64_t bottom =
        std::clamp<std::int64_t>(target.top + std::max(0, target.height), top, pictureHeight);
    plan.raster.left = left;
    plan.raster.top = top;
    plan.request.width = static_cast<std::int32_t>(right - left);
    plan.request.height = static_cast<std::int32_t>(bottom - top);
    plan.request.originX = static_cast<double>(left);
    plan.request.originY = static_cast<double>(top);
    plan.request.scaleX = plan.request.scaleY = 1;
    return plan;
}

// The size the panel's area averaging gives a picture larger than the panel: the side that
// limits the scale fills the panel, the other keeps the ratio.
std::pair<std::int64_t, std::int64_t> FittedSize(std::int64_t w, std::int64_t h,
                                                 std::int64_t panelW, std::int64_t panelH) {
    if (panelW * h <= panelH * w)
        return {panelW, std::max<std::int64_t>(1, (h * panelW + w / 2) / w)};
    return {std::max<std::int64_t>(1, (w * panelH + h / 2) / h), panelH};
}

TPlan FitPlan(const TMetafileTarget& target, int pictureWidth, int pictureHeight) {
    const std::int64_t panelW = std::max(1, target.width), panelH = std::max(1, target.height);
    if (pictureWidth <= panelW && pictureHeight <= panelH) {
        return RegionPlan(TMetafileTarget::Region(0, 0, pictureWidth, pictureHeight), pictureWidth,
                          pictureHeight);
    }
    const auto [fittedW, fittedH] = FittedSize(pictureWidth, pictureHeight, panelW, panelH);
    std::int64_t times = std::max<std::int64_t>(
        1, std::min({kFitOversample, pictureWidth / fittedW, pictureHeight / fittedH}));
    while (times > 1 && times * fittedW * times * fittedH > kFitPixels) --times;
    TPlan plan;
    plan.request.width = static_cast<std::int32_t>(times * fittedW);
    plan.request.height = static_cast<std::int32_t>(times * fittedH);
    plan.request.scaleX = static_cast<double>(plan.request.width) / pictureWidth;
    plan.request.scaleY = static_cast<double>(plan.request.height) / pictureHeight;
    return plan;
}

// Sends or receives the whole buffer before the deadline; false when the helper went away or
// took too long.
template <typename TTransfer>
bool TransferAll(int socket, short events, std::uint8_t* data, std::size_t size,
                 std::chrono::steady_clock::time_point deadline, TTransfer transfer) {
    while (size > 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd waiting{socket, events, 0};
        const int ready = ::poll(&waiting, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        const ssize_t done = transfer(socket, data, size);
        if (done < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (done <= 0) return false;
        data += done;
        size -= static_cast<std::size_t>(done);
    }
    return true;
}

bool SendAll(int socket, const void* data, std::size_t size,
             std::chrono::steady_clock::time_point deadline) {
    return TransferAll(
        socket, POLLOUT, const_cast<std::uint8_t*>(static_cast<const std::uint8_t*>(data)), size,
        deadline,
        [](int s, std::uint8_t* d, std::size_t n) { return ::send(s, d, n, MSG_NOSIGNAL); });
}

bool ReceiveAll(int socket, void* data, std::size_t size,
                std::chrono::steady_clock::time_point deadline) {
    return TransferAll(socket, POLLIN, static_cast<std::uint8_t*>(data), size, deadline,
                       [](int s, std::uint8_t* d, std::size_t n) { return ::recv(s, d, n, 0); });
}

class THelper {
public:
    // Starts the first helper found; false when none is installed or built.
    bool Start() {
        int sockets[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) return false;
        socket_ = sockets[0];
        // A program started with its standard streams closed gets the socket among them; the
        // helper's end must not be one that the null device replaces.
        if (sockets[1] <= 2) {
            const int moved = ::fcntl(sockets[1], F_DUPFD_CLOEXEC, 3);
            ::close(sockets[1]);
            if (moved < 0) return false;
            sockets[1] = moved;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Nothing the helper or Qt prints may reach the user: only the socket is its own.
        for (int stream = 0; stream <= 2; ++stream)
            posix_spawn_file_actions_addopen(&actions, stream, "/dev/null",
                                             stream ? O_WRONLY : O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, sockets[1], kRasterHelperSocket);
        for (const auto& candidate : HelperCandidates()) {
            if (::access(candidate.c_str(), X_OK) != 0) continue;
            std::string path = candidate.string();
            char* argv[] = {path.data(), nullptr};
            if (::posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv, environ) == 0) break;
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        ::close(sockets[1]);
        return pid_ > 0;
    }
    int Socket() const { return socket_; }
    // How the helper ended, after it was stopped if still running (a helper that has ended keeps
    // its own way of ending).
    int Finish(bool stop) {
        if (socket_ >= 0) ::close(socket_);
        socket_ = -1;
        if (pid_ <= 0) return 0;
        if (stop) ::kill(pid_, SIGKILL);
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        return status;
    }
    ~THelper() { Finish(true); }

private:
    int socket_ = -1;
    pid_t pid_ = -1;
};

[[noreturn]] void RefuseEnded(int status) {
    if (WIFSIGNALED(status) && (WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL))
        Refuse("metafile drawing took too long");
    Refuse("metafile drawing failed");
}

void Draw(std::span<const std::uint8_t> bytes, TPlan& plan) {
    THelper helper;
    if (!helper.Start()) Refuse("metafile drawing not built or not installed");
    const auto deadline = std::chrono::steady_clock::now() + kHelperDeadline;
    OledRasterRequest& request = plan.request;
    request.magic = kRasterProtocolMagic;
    request.fileBytes = bytes.size();
    OledRasterReply reply{};
    const bool answered = SendAll(helper.Socket(), &request, sizeof request, deadline) &&
                          SendAll(helper.Socket(), bytes.data(), bytes.size(), deadline) &&
                          ReceiveAll(helper.Socket(), &reply, sizeof reply, deadline);
    if (!answered || reply.magic != kRasterProtocolMagic) RefuseEnded(helper.Finish(true));
    if (reply.status == kRasterTooMuchWork)
        Refuse("more drawing in view than a conversion may take");
    if (reply.status == kRasterNoMemory) Refuse("out of memory");
    if (reply.status != kRasterDrawn || reply.width != request.width ||
        reply.height != request.height)
        Refuse("metafile drawing failed");
    TArgbImage& image = plan.raster.image;
    image.width = reply.width;
    image.height = reply.height;
    image.pixels.resize(static_cast<std::size_t>(reply.width) *
                        static_cast<std::size_t>(reply.height));
    if (!ReceiveAll(helper.Socket(), image.pixels.data(), image.pixels.size() * 4, deadline))
        RefuseEnded(helper.Finish(true));
}

// The picture's size; read here for the reader's refusals, the list freed before drawing.
std::pair<int, int> PictureSize(std::span<const std::uint8_t> bytes) {
    try {
        const TMetaDisplayList list = metafile::ReadMetafile(bytes, metafile::kConversionListBytes);
        return {list.width, list.height};
    } catch (const std::bad_alloc&) {
        Refuse("out of memory");
    }
}

void Stream(const TArgbImage& image, std::int64_t left, std::int64_t top, TImageSink& sink) {
    for (int y = 0; y < image.height; ++y)
        sink.Pixels(static_cast<int>(top + y), static_cast<int>(left), 1, image.width,
                    image.pixels.data() + static_cast<std::size_t>(y) * image.width);
}

}  // namespace

TMetafileRaster RasteriseMetafile(std::span<const std::uint8_t> bytes,
                                  const TMetafileTarget& target) {
    const auto [width, height] = PictureSize(bytes);
    TPlan plan = target.kind == TMetafileTarget::TKind::Fit ? FitPlan(target, width, height)
                                                            : RegionPlan(target, width, height);
    plan.raster.pictureWidth = width;
    plan.raster.pictureHeight = height;
    if (plan.request.width > 0 && plan.request.height > 0) Draw(bytes, plan);
    return std::move(plan.raster);
}

TArgbImage RasteriseMetafile(std::span<const std::uint8_t> bytes) {
    return RasteriseMetafile(bytes, TMetafileTarget::Region(0, 0, INT32_MAX, INT32_MAX)).image;
}

void StreamMetafile(std::span<const std::uint8_t> bytes, TImageSink& sink, int fitWidth,
                    int fitHeight) {
    const auto [width, height] = PictureSize(bytes);
    if (std::uint64_t(width) * std::uint64_t(height) > sink.maxPixels)
        ThrowAboveBudget(width, height, sink.maxPixels);
    TPlan plan;
    TImageWindow window;
    if (fitWidth > 0 && fitHeight > 0) {
        plan = FitPlan(TMetafileTarget::Fit(fitWidth, fitHeight), width, height);
        window = sink.Open(plan.request.width, plan.request.height);
    } else {
        window = sink.Open(width, height);
        plan =
            RegionPlan(TMetafileTarget::Region(window.left, window.top, window.right - window.left,
                                               window.bottom - window.top),
                       width, height);
    }
    if (!window.Empty() && plan.request.width > 0 && plan.request.height > 0) {
        Draw(bytes, plan);
        Stream(plan.raster.image, plan.raster.left, plan.raster.top, sink);
    }
    sink.End();
}

void StreamMetafile(TByteSource& source, TImageSink& sink, int fitWidth, int fitHeight) {
    if (source.Size() > kPictureFileLimit) ThrowReadError("file too large");
    StreamMetafile(source.View(0, static_cast<std::size_t>(source.Size())), sink, fitWidth,
                   fitHeight);
}
