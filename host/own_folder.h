// The folders the game makes for itself (its data folder, its settings folder and any missing
// folder on the way to them) are the player's alone, whatever the umask: the running copy's lock
// and the records are nobody else's business. A folder of the game's own that an earlier version
// made open to others is closed to them once the player's copy finds it.
#pragma once

#include <filesystem>

// Makes `folder` and every missing folder above it with mode 0700. When `folder` was there
// already and belongs to the player, the group and the others lose every permission on it; one
// that belongs to another user is left as it is. True when `folder` is a folder afterwards.
bool KeepOwnFolder(const std::filesystem::path& folder);
