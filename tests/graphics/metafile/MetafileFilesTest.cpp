// The metafile reader on the shared third-party files: every good file loads with the size its
// header gives, and every known-bad file is refused or, where only one record of it is broken in a
// way a device shrugs off, loads.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "core/Exception.h"
#include "platform/graphics/Graphics.h"
#include "tests/fixtures/Outcome.h"
#include "tests/fixtures/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Goes by the extension alone, dot included, so "A.WMF" counts and LIST-all.tsv doesn't. The
// content isn't looked at, which is how the text file Readme.wmf still reaches the reader.
bool IsMetafileName(const fs::path& path) {
    std::string ext = path.extension().string();
    // The lambda takes an unsigned char because std::tolower is undefined for a negative value
    // other than EOF, which a plain char outside ASCII can be.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return ext == ".wmf" || ext == ".emf";
}

// Searches all folders below the root. Directory iteration has no fixed order, so the sort makes
// failures come out in the same order on every machine. A root that doesn't exist throws instead
// of giving an empty list.
std::vector<fs::path> MetafilesUnder(const fs::path& root) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file() && IsMetafileName(entry.path())) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Forward slashes on every platform, because the result is looked up as a key in kRefusedGood,
// kBadFiles and the sizes from the list, which are all written that way.
std::string Relative(const fs::path& file, const fs::path& root) {
    return fs::relative(file, root).generic_string();
}

// Loads the file into a metafile that is thrown away and keeps only how that ended. Reading the
// bytes happens inside the lambda too, so an Exception raised there is reported as the outcome and
// doesn't match kRefused by accident.
TOutcome Outcome(const fs::path& file) {
    return OutcomeOf([&] {
        TMetafile metafile;
        metafile.LoadFromBytes(ReadBytes(file));
    });
}

// Compared as a whole string, so a refusal counts only with this exception class and this message;
// a read error, for instance, fails the test.
const std::string kRefused = Thrown("EInvalidGraphic", EnglishText(TMessage::BadMetafile));

// Good files that are refused, and why: other readers that show the registered forms refuse them
// too. The registered Windows metafile is the placeable one; without that header a file states
// no size, and the picture is shown at its own size.
const std::map<std::string, std::string> kRefusedGood = {
    {"libwmf-2000/test.wmf", "no placeable header"},
    {"libwmf-2000/text.wmf", "no placeable header"},
    {"libwmf-2000/examples/bitblt.wmf", "no placeable header"},
    {"libwmf/examples/p0000001.wmf", "no placeable header"},
    {"libwmf/examples/p0000016.wmf", "no placeable header"},
    {"libwmf/examples/text.wmf", "no placeable header"},
};

// Sizes are in whole pixels; enhanced is true when the line gave a frame and false when it gave a
// placeable box.
struct TListed {
    int width, height;
    bool enhanced;
};

// The form and the picture size at 96 dpi from the header summary of LIST-all.tsv (written by
// others from the files' headers): the placeable box over its units per inch, or the EMF frame.
std::map<std::string, TListed> SizesFromList(const fs::path& list) {
    std::map<std::string, TListed> sizes;
    std::ifstream in(list);
    std::string line;
    // A line with neither summary, such as a heading, adds no entry. If a good file's line is one
    // of these, the lookup in EveryGoodFileLoadsAtItsHeaderSize reports it.
    while (std::getline(in, line)) {
        const std::string name = line.substr(0, line.find('\t'));
        int l, t, r, b, inch;
        // All five numbers must parse before any is used, since sscanf leaves the rest unset. A
        // "bbox=" that parses only in part falls through to the frame form.
        if (const auto at = line.find("bbox=");
            at != std::string::npos &&
            std::sscanf(line.c_str() + at, "bbox=(%d,%d)-(%d,%d) inch=%d", &l, &t, &r, &b, &inch) ==
                5) {
            // A placeable box may run right to left or bottom to top, hence the absolute values. A
            // box of (0,0)-(1440,720) at 1440 per inch gives 1440 * 96 / 1440 = 96 by 48 pixels;
            // 96.0 keeps the division from truncating before the rounding.
            sizes[name] = {static_cast<int>(std::lround(std::abs(r - l) * 96.0 / inch)),
                           static_cast<int>(std::lround(std::abs(b - t) * 96.0 / inch)), false};
        } else if (const auto at = line.find("frame.01mm=");
                   at != std::string::npos &&
                   std::sscanf(line.c_str() + at, "frame.01mm=(%d,%d)-(%d,%d)", &l, &t, &r, &b) ==
                       4) {
            // The frame is in hundredths of a millimetre, 2540 to the inch, so a frame 2540 by
            // 1270 gives 96 by 48 pixels.
            sizes[name] = {static_cast<int>(std::lround((r - l) * 96.0 / 2540)),
                           static_cast<int>(std::lround((b - t) * 96.0 / 2540)), true};
        }
    }
    return sizes;
}

TEST(MetafileFiles, EveryGoodFileLoadsAtItsHeaderSize) {
    SKIP_WITHOUT_TESTDATA();
    const fs::path root = TestDataDir() / "metafile";
    const auto sizes = SizesFromList(root / "LIST-all.tsv");
    const auto files = MetafilesUnder(root);
    // Without a lower bound, an empty or half-copied folder would pass, because the loop would
    // have little or nothing to check.
    ASSERT_GT(files.size(), 300u);
    for (const fs::path& file : files) {
        const std::string name = Relative(file, root);
        SCOPED_TRACE(name);
        if (kRefusedGood.count(name)) {
            // Compares the detail as well as the message, so a listed file refused for another
            // reason fails, and so does one that starts to load. These files need no entry in the
            // size list.
            EXPECT_EQ(Outcome(file), (TOutcome{kRefused, "not a placeable or enhanced metafile"}));
            continue;
        }
        TMetafile metafile;
        try {
            metafile.LoadFromBytes(ReadBytes(file));
        } catch (const Exception& e) {
            // Records the refusal and goes on, so one run names every good file that is refused.
            ADD_FAILURE() << "refused: " << e.what();
            continue;
        }
        const auto size = sizes.find(name);
        // Must stop the test here, because the checks below dereference the iterator.
        ASSERT_NE(size, sizes.end()) << "not in LIST-all.tsv";
        // One pixel either way is allowed for rounding: a listed width of 96 accepts 95 to 97.
        EXPECT_NEAR(metafile.Width(), size->second.width, 1);
        EXPECT_NEAR(metafile.Height(), size->second.height, 1);
        EXPECT_EQ(metafile.Enhanced(), size->second.enhanced);
    }
}

// Each known-bad file and what becomes of it. The folders' own notes name the broken part.
struct TBadFile {
    // Only this flag decides the expected result; the reason beside it is printed when the check
    // fails and is never compared with the reader's detail.
    bool loads;
    const char* why;
};

// Keys are relative to the "bad" folder, so they begin with "emf/" or "wmf/". A file added there
// needs an entry here, and an entry needs its file: the test below checks both directions.
const std::map<std::string, TBadFile> kBadFiles = {
    // libemf2svg's corrupted files (its README names the corrupted record)
    {"emf/libemf2svg-corrupted/bad_corrupted_2014-12-02-215338.emf",
     {false, "header size past the file"}},
    {"emf/libemf2svg-corrupted/bad_corrupted_2014-12-02-215339.emf",
     {true, "a RestoreDC level that names no save: a device fails that call and plays on"}},
    {"emf/libemf2svg-corrupted/bad_corrupted_2014-12-02-215358.emf",
     {false, "text past its record"}},
    {"emf/libemf2svg-corrupted/bad_corrupted_2014-12-02-215400.emf",
     {false, "description outside the header"}},
    {"emf/libemf2svg-corrupted/bad_corrupted_2014-12-02-215425.emf",
     {false, "point count past the record"}},
    {"emf/libemf2svg-corrupted/bad_corrupted_2014-12-02-215428.emf", {false, "no EMR_HEADER"}},
    {"emf/libemf2svg-corrupted/bad_corrupted_2014-12-07-140817.emf",
     {true, "a selection of an object that doesn't exist: the device refuses it and plays on"}},
    {"emf/libemf2svg-corrupted/bad_corrupted_2014-12-07-160856.emf",
     {true, "a broken path record, which carries no data we read"}},
    {"emf/libemf2svg-corrupted/bad_corrupted_2014-12-07-163010.emf",
     {true, "the broken record is EMF+ inside a comment, which is not drawn"}},
    {"emf/libemf2svg-corrupted/bad_corrupted_2014-12-07-235709.emf",
     {false, "text past its record"}},
    {"emf/libemf2svg-corrupted/bad_corrupted_2014-12-09-002112.emf",
     {false, "a text record shorter than its fields"}},
    {"emf/libemf2svg-corrupted/bad_corrupted_2014-12-13-105759.emf",
     {false, "a font record shorter than its fields"}},
    {"emf/libemf2svg-corrupted/bad_corrupted_2014-12-13-132605.emf",
     {false, "a record length that is no multiple of four"}},
    {"emf/libemf2svg-corrupted/bad_corrupted_2014-12-13-133727.emf",
     {false, "a pen index past the table"}},
    {"emf/libemf2svg-corrupted/bad_corrupted_2014-12-14-080539.emf",
     {false, "description outside the header"}},
    {"emf/libemf2svg-corrupted/bad_corrupted_2016-02-02-210039.emf",
     {true, "an empty text string, which draws nothing"}},
    {"emf/libemf2svg-corrupted/bad_corrupted_2016-02-02-220639.emf",
     {false, "a record past the file"}},
    {"emf/libemf2svg-corrupted/bad_corrupted_2016-02-02-225639.emf",
     {false, "a bitmap's offsets outside its record"}},
    {"emf/libemf2svg-corrupted/bad_corrupted_2017-02-11-230400.emf",
     {false, "a record past the file"}},
    {"emf/libemf2svg-corrupted/bad_corrupted_2017-02-12-010400.emf",
     {true, "the broken record is EMF+ inside a comment, which is not drawn"}},
    {"emf/libemf2svg-corrupted/bad_corrupted_2017-05-12-074000.emf",
     {false, "a text record shorter than its fields"}},
    // libwmf's gallery of files that troubled it: sound placeable files load
    {"wmf/libwmf-rogues/cell.wmf", {true, "a sound placeable file with many records"}},
    {"wmf/libwmf-rogues/test11.wmf", {true, "a sound placeable file with large images"}},
    {"wmf/libwmf-rogues/p0000001.wmf", {false, "no placeable header"}},
    {"wmf/libwmf-rogues/p0000016.wmf", {false, "no placeable header"}},
    {"wmf/not-a-metafile/Readme.wmf", {false, "a text file"}},
};

TEST(MetafileFiles, EveryBadFileIsRefusedOrLoadsAsListed) {
    SKIP_WITHOUT_TESTDATA();
    const fs::path root = TestDataDir() / "bad";
    std::set<std::string> seen;
    // Just these two folders, as "bad" also holds the bitmap files that the bitmap tests read.
    for (const char* folder : {"emf", "wmf"}) {
        for (const fs::path& file : MetafilesUnder(root / folder)) {
            const std::string name = Relative(file, root);
            SCOPED_TRACE(name);
            seen.insert(name);
            const auto expected = kBadFiles.find(name);
            if (expected == kBadFiles.end()) {
                // Prints what the reader did with the file, which helps in writing its entry, and
                // carries on with the others.
                ADD_FAILURE() << "a bad file nobody has decided about: " << Outcome(file);
                continue;
            }
            // The detail is left out of this comparison: a file that should be refused passes with
            // any detail, but only with the bad-metafile message.
            EXPECT_EQ(Outcome(file).what, expected->second.loads ? kDone : kRefused)
                << expected->second.why;
        }
    }
    // The other direction: an entry whose file was renamed or removed would otherwise go
    // unnoticed, since the loop above visits only files that exist.
    for (const auto& [name, expected] : kBadFiles)
        EXPECT_TRUE(seen.count(name)) << "missing: " << name;
}

}  // namespace
