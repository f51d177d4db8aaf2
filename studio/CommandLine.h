#pragma once

#include <string>
#include <vector>

#include "studio/Engine.h"

// The oled2coe command line that writes what the studio exports under `settings`: `pictures`
// converted (into one memory with --frames when settings.allFrames) to `output`. Only the options
// that differ from oled2coe's defaults are given (with the settings' text, --text and its options;
// the text alone has no pictures), in a fixed order, each path quoted for a POSIX
// shell where it needs it.
std::string CommandLineOf(const TStudioSettings& settings, const std::vector<std::string>& pictures,
                          const std::string& output);

// The oled2coe command line that shows a memory file's frames, read in `format`, under the
// settings' panel.
std::string ShowCommandLineOf(const TStudioSettings& settings, const std::string& memoryFile,
                              TFormat format);

// `word` as one word of a POSIX shell command: as it is when it holds nothing the shell reads,
// else in single quotes.
std::string ShellWord(const std::string& word);
