/*
 * Turns a session's recent cycles into a JavaScript object to draw, a jump back to one of them, or
 * VCD text. Each entry point calls recentCycles afresh and keeps nothing between calls. A position
 * therefore matches the drawn view only with the same count and unchanged recent cycles.
 */
#include "web/timing_binding.h"

#include "present/timing_rows.h"
#include "session/timing_cycles.h"

#include <emscripten/val.h>

#include <vector>

using emscripten::val;

namespace {

// A typed array of its own: it stays valid when the module's memory grows.
template <class T> val typedCopy(const char *type, const std::vector<T> &values) {
    return val::global(type)
        .new_(emscripten::typed_memory_view(values.size(), values.data()))
        .template call<val>("slice");
}

} // namespace

val timingView(const BoardSession &session, std::size_t count) {
    const std::vector<TimedCycle> cycles = recentCycles(session, count);
    val view = val::object();
    val numbers = val::array();
    std::vector<std::uint8_t> fetch;
    for (const TimedCycle &c : cycles) {
        numbers.call<void>("push", double(c.state.cycle));
        fetch.push_back(phaseOf(c.state.record) == unit_phase::fetch);
    }
    view.set("cycles", numbers);
    view.set("fetch", typedCopy("Uint8Array", fetch));
    val rows = val::array();
    for (const std::size_t variable : timingRows) {
        std::vector<std::uint16_t> values;
        std::vector<std::uint32_t> colours;
        val texts = val::array();
        for (std::size_t i = 0; i < cycles.size(); ++i) {
            // The oldest cycle held has no predecessor to compare with, so it passes null.
            const TimingCell cell =
                timingCell(variable, cycles[i].state, i > 0 ? &cycles[i - 1].state : nullptr);
            values.push_back(static_cast<std::uint16_t>(cell.value));
            // Red 0x12, green 0x34 and blue 0x56 pack into 0x123456.
            colours.push_back(std::uint32_t(cell.colour.red) << 16 |
                              std::uint32_t(cell.colour.green) << 8 | cell.colour.blue);
            // One-bit rows leave texts empty, while values and colours still get one entry per
            // cycle; index texts only when wire is false.
            if (wave_variables[variable].width > 1) {
                texts.call<void>("push", cell.text);
            }
        }
        val row = val::object();
        row.set("name", std::string(wave_variables[variable].name));
        row.set("wire", wave_variables[variable].width == 1);
        row.set("values", typedCopy("Uint16Array", values));
        row.set("colours", typedCopy("Uint32Array", colours));
        row.set("texts", texts);
        rows.call<void>("push", row);
    }
    view.set("rows", rows);
    return view;
}

SessionError timingGoBack(BoardSession &session, std::size_t count, std::size_t position) {
    const std::vector<TimedCycle> cycles = recentCycles(session, count);
    // A position past the end, or an empty history, leaves the session untouched and still returns
    // none, so none doesn't prove that a jump happened.
    return position < cycles.size() ? goBackTo(session, cycles[position]) : SessionError::none;
}

std::string timingVcd(const BoardSession &session, std::size_t count) {
    return vcd_text(waveCycles(recentCycles(session, count)), "KYR web");
}
