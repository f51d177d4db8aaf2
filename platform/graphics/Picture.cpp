#include "platform/graphics/Picture.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "core/PathRule.h"
#include "platform/graphics/Exceptions.h"

namespace {

// Closes the descriptor when it goes, including when a constructor that holds it throws.
struct TDescriptor {
    int fd = -1;
    ~TDescriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// A read-only view of a whole regular file, open (and share-locked against writers) for as long as
// the object lives; the destructor closes it on every path.
class TMappedFile {
public:
    TMappedFile(const std::string& path, bool wholeFileWanted) {
        // Non-blocking, so that a FIFO without a writer can't stall the open.
        fd_.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd_.fd < 0) ThrowOpenError(path);
        struct stat info {};
        // Directories, FIFOs and devices have no fixed content to read: refuse them like a
        // missing file rather than block or read forever.
        if (::fstat(fd_.fd, &info) != 0 || !S_ISREG(info.st_mode)) ThrowOpenError(path);
        if (::flock(fd_.fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) ThrowOpenError(path);
        size_ = static_cast<std::size_t>(info.st_size);
        if (size_ == 0) return;
        // A whole-picture load reads every page anyway; populating up front saves the faults.
        // A partial one maps lazily, so only the pages it reads are touched.
        const int flags = MAP_PRIVATE | (wholeFileWanted ? MAP_POPULATE : 0);
        void* view = ::mmap(nullptr, size_, PROT_READ, flags, fd_.fd, 0);
        if (view == MAP_FAILED) throw EReadError(std::string(kStreamReadMessage));
        data_ = static_cast<const std::uint8_t*>(view);
    }
    ~TMappedFile() {
        if (data_) ::munmap(const_cast<std::uint8_t*>(data_), size_);
    }
    TMappedFile(const TMappedFile&) = delete;
    TMappedFile& operator=(const TMappedFile&) = delete;

    std::span<const std::uint8_t> Bytes() const { return {data_, size_}; }

private:
    [[noreturn]] static void ThrowOpenError(const std::string& path) {
        throw EFOpenError(FormatMessage(kFileOpenMessage, path));
    }

    TDescriptor fd_;
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

std::string LowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

// The registered picture kinds: the only place that binds an extension to a graphic class.
std::unique_ptr<TGraphic> NewGraphicFor(std::string_view extension) {
    const std::string key = LowerAscii(extension);
    if (key == "bmp") return std::make_unique<TBitmap>();
    if (key == "ico") return std::make_unique<TIcon>();
    if (key == "emf" || key == "wmf") return std::make_unique<TMetafile>();
    return nullptr;
}

}  // namespace

std::unique_ptr<TGraphic> LoadGraphicFromFile(const std::string& path,
                                              const TLoadOptions& options) {
    const std::string_view extension = ExtractFileExt(path);
    std::unique_ptr<TGraphic> graphic = NewGraphicFor(extension);
    if (!graphic) throw EInvalidGraphic(FormatMessage(kUnknownExtensionMessage, extension));

    const bool wholeFileWanted = options.keepWidth == INT_MAX && options.keepHeight == INT_MAX;
    const TMappedFile file(path, wholeFileWanted);
    graphic->LoadFromBytes(file.Bytes(), options);
    return graphic;
}

void TPicture::LoadFromFile(const std::string& path) { SetGraphic(LoadGraphicFromFile(path)); }

void TPicture::SetGraphic(std::unique_ptr<TGraphic> graphic) {
    graphic_ = std::move(graphic);
    if (graphic_) graphic_->SetOnChange([this] { Changed(); });
    Changed();
}

void TPicture::SetOnChange(std::function<void()> handler) { onChange_ = std::move(handler); }
