// The player's private folder for the sockets the copies of the game meet at: the desktop's
// runtime folder, or, where the session has none, a folder of the player's own under /tmp that
// no other user can enter or has made in advance.
#pragma once

#include <sys/types.h>

#include <filesystem>

// True when `folder` itself (not a link to it) is a directory owned by `owner` with mode 0700.
bool PrivateFolder(const std::filesystem::path& folder, uid_t owner);

// `XDG_RUNTIME_DIR` when it is private to the player; otherwise the first of
// `<temp>/poromuni-UID`, `<temp>/poromuni-UID-1`, ... that is private or can be made so, so that
// every copy of the player's finds the same one. Empty when none can be had.
std::filesystem::path PrivateRuntimeFolder();

// The same choice from given parts, for the tests.
std::filesystem::path ChoosePrivateRuntimeFolder(const char* runtimeDir,
                                                 const std::filesystem::path& tempFolder,
                                                 uid_t player);
