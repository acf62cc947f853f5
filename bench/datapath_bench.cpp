// One update of the datapath picture (signals, then recolouring, without the screen): through
// the region index against the full scan of every pixel for every key colour.
#include "present/datapath/datapath_picture.h"
#include "present/datapath/datapath_regions.h"

#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

namespace {

// Gives the mean time of one call. The clock is read only outside the loop, so reading it adds
// almost nothing to a short update. The round number lets the caller vary the input.
template <typename Update> double secondsPerUpdate(Update update, int rounds) {
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) {
        update(i);
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - begin;
    return took.count() / rounds;
}

} // namespace

int main() {
    std::vector<StateRecord> states(64);
    // The fixed seed gives the same 64 states on every run, so results can be compared.
    std::mt19937 random(1);
    for (StateRecord &state : states) {
        for (auto &byte : state) {
            byte = static_cast<std::uint8_t>(random());
        }
    }
    // Recolouring writes to this copy, while datapathPixels keeps the key colours that the full
    // scan looks up each time.
    std::vector<std::uint8_t> shown(datapathPixels, datapathPixels + datapathBytes);
    DatapathRegions regions = initialRegions();
    const RegionIndex index(datapathPixels, datapathWidth, datapathHeight);

    // Setting the signals is timed in both measurements, so the ratio is for a whole update, not
    // recolouring alone.
    const double indexed = secondsPerUpdate(
        [&](int i) {
            showSignals(regions, states[i % states.size()]);
            index.recolour(shown.data(), regions);
        },
        2000);
    // Far fewer rounds suffice for the slower way, as both results are means per update. These 40
    // use states 0 to 39, while the 2000 above go through all 64 about 31 times.
    const double scanned = secondsPerUpdate(
        [&](int i) {
            showSignals(regions, states[i % states.size()]);
            recolourByFullScan(datapathPixels, shown.data(), datapathWidth, datapathHeight,
                               regions);
        },
        40);
    std::printf("datapath update: indexed %.1f us, full scan %.1f us: %.0f x faster (goal: 20 x)\n",
                indexed * 1e6, scanned * 1e6, scanned / indexed);
    return shown[0] == 0 ? 1 : 0; // keeps the work observable
}
