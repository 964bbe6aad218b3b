#pragma once

// Runs a program to completion for the end-to-end tests, feeding its standard
// input from a string and capturing its output.

#include <string>
#include <utility>
#include <vector>

struct RunResult {
    bool started = false;
    bool timedOut = false;
    bool exited = false;
    int exitCode = -1;  // when exited
    int signal = 0;     // when ended by a signal
    std::string out;
    std::string err;
};

// `args` excludes the program name (argv[0] is `path`). `env` entries are
// added to, or replace, the test's own environment.
RunResult runProgram(const std::string& path, const std::vector<std::string>& args, const std::string& input,
                     const std::vector<std::pair<std::string, std::string>>& env = {}, int timeoutSeconds = 60);
