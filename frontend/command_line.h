// The game takes no options but the two that answer a question and end at once.
#pragma once

#include <cstdio>
#include <optional>

// Answers --help and --version on `out` and refuses anything else with the usage on `err`.
// Gives the exit status when the program ends here, nothing when it should open its window.
std::optional<int> AnswerCommandLine(int argc, const char* const* argv, std::FILE* out,
                                     std::FILE* err);
