#pragma once

#include <optional>
#include <string>
#include <vector>

// Another program run to its end and measured as a whole, so that ours and a reference tool
// started alike are compared alike.
namespace ostrel::bench {

struct ProcessRun {
    double seconds = 0;
    double cpu_seconds = 0;  // user and system: the fairer measure on a machine busy with other work
    double peak_mib = 0;     // peak resident memory
};

// Runs the program (found on the PATH unless it holds a slash) with the arguments, its standard
// output and error discarded; nullopt when it cannot be started or does not exit with 0.
std::optional<ProcessRun> run_process(const std::vector<std::string>& arguments);

// "0x08000000": an address as the reference tools take it.
std::string hex_address(unsigned long long address);

}  // namespace ostrel::bench
