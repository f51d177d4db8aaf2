#include "cli/BatchRecords.h"

// Where the system has no workers of ours yet, a batch runs in this process as one worker would:
// the outcome every number of workers gives.
bool RunOnWorkers(std::size_t, std::size_t count, const TBatchJob& job) {
    return RunHeldHere(count, job);
}

// Handles have no small limit here.
std::size_t MostHeldFiles() { return kHeldJobs; }
