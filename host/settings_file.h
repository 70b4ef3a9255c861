// The game's small settings file, `$XDG_CONFIG_HOME/poromuni/poromuni.conf` (or under
// ~/.config), in the toolkit's INI layout. It is read only when it is a regular file (opened
// without waiting, then looked at), so a FIFO or a device in its place never holds the game up;
// a file that cannot be used is left as it is, and the run keeps the player's choices in memory.
#pragma once

#include <filesystem>
#include <map>
#include <string>

// The file's place, built from the environment as bytes, whatever their encoding.
std::filesystem::path SettingsFilePath();

struct SettingsRead {
  // The keys of the file's general section, and those of another as "Section/key".
  std::map<std::string, std::string> Values;
  bool Usable = true;  // false when something is in the file's place that cannot be read
};

// Reads the settings at `path`; when they cannot be used, says so on standard error, once per run
// for each path however often it is read.
SettingsRead ReadSettings(const std::filesystem::path& path = SettingsFilePath());

// Sets one key of the general section, or "Section/key" of another, keeping every other line of the
// file as it is; false, with the file left alone, when the file cannot be read, is read-only or is
// not a file.
bool WriteSetting(const std::string& key, const std::string& value,
                  const std::filesystem::path& path = SettingsFilePath());
