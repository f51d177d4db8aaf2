#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

// Running a batch of per-picture jobs on several workers, with what they print in job order.
//
// The workers are processes, not threads: a flush waits on the disk, not on the processor, and a
// picture load may hold process-wide state (a bus-error guard) that admits one load at a time.

// What a job prints: text for standard output, and whole lines for standard error (standard output
// is flushed first, so on a terminal the lines come in the order things happened). Outside a
// worker they go straight to the streams.
void EmitOut(std::string_view text);
void EmitErr(std::string_view line);

// Runs job(0) ... job(count - 1) on `workers` workers (DefaultWorkers() when not given; one:
// each in turn, in this process); all
// they emit reaches the streams in job order, byte for byte as with one worker. True when every
// job returned true. A job that throws or crashes in a worker is run again here, after the
// output of the jobs before it, and ends the batch as it would with one worker. In a worker,
// folder flushes are shared by several jobs (HoldFolderFlushes): a job's output is passed on
// only once its files are flushed.
bool RunInOrder(std::size_t count, std::optional<unsigned> workers,
                const std::function<bool(std::size_t)>& job);

// The workers of a batch when -j is not given: one per processor, at most 8.
unsigned DefaultWorkers();

// The argument of -j: a whole number from 1 to 1024, or nothing.
std::optional<unsigned> WorkersNamed(std::string_view text);
