// kyrsim started for a benchmark: its process and the device it announces.
#pragma once

#include <string>
#include <sys/types.h>

struct sim_process {
    pid_t pid = -1;
    std::string device; // empty when kyrsim did not start
};

// `line_rate` as kyrsim's --line-rate ("0": unpaced).
sim_process start_sim(const char *line_rate);
void stop_sim(const sim_process &sim);
