#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "studio/Engine.h"

// What the studio has open and how it converts it, apart from the widgets that show it: the
// pictures' frames or a memory file's bytes, the settings, the frame chosen and where the export
// was saved. The window observes it (changed) and its controls edit it.
// The most pixels the frames after a document's first are kept whole in (32 MB): beyond them,
// frames are kept as the panel's region of them, and memory follows the panel, not the picture.
inline constexpr std::uint64_t kWholeFramesPixels = std::uint64_t{8} << 20;

class TStudioDocument {
public:
    // Called after every change of what is open or of the settings.
    std::function<void()> changed;

    // What files hold once read, before the document takes it: pictures' frames (several
    // pictures become the frames of one animation), or one memory file's bytes.
    struct TOpened {
        std::vector<TSourceFrame> frames;
        std::optional<std::vector<std::uint8_t>> memory;
        std::string memoryPath;
        TFormat memoryFormat = TFormat::Coe;
    };
    // Reads one memory file (in its extension's format, else `fallback`) or pictures under the
    // settings' budget: the first picture's first frame whole (the source shown); a picture's
    // frames whole while all the frames kept whole after that one stay small beside the budget
    // (kWholeFramesPixels, or the settings' --max-pixels where that is less), else each as the
    // panel's region of it; the settings' most frames in all. It touches no document, so it runs
    // off the event loop. Failures are exceptions of the Exception family.
    static TOpened Read(const std::vector<std::string>& paths, TFormat fallback,
                        const TStudioSettings& settings);
    // The frames with those kept as their region read again for the settings' region.
    static std::vector<TSourceFrame> ReadRegions(const std::vector<TSourceFrame>& frames,
                                                 const TStudioSettings& settings);
    // Whether a frame is kept as a region other than the settings' (ReadRegions reads it again).
    bool RegionsStale() const;
    // Frames read again in place of those open, the frame chosen kept.
    void TakeRegions(std::vector<TSourceFrame> frames);
    // Opens what was read in place of what was open.
    void Take(TOpened opened);

    // Read and Take at once: pictures, or one memory file. A file that fails throws and leaves
    // what was open.
    void OpenPictures(const std::vector<std::string>& paths);
    void OpenMemory(const std::string& path, TFormat fallback);

    const std::vector<TSourceFrame>& Frames() const { return frames_; }
    const std::optional<std::vector<std::uint8_t>>& Memory() const { return memory_; }
    const std::string& MemoryPath() const { return memoryPath_; }
    TFormat MemoryFormat() const { return memoryFormat_; }
    // The picture's frame chosen, kept within the frames there are.
    int Current() const { return current_; }
    void Choose(int frame);
    // The frames there are to choose from: the pictures' frames, or the whole frames a memory
    // file holds under the settings' panel (one at least, to show what it has).
    int FrameCount() const;

    const TStudioSettings& Settings() const { return settings_; }
    // One edit of the settings; the observer hears of it when it changed anything.
    void Edit(const std::function<void(TStudioSettings& settings)>& change);

    const std::string& SavedPath() const { return savedPath_; }
    void Saved(const std::string& path);

    // The text on an empty panel: asked for alone, or drawn while no picture is open.
    bool TextAlone() const;
    // Whether there is anything to export: a picture, a memory file or the text alone.
    bool HasExport() const;
    // The pictures an oled2coe command line names for the export.
    std::vector<std::string> PicturePaths() const;
    // What the export holds: the memory as read, the text alone, the chosen frame, or every
    // frame joined.
    std::vector<std::uint8_t> ExportBytes() const;
    // Each exported frame's time in milliseconds, as its picture gives it (0: none): those of
    // every frame joined, else none.
    std::vector<int> ExportDelays() const;
    // The export as the memory file `path` (the format from its extension when it names one).
    std::string ExportText(const std::string& path) const;
    // Every file the export to `path` writes: the memory file, and an indexed memory's palette
    // beside it where its format does not hold it.
    std::vector<TExportFile> ExportFiles(const std::string& path) const;

private:
    void Changed() const;

    std::vector<TSourceFrame> frames_;
    std::optional<std::vector<std::uint8_t>> memory_;
    std::string memoryPath_;
    TFormat memoryFormat_ = TFormat::Coe;
    int current_ = 0;
    std::string savedPath_;
    TStudioSettings settings_;
};
