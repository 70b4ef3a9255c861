// The player's keys and pad buttons in the settings file: a section [Keys] and a section
// [Buttons], one line for each action, the keys by the names of their places on a US layout
// (Left=Left KP_4 semicolon) and the buttons by theirs (Push=South).
#pragma once

#include <cstdio>
#include <filesystem>

#include "host/settings_file.h"
#include "platform/key_binding.h"

// The binding kept at `path`, the game's own where none is. An entry that cannot be used is told
// on `err`, and its action keeps the game's own keys.
KeyBinding RememberedKeyBinding(const std::filesystem::path& path = SettingsFilePath(),
                                std::FILE* err = stderr);
// Keeps every action's keys and buttons; false when the file cannot be written.
bool RememberKeyBinding(const KeyBinding& binding,
                        const std::filesystem::path& path = SettingsFilePath());
