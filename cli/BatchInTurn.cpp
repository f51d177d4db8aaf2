#include "cli/BatchRecords.h"

// Where the system has no workers of ours yet, a batch runs each job in turn: one worker's
// outcome, which every number of workers gives.
bool RunOnWorkers(std::size_t, std::size_t count, const TBatchJob& job) {
    return RunInTurn(0, count, job);
}
