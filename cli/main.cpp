// oled2coe: converts pictures into COE files as the window's convert command does, and reads COE
// files back, for build scripts.
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Arguments.h"
#include "cli/Batch.h"
#include "cli/Conversion.h"
#include "cli/Preview.h"
#include "core/CoeReader.h"
#include "core/CoeWriter.h"

namespace {

constexpr int kSuccess = 0;
constexpr int kFailure = 1;
constexpr int kUsageFailure = 2;
constexpr std::string_view kVersionLine =
    "oled2coe (" OLED_PACKAGE_NAME ") " OLED_PACKAGE_VERSION "\n";

void Print(std::string_view text) { EmitOut(text); }

// One line on standard error that names what it is about: "oled2coe: <subject>: <message>".
// Whatever went to standard output before it is flushed first, so that on a terminal the lines
// come in the order things happened.
void Report(std::string_view subject, std::string_view message) {
    std::string line = std::string(kProgramName) + ": ";
    if (!subject.empty()) line.append(subject).append(": ");
    line.append(message).append("\n");
    EmitErr(line);
}

void ReportUsageError(std::string_view message) {
    Report({}, message);
    Report({}, "Try 'oled2coe --help' for more information.");
}

// Where a converted frame goes: standard output, or a COE file whose path is printed.
void Deliver(const TMonoFrame& frame, const std::string& picture, const TArguments& arguments) {
    const TBandBytes bytes = frame.BandBytes();
    if (arguments.output == kStandardStream) return Print(TCoeWriter::Text(bytes));
    const std::string outputPath = OutputPathOf(picture, arguments.output);
    TCoeWriter::Write(outputPath, bytes);
    Print(outputPath + "\n");
    if (arguments.preview) Print(PreviewText(frame));
}

bool ConvertOne(const std::string& picture, const TArguments& arguments) {
    try {
        Deliver(TurnedFrameOf(picture), picture, arguments);
        return true;
    } catch (const std::exception& error) {
        Report(picture, error.what());
        return false;
    }
}

bool ShowOne(const std::string& path, bool namedInOutput) {
    const std::string shownName = path == kStandardStream ? "standard input" : path;
    try {
        const TBandBytes bytes = ReadCoeText(ReadCoeFile(path));
        if (namedInOutput) Print(shownName + ":\n");
        Print(PreviewText(FrameOfBandBytes(bytes)));
        return true;
    } catch (const ECoeFormatError& error) {
        Report(shownName + ":" + std::to_string(error.Line()), error.what());
    } catch (const std::exception& error) {
        Report(shownName, error.what());
    }
    return false;
}

// Every operand is tried, whatever became of the ones before it.
int ConvertAll(const TArguments& arguments) {
    const auto& pictures = arguments.operands;
    const bool allConverted = RunInOrder(pictures.size(), arguments.jobs, [&](std::size_t i) {
        return ConvertOne(pictures[i], arguments);
    });
    return allConverted ? kSuccess : kFailure;
}

int ShowAll(const TArguments& arguments) {
    bool allRead = true;
    const bool several = arguments.operands.size() > 1;
    for (const std::string& path : arguments.operands) allRead &= ShowOne(path, several);
    return allRead ? kSuccess : kFailure;
}

int Run(const TArguments& arguments) {
    switch (arguments.mode) {
        case TMode::Help:
            Print(UsageText());
            return kSuccess;
        case TMode::Version:
            Print(kVersionLine);
            return kSuccess;
        case TMode::Show:
            return ShowAll(arguments);
        case TMode::Convert:
            return ConvertAll(arguments);
    }
    return kFailure;
}

// A full disk or a closed pipe behind standard output is a failure too, not a silent success.
int FlushedOutput(int status) {
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        Report({}, "write error on standard output");
        return kFailure;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        const std::vector<std::string_view> words(argv + 1, argv + argc);
        TArguments arguments;
        try {
            arguments = ParseArguments(words);
        } catch (const EUsageError& error) {
            ReportUsageError(error.what());
            return kUsageFailure;
        }
        return FlushedOutput(Run(arguments));
    } catch (const std::exception& error) {
        Report({}, error.what());
        return kFailure;
    }
}
