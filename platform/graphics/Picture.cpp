#include "platform/graphics/Picture.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <string_view>

#include "core/Exception.h"
#include "core/PathRule.h"
#include "platform/graphics/MappedFile.h"

namespace {

// Closes the descriptor when it goes, including when a constructor that holds it throws.
struct TDescriptor {
    int fd = -1;
    ~TDescriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// Whole-picture loads read files up to this size into memory. A larger one is mapped instead:
// memory for all of it may not be there (a sparse file can claim any size), and the readers touch
// only the parts their headers name.
constexpr std::size_t kLargestReadFile = std::size_t{1} << 30;

// The bytes of a regular file, open (and share-locked against writers) for as long as the object
// lives; the destructor closes it on every path. A whole-picture load reads the file into memory.
// A partial load (the converter's top-left one) and a file beyond kLargestReadFile are mapped, so
// that only the pages the reader decodes are touched; reading such a mapping needs a
// TTruncationGuard, in case another process cuts the file short meanwhile.
class TFileBytes {
public:
    TFileBytes(const std::string& path, bool wholeFileWanted) {
        // Non-blocking, so that a FIFO without a writer can't stall the open.
        fd_.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd_.fd < 0) ThrowOpenError(path);
        struct stat info {};
        // Directories, FIFOs and devices have no fixed content to read: refuse them like a
        // missing file rather than block or read forever.
        if (::fstat(fd_.fd, &info) != 0 || !S_ISREG(info.st_mode)) ThrowOpenError(path);
        if (::flock(fd_.fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) ThrowOpenError(path);
        const auto size = static_cast<std::size_t>(info.st_size);
        if (size == 0) return;
        if (wholeFileWanted && size <= kLargestReadFile) {
            ReadAll(size);
        } else {
            mapping_.emplace(fd_.fd, size);
        }
    }
    TFileBytes(const TFileBytes&) = delete;
    TFileBytes& operator=(const TFileBytes&) = delete;

    bool Mapped() const { return mapping_.has_value(); }
    std::span<const std::uint8_t> Bytes() const {
        return mapping_ ? mapping_->Bytes()
                        : std::span<const std::uint8_t>(buffer_.get(), bufferSize_);
    }

private:
    [[noreturn]] static void ThrowOpenError(const std::string& path) {
        throw EFOpenError(FormatMessage(kFileOpenMessage, path));
    }

    // At most the size the file had when it was opened; less if it shrank meanwhile.
    void ReadAll(std::size_t size) {
        buffer_.reset(new std::uint8_t[size]);  // left uninitialised: the read fills it
        std::size_t done = 0;
        while (done < size) {
            const ssize_t got = ::read(fd_.fd, buffer_.get() + done, size - done);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) throw EReadError(std::string(kStreamReadMessage));
            if (got == 0) break;
            done += static_cast<std::size_t>(got);
        }
        bufferSize_ = done;
    }

    TDescriptor fd_;
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t bufferSize_ = 0;
    std::optional<TFileMapping> mapping_;
};

// Decodes the file's bytes; a file cut short while it was mapped and read is a read error, never
// a picture made of what was not in it.
void Decode(TGraphic& graphic, const TFileBytes& file, const TLoadOptions& options) {
    if (!file.Mapped()) return graphic.LoadFromBytes(file.Bytes(), options);
    const TTruncationGuard guard(file.Bytes());
    try {
        graphic.LoadFromBytes(file.Bytes(), options);
    } catch (const Exception&) {
        if (!guard.Truncated()) throw;
    }
    if (guard.Truncated()) throw EReadError(std::string(kStreamReadMessage));
}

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
    const TFileBytes file(path, wholeFileWanted);
    Decode(*graphic, file, options);
    return graphic;
}

void TPicture::LoadFromFile(const std::string& path) { SetGraphic(LoadGraphicFromFile(path)); }

void TPicture::SetGraphic(std::unique_ptr<TGraphic> graphic) {
    graphic_ = std::move(graphic);
    if (graphic_) graphic_->SetOnChange([this] { Changed(); });
    Changed();
}

void TPicture::SetOnChange(std::function<void()> handler) { onChange_ = std::move(handler); }
