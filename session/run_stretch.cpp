#include "session/run_stretch.h"

#include "session/model_batch.h"

namespace {
// Instructions a batch runs in the model: a few hundred microseconds, for which the window's
// panel waits to set an input, and after which the views may take the newest state.
constexpr unsigned batchInstructions = 8192;
} // namespace

void RunStretch::begin(const CodeMemoryImage &code) {
    shadow.begin(code);
}

bool RunStretch::advance(MachineState &state, StepFailure &failed, Clock::time_point until) {
    failed = StepFailure::none;
    if (runModelBatch(machine, state, policy, history, batchInstructions)) {
        return true;
    }
    return shadow.advance(state, failed, until);
}
