// What the board tests compare against: a program assembled as kyrasm assembles it (in the
// test's own process: link kyrasm_core) and the state record the processor model gives for it.
#pragma once

#include "asm/assemble_text.h"
#include "sim/processor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using bytes = std::vector<std::uint8_t>;

inline bytes assemble(const std::string &source) {
    const text_assembly r = assemble_text(source);
    EXPECT_EQ(r.code, 0) << r.diagnostics;
    return bytes(r.image.begin(), r.image.end());
}

inline bytes model_payload(processor &p) {
    const auto payload = state_payload(p);
    return bytes(payload.begin(), payload.end());
}

// A data memory in which every cell differs from its neighbours.
inline bytes patterned_data() {
    bytes data(256);
    for (unsigned i = 0; i < 256; ++i) {
        data[i] = static_cast<std::uint8_t>(i * 7);
    }
    return data;
}

// The model holding the program and the data, as a board holds them after loading.
inline processor loaded_model(const bytes &program, const bytes &data) {
    processor model;
    std::copy(program.begin(), program.end(), model.code.begin());
    std::copy(data.begin(), data.end(), model.data.begin());
    return model;
}

// Counts up for ever and shows the count on the display: every cycle changes something.
inline const char *const counting_program = "LDI R1, 5\n"
                                            "loop: ADDI R1, 1\n"
                                            "STS $82, R1\n"
                                            "JMP loop\n";
