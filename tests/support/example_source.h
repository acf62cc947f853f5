// The text of one of the examples, for tests built with EXAMPLES_DIR.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

inline std::string exampleSource(const char *name) {
    std::ifstream file(std::string(EXAMPLES_DIR) + "/" + name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}
