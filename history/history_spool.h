// Games that the history could not take when they ended, kept aside until it can: each in a file
// of its own in a folder beside the database that only the player may enter (mode 0700), written
// whole through a fresh temporary as the record file is, and numbered in the order the games
// ended.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "history/game_history.h"

// The folder's name is the database's with this after it.
constexpr const char* SpoolFolderSuffix = ".spool";
std::filesystem::path SpoolFolderOf(const std::filesystem::path& historyFile);

struct SpooledGame {
  HistoryEntry Entry;  // as the history would have had it, without its id
  std::vector<std::uint8_t> Replay;
};

// A kept game's file: its history line and its replay, with a check over both.
std::vector<std::uint8_t> EncodeSpooledGame(const HistoryEntry& entry,
                                            std::span<const std::uint8_t> replay);
// Nothing for bytes that are not a whole file of a kept game.
std::optional<SpooledGame> DecodeSpooledGame(std::span<const std::uint8_t> bytes);

// Keeps a game after those kept before it. Empty when it is kept, else why it is not.
std::string SpoolGame(const std::filesystem::path& folder, const HistoryEntry& entry,
                      std::span<const std::uint8_t> replay);
// The files of the kept games, the first kept first.
std::vector<std::filesystem::path> SpooledFiles(const std::filesystem::path& folder);
// Nothing for a file that is no kept game.
std::optional<SpooledGame> ReadSpooledGame(const std::filesystem::path& file);
// Removes the folder, with what an interrupted keeping left in it, once it holds no game.
void RemoveSpoolWhenEmpty(const std::filesystem::path& folder);
