#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "cli/Batch.h"

// What the batch and its workers share: a job's record and the streams it is replayed onto.

// A worker's record of one job: entries of a kind byte, a 32-bit length and the text, then an
// end byte.
inline constexpr char kOut = 'o';
inline constexpr char kErr = 'e';
inline constexpr char kSucceeded = 'T';
inline constexpr char kFailed = 'F';

void WriteOut(std::string_view text);
void WriteErr(std::string_view line);

// Jobs whose records wait in a worker for one shared flush of the folders they wrote into.
inline constexpr std::size_t kHeldJobs = 32;

// Runs the job with what it emits recorded into `into`; an exception leaves no record.
bool Record(std::size_t index, const TBatchJob& job, oledcoe::WriterSession& session,
            std::string& into);

// How many files a worker may hold unflushed, within what the system lets a process keep open.
std::size_t MostHeldFiles();

// Jobs first, first + step, ... with their files held: records are passed to `deliver` only once
// the files of their jobs are settled (flushed, renamed in, their folders flushed), so no path is
// printed before its file is safe on the disk. A job whose files were not all put in place, or
// that failed while files were held or short of resources, is run again alone with each file
// flushed as it is written, and its record is that run's. Returns `count` when every record was
// delivered; else (`stopping` said so, a job short of what others may hold, a job that throws, a
// delivery that fails) the first job whose record was not.
std::size_t RunHeld(std::size_t first, std::size_t step, std::size_t count, const TBatchJob& job,
                    const std::function<bool(const std::string&)>& deliver,
                    const std::function<bool()>& stopping = {});

// The jobs in this process with their flushes shared as a worker shares them; from a job it
// can't run so, one at a time.
bool RunHeldHere(std::size_t count, const TBatchJob& job);

// Jobs from `first` on, each in turn, in this process.
bool RunInTurn(std::size_t first, std::size_t count, const TBatchJob& job);

// Jobs 0 ... count - 1 on `wanted` workers (at least two), ending as RunInOrder says; each system
// has its own workers.
bool RunOnWorkers(std::size_t wanted, std::size_t count, const TBatchJob& job);
