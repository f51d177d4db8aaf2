#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "oledcoe/files.h"

// Running a batch of per-picture jobs on several workers, with what they print in job order.
//
// The workers are processes, not threads: a flush waits on the disk, not on the processor, and a
// picture load may hold process-wide state (a bus-error guard) that admits one load at a time.
// One process that holds its flushes for 32 pictures at a time took about twice as long as eight
// workers for 1000 and for 20 000 pictures.

// What a job prints: text for standard output, and whole lines for standard error (standard output
// is flushed first, so on a terminal the lines come in the order things happened). Outside a
// worker they go straight to the streams.
void EmitOut(std::string_view text);
void EmitErr(std::string_view line);

// A job: the picture's index, and the session its files are written through.
using TBatchJob = std::function<bool(std::size_t, oledcoe::WriterSession&)>;

// Runs job(0) ... job(count - 1) on `workers` workers (DefaultWorkers() when not given; one:
// in this process, which holds its flushes as a worker does), and ends as one worker would: the
// same files written, the same text on the streams byte for byte, in job order, the same result
// (true when every job returned true). A worker holds its files' flushes for several jobs and
// passes their output on only once they are on the disk. A job whose files were not all put in
// place, or that failed while files were held or for want of space or descriptors, is run again
// with nothing held, and what it prints then is what became of its files. Whatever still goes
// wrong (a job short of what other workers may hold, a job that throws or crashes) ends that
// worker; the others pass on the jobs they hold and end, and the batch does every job whose record
// no worker gave in this process, one job at a time.
bool RunInOrder(std::size_t count, std::optional<unsigned> workers, const TBatchJob& job);

// The workers of a batch when -j is not given: one per processor, at most 8.
unsigned DefaultWorkers();
