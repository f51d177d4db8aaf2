#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The process's boundary with its system: the entry, the standard streams, the message catalogue
// in the user's language, the processors, large blocks of memory. One header, a side per system.

// The program's own entry, which each system's entry calls with the arguments in UTF-8 (from the
// UTF-16 command line on Windows) and standard input and output carrying bytes as they are.
int ProgramMain(int argc, char** argv);

// Memory the program frees is kept for its next requests rather than handed back to the system and
// faulted in anew, up to tens of megabytes a block.
void KeepFreedMemory();

// The processors online, at least 1.
unsigned ProcessorCount();

// A block of `bytes` aligned to `alignment` (a power of two, a multiple of the pointer's size),
// which the system is asked to back with huge pages; nullptr when there is no memory for it.
void* AllocateLargeBlock(std::size_t bytes, std::size_t alignment);
void FreeLargeBlock(void* block) noexcept;

// Whether standard output is a terminal that takes 24-bit colour (COLORTERM truecolor or 24bit,
// and no NO_COLOR): a preview may then light its cells in their own colours.
bool StandardOutputTakesTrueColour();

// The folder of the running program, with its separator at the end; empty when unknown.
std::string ProgramFolder();

// The message catalogue of `domain`, for the user's language: gettext's (by the locale's
// environment, in the folder `folder()` names) on POSIX systems, the one compiled into the program
// on Windows (by the user's interface language). Nothing when the program's own English texts
// stand (no catalogue was started); else the character set its texts are to be printed in when it
// is not UTF-8, or empty.
std::optional<std::string> StartCatalogue(const char* domain, std::string (*folder)());
const char* CatalogueText(const char* domain, const char* text);
const char* CataloguePlural(const char* domain, const char* singular, const char* plural,
                            unsigned long count);

// `utf8` in a character set (by iconv's name: StartCatalogue's, or a font's), or nothing when the
// set lacks one of its characters or is not known.
std::optional<std::string> InCharacterSet(const std::string& characterSet, std::string_view utf8);
