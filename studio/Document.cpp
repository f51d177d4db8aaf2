/*
 * Holds the studio's open pictures or memory file with its settings, and turns them into the files
 * to export. Reading builds a TOpened without touching the document, and Take then puts it in
 * place of what was open. When the settings move the panel's region, RegionsStale tells so,
 * ReadRegions reads the affected frames again and TakeRegions installs them. The export methods
 * keep no result: they work from the frames or memory and the settings as they stand at each call.
 */
#include "studio/Document.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <map>

#include "core/Exception.h"
#include "platform/graphics/ImageSink.h"
#include "platform/input/Input.h"

// An empty std::function throws when called, so the check lets a document work with no observer
// set.
void TStudioDocument::Changed() const {
    if (changed) changed();
}

namespace {

std::vector<TSourceFrame> PicturesFrames(const std::vector<std::string>& paths,
                                         const TStudioSettings& settings) {
    const std::uint64_t maxPixels = settings.maxPixels;
    const int maxFrames = settings.maxFrames;
    std::vector<TSourceFrame> frames;
    std::uint64_t whole = 0;  // the pixels of the frames kept whole after the first
    for (const std::string& path : paths) {
        // The clamp keeps a negative limit from turning into a huge unsigned one: a limit of 0 or
        // less refuses the first picture. Past this check at least one frame is left to read.
        if (frames.size() >= static_cast<std::size_t>(std::max(maxFrames, 0)))
            ThrowTooManyFrames(maxFrames);
        const int left = maxFrames - static_cast<int>(frames.size());
        // The first picture's first frame is the source shown: whole, whatever its size within
        // the budget. The frames after it are kept whole while they are small beside it.
        const std::uint64_t wholeBudget = std::min(kWholeFramesPixels, maxPixels);
        // Each picture gets what the earlier ones left: with the full 8,388,608 pixels allowed and
        // 5,000,000 counted, 3,388,608 remain. The inner min keeps the unsigned subtraction from
        // wrapping once the count passes the allowance.
        std::uint64_t budget = wholeBudget - std::min(whole, wholeBudget);
        const bool shown = frames.empty();
        // The shown frame's own pixels come on top of the allowance, so a large first picture
        // takes nothing from the frames after it: 4000 by 3000 raises 8,388,608 to 20,388,608.
        if (shown) {
            const TPanelSize size = PictureSizeOf(path, maxPixels);
            budget += std::uint64_t(size.width) * std::uint64_t(size.height);
        }
        std::vector<TSourceFrame> more;
        try {
            more = DecodePicture(path, maxPixels, budget, left);
        } catch (const EInvalidGraphic& refusal) {
            // Said of all the pictures together, not of what the ones before left of it.
            if (refusal.Id() == TMessage::TooManyFrames) ThrowTooManyFrames(maxFrames);
            if (refusal.Id() != TMessage::FramesTooLarge) throw;
            more = PanelFramesOfPicture(path, settings, left);
            // The fallback gives every frame of the picture as a region, but the source shown must
            // be whole, so that one frame is decoded again by itself. With an image set,
            // RegionsStale and ReadRegions pass it over.
            if (shown && !more.empty()) {
                more.front().image = DecodePicture(path, maxPixels, budget, 1, false).front().image;
                more.front().pixels.reset();
            }
        }
        // The shown frame is left out of the count, as its pixels were added to the budget
        // separately.
        for (std::size_t i = shown ? 1 : 0; i < more.size(); ++i)
            if (more[i].image)
                whole += std::uint64_t(more[i].image->width) * std::uint64_t(more[i].image->height);
        std::move(more.begin(), more.end(), std::back_inserter(frames));
    }
    return frames;
}

}  // namespace

TStudioDocument::TOpened TStudioDocument::Read(const std::vector<std::string>& paths,
                                               TFormat fallback, const TStudioSettings& settings) {
    TOpened opened;
    // Only a lone path can be a memory file; among several, each path goes to the picture decoder.
    if (paths.size() == 1 && IsMemoryFile(paths.front())) {
        opened.memory = ReadMemory(paths.front(), fallback);
        opened.memoryPath = paths.front();
        opened.memoryFormat = FormatOfFile(paths.front()).value_or(fallback);
    } else {
        opened.frames = PicturesFrames(paths, settings);
    }
    return opened;
}

std::vector<TSourceFrame> TStudioDocument::ReadRegions(const std::vector<TSourceFrame>& frames,
                                                       const TStudioSettings& settings) {
    // Regions by path, so that a picture of many frames is read once and not once for each frame.
    std::map<std::string, std::vector<TSourceFrame>> read;
    std::vector<TSourceFrame> fresh = frames;
    for (TSourceFrame& frame : fresh) {
        if (frame.image) continue;
        auto at = read.find(frame.path);
        if (at == read.end())
            at = read.emplace(frame.path,
                              PanelFramesOfPicture(frame.path, settings, settings.maxFrames))
                     .first;
        const std::size_t index = static_cast<std::size_t>(frame.indexInFile);
        // Copied, not moved, since a path listed twice asks for the same index again. A file that
        // now has fewer frames leaves the old frame in place, so the result is as long as the
        // input.
        if (index < at->second.size()) frame = at->second[index];
    }
    return fresh;
}

bool TStudioDocument::RegionsStale() const {
    const TRegionOf region = RegionOfSettings(settings_);
    return std::any_of(frames_.begin(), frames_.end(), [&region](const TSourceFrame& frame) {
        return !frame.image && !(frame.region == region);
    });
}

// The frame chosen is not clamped here, so the list must be as long as the one open, as
// ReadRegions returns it.
void TStudioDocument::TakeRegions(std::vector<TSourceFrame> frames) {
    frames_ = std::move(frames);
    Changed();
}

// The observer is called last, when the new content, frame 0 and the cleared saved path are all in
// place. The settings carry over.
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
    opened.frames = PicturesFrames(paths, settings_);
    Take(std::move(opened));
}

void TStudioDocument::OpenMemory(const std::string& path, TFormat fallback) {
    TOpened opened;
    opened.memory = ReadMemory(path, fallback);
    opened.memoryPath = path;
    opened.memoryFormat = FormatOfFile(path).value_or(fallback);
    Take(std::move(opened));
}

int TStudioDocument::FrameCount() const {
    if (!memory_) return static_cast<int>(frames_.size());
    const std::size_t frameBytes = settings_.packing.FrameBytes();
    // A part frame at the end is not counted: 2500 bytes at 1024 a frame give 2. A memory of 500
    // bytes gives 0, which the clamp raises to 1.
    const std::size_t whole = frameBytes == 0 ? 0 : memory_->size() / frameBytes;
    return static_cast<int>(std::clamp<std::size_t>(whole, 1, std::numeric_limits<int>::max()));
}

void TStudioDocument::Choose(int frame) {
    const int last = std::max(0, FrameCount() - 1);
    const int chosen = std::clamp(frame, 0, last);
    if (chosen == current_) return;
    current_ = chosen;
    Changed();
}

// The change works on a copy, so one that throws leaves the settings as they were, and one that
// alters nothing notifies nobody.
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
        // Index 0 occurs once for each time a file was opened, so a picture of three frames
        // followed by one of a single frame gives two paths.
        for (const TSourceFrame& frame : frames_)
            if (frame.indexInFile == 0) paths.push_back(frame.path);
    } else if (!frames_.empty()) {
        paths.push_back(frames_[static_cast<std::size_t>(current_)].path);
    }
    return paths;
}

std::vector<std::uint8_t> TStudioDocument::ExportBytes() const {
    if (memory_) return *memory_;
    // Asked before the frames, because the text alone may stand with no picture open and also
    // takes precedence over open ones.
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
    // The zero check avoids a division by zero, and a memory shorter than one frame still counts
    // as one.
    const std::size_t frames = frameBytes ? std::max<std::size_t>(1, bytes.size() / frameBytes) : 1;
    return MemoryFileText(bytes, frames, settings, path, ExportDelays());
}

std::vector<TExportFile> TStudioDocument::ExportFiles(const std::string& path) const {
    std::vector<TExportFile> files{{path, ExportText(path)}};
    TStudioSettings settings = settings_;
    if (const auto format = FormatOfFile(path)) settings.format = *format;
    const TConvertOptions options = ConvertOptionsOf(settings);
    // An opened memory file is written without a palette file, whatever the settings say.
    if (!memory_ && WritesPaletteFile(options, settings.format))
        files.push_back({PalettePathOf(path), PaletteFileText(options, settings.format, path)});
    return files;
}

// One delay a frame, in the order ExportBytes joins them; empty whenever the export is not the
// joined frames.
std::vector<int> TStudioDocument::ExportDelays() const {
    std::vector<int> delays;
    if (memory_ || TextAlone() || !settings_.allFrames) return delays;
    for (const TSourceFrame& frame : frames_) delays.push_back(frame.delay);
    return delays;
}
