// The game takes no options of its own but the two that answer a question and end at once; the
// toolkit's standard options (such as -platform xcb) go on to the toolkit.
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "platform/key_binding.h"

// How many arguments the toolkit option at argv[i] takes up, 0 when it is none.
int ToolkitArguments(int argc, const char* const* argv, int i);

// Answers -h/--help and -v/--version on `out` and refuses anything that is neither one of them
// nor a toolkit option nor a replay (FILE, --verify FILE), with the usage on `err`. Gives the exit
// status when the program ends here, nothing when it should open its window. `recordFile` tells the
// help where the records are; it is asked only for the help, which names the keys of `keys`.
std::optional<int> AnswerCommandLine(int argc, const char* const* argv, std::FILE* out,
                                     std::FILE* err,
                                     const std::function<std::string()>& recordFile = {},
                                     const KeyBinding& keys = KeyBinding());

// The help's list of the keys and pad buttons, as bound.
std::string KeysHelp(const KeyBinding& keys);
