#pragma once

#include <map>
#include <string>
#include <vector>

namespace ostrel::testing {

// One known-answer case: its "name = value" lines.
using KnownAnswer = std::map<std::string, std::string>;

// Reads a file of the test data folder made of cases separated by blank lines, each case
// a run of "name = value" lines; lines starting with '#' are comments.
std::vector<KnownAnswer> read_known_answers(const std::string& file_name);

// A value of several lines, written in the file with "\n" for each line feed.
std::string with_line_feeds(const std::string& value);

}  // namespace ostrel::testing
