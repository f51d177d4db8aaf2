#include "studio/Document.h"

#include <algorithm>
#include <iterator>

#include "core/Exception.h"
#include "platform/graphics/ImageSink.h"

void TStudioDocument::Changed() const {
    if (changed) changed();
}

namespace {

std::vector<TSourceFrame> PicturesFrames(const std::vector<std::string>& paths,
                                         std::uint64_t maxPixels, int maxFrames) {
    std::vector<TSourceFrame> frames;
    std::uint64_t kept = 0;
    for (const std::string& path : paths) {
        // Every frame is kept whole, so all the pictures' frames share the one budget.
        if (frames.size() >= static_cast<std::size_t>(std::max(maxFrames, 0)))
            ThrowTooManyFrames(maxFrames);
        std::vector<TSourceFrame> more;
        try {
            more = DecodePicture(path, maxPixels, maxPixels - kept,
                                 maxFrames - static_cast<int>(frames.size()));
        } catch (const EInvalidGraphic& refusal) {
            // What the pictures before left of the budgets is said as the budget itself.
            if (refusal.Id() == TMessage::FramesTooLarge)
                throw EInvalidGraphic(TMessage::FramesTooLarge, {std::to_string(maxPixels)});
            if (refusal.Id() == TMessage::TooManyFrames) ThrowTooManyFrames(maxFrames);
            throw;
        }
        for (const TSourceFrame& frame : more)
            kept += std::uint64_t(frame.image->width) * std::uint64_t(frame.image->height);
        std::move(more.begin(), more.end(), std::back_inserter(frames));
    }
    return frames;
}

}  // namespace

TStudioDocument::TOpened TStudioDocument::Read(const std::vector<std::string>& paths,
                                               TFormat fallback, std::uint64_t maxPixels,
                                               int maxFrames) {
    TOpened opened;
    if (paths.size() == 1 && IsMemoryFile(paths.front())) {
        opened.memory = ReadMemory(paths.front(), fallback);
        opened.memoryPath = paths.front();
        opened.memoryFormat = FormatOfFile(paths.front()).value_or(fallback);
    } else {
        opened.frames = PicturesFrames(paths, maxPixels, maxFrames);
    }
    return opened;
}

void TStudioDocument::Take(TOpened opened) {
    frames_ = std::move(opened.frames);
    memory_ = std::move(opened.memory);
    memoryPath_ = std::move(opened.memoryPath);
    memoryFormat_ = opened.memoryFormat;
    current_ = 0;
    savedPath_.clear();
    Changed();
}

void TStudioDocument::OpenPictures(const std::vector<std::string>& paths) {
    TOpened opened;
    opened.frames = PicturesFrames(paths, settings_.maxPixels, settings_.maxFrames);
    Take(std::move(opened));
}

void TStudioDocument::OpenMemory(const std::string& path, TFormat fallback) {
    TOpened opened;
    opened.memory = ReadMemory(path, fallback);
    opened.memoryPath = path;
    opened.memoryFormat = FormatOfFile(path).value_or(fallback);
    Take(std::move(opened));
}

void TStudioDocument::Choose(int frame) {
    const int last = std::max(0, static_cast<int>(frames_.size()) - 1);
    const int chosen = std::clamp(frame, 0, last);
    if (chosen == current_) return;
    current_ = chosen;
    Changed();
}

void TStudioDocument::Edit(const std::function<void(TStudioSettings& settings)>& change) {
    TStudioSettings edited = settings_;
    change(edited);
    if (edited == settings_) return;
    settings_ = std::move(edited);
    Changed();
}

void TStudioDocument::Saved(const std::string& path) { savedPath_ = path; }

bool TStudioDocument::TextAlone() const {
    return !memory_ && settings_.text && MonoPanel(settings_) &&
           (frames_.empty() || !settings_.text->overPicture);
}

bool TStudioDocument::HasExport() const { return memory_ || !frames_.empty() || TextAlone(); }

std::vector<std::string> TStudioDocument::PicturePaths() const {
    std::vector<std::string> paths;
    if (settings_.allFrames) {
        for (const TSourceFrame& frame : frames_)
            if (frame.indexInFile == 0) paths.push_back(frame.path);
    } else if (!frames_.empty()) {
        paths.push_back(frames_[static_cast<std::size_t>(current_)].path);
    }
    return paths;
}

std::vector<std::uint8_t> TStudioDocument::ExportBytes() const {
    if (memory_) return *memory_;
    if (TextAlone()) return ConvertText(settings_).bytes;
    if (frames_.empty()) return {};
    if (!settings_.allFrames)
        return TConverter().Convert(frames_[static_cast<std::size_t>(current_)], settings_).bytes;
    std::vector<std::uint8_t> bytes;
    TConverter converter;
    for (const TSourceFrame& frame : frames_) {
        const std::vector<std::uint8_t> more = converter.Convert(frame, settings_).bytes;
        bytes.insert(bytes.end(), more.begin(), more.end());
    }
    return bytes;
}

std::string TStudioDocument::ExportText(const std::string& path) const {
    TStudioSettings settings = settings_;
    if (const auto format = FormatOfFile(path)) settings.format = *format;
    const std::vector<std::uint8_t> bytes = ExportBytes();
    const std::size_t frameBytes = settings.packing.FrameBytes();
    const std::size_t frames = frameBytes ? std::max<std::size_t>(1, bytes.size() / frameBytes) : 1;
    return MemoryFileText(bytes, frames, settings, path, ExportDelays());
}

std::vector<int> TStudioDocument::ExportDelays() const {
    std::vector<int> delays;
    if (memory_ || TextAlone() || !settings_.allFrames) return delays;
    for (const TSourceFrame& frame : frames_) delays.push_back(frame.delay);
    return delays;
}
