#pragma once

#include <cstddef>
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

// Runs the job with what it emits recorded into `into`; an exception leaves no record.
bool Record(std::size_t index, const TBatchJob& job, TReplacementSession& session,
            std::string& into);

// Jobs from `first` on, each in turn, in this process.
bool RunInTurn(std::size_t first, std::size_t count, const TBatchJob& job);

// Jobs 0 ... count - 1 on `wanted` workers (at least two), ending as RunInOrder says; each system
// has its own workers.
bool RunOnWorkers(std::size_t wanted, std::size_t count, const TBatchJob& job);
