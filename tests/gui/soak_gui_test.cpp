// Many steps against kyrsim with the presence check running: no failed read, no growing heap,
// no leaked file descriptors.
#include "tests/gui/gui_support.h"
#include "tests/support/child_process.h"
#include "tests/support/run_process.h"

#include <filesystem>

#if defined(__SANITIZE_ADDRESS__)
// From the address sanitizer's run-time library (its allocator owns the heap then).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace {

using namespace std::chrono_literals;

// The address sanitizer replaces malloc, so glibc's mallinfo2 would not see its blocks; each build
// asks the allocator that is really in use.
std::size_t liveHeapBytes() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

// Listing the directory opens a descriptor of its own, which is counted too. Both measurements
// include it, so they can still be compared for equality.
std::size_t openDescriptors() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto &entry :
         std::filesystem::directory_iterator("/proc/self/fd")) {
        ++count;
    }
    return count;
}

TEST(Soak, FiveThousandStepsAgainstKyrsim) {
    child_process sim({KYRSIM_PATH});
    // The simulator's first line is the prefix followed by the device path; cutting off the prefix
    // leaves the path to connect to.
    const std::string device = sim.read_line().substr(std::string("kyrsim: board on ").size());
    // The program ends in a jump back to its start, so it never runs out of cycles to step
    // through.
    const process_result image = run_process(
        {KYRASM_PATH}, "loop: ADDI R1, 1\nSTS $82, R1\nCALL routine\nJMP loop\nroutine: RET\n");
    ASSERT_EQ(image.exit_code, 0);

    DebuggerWindow w(device, false, 1000ms);
    CodeMemoryImage code{};
    std::copy(image.out.begin(), image.out.end(), code.begin());
    w->session().setProgram(code, "soak.bin");
    w->click(w->connectButton());
    w->click(w->startButton());
    // Without a running timer the soak would pass without ever testing steps and presence checks
    // together.
    ASSERT_TRUE(w->presenceTimer().IsRunning());

    const auto stepAndRead = [&](int count) {
        for (int i = 0; i < count; ++i) {
            w->click(w->cycleButton());
            // True at i = 0, 50, 100 and so on: 6 times in the 300 warm-up steps and 100 times in
            // the 5000 measured ones.
            if (i % 50 == 0) {
                pumpEvents(1ms); // lets the presence check run
            }
        }
    };
    stepAndRead(300); // caches and pools of the toolkit fill up first
    const std::size_t heapBefore = liveHeapBytes();
    const std::size_t descriptorsBefore = openDescriptors();
    const auto start = std::chrono::steady_clock::now();
    stepAndRead(5000);
    const auto took = std::chrono::steady_clock::now() - start;

    EXPECT_EQ(takeMessages(), std::vector<recorded_message>{});
    EXPECT_EQ(w->statusText()->GetValue(), "Conectado");
    EXPECT_TRUE(w->boardReady());
    EXPECT_EQ(openDescriptors(), descriptorsBefore);
    const std::size_t heapAfter = liveHeapBytes();
    // One MiB over 5000 steps allows about 209 bytes a step: a steady leak of 210 bytes adds
    // 1,050,000 and fails, while small one-time allocations pass.
    EXPECT_LT(heapAfter, heapBefore + 1024 * 1024)
        << "heap grew from " << heapBefore << " to " << heapAfter << " bytes";
    std::printf("5000 steps in %.1f s; heap %zu -> %zu bytes\n",
                std::chrono::duration<double>(took).count(), heapBefore, heapAfter);
}

} // namespace
