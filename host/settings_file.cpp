/*
 * Reads the settings file into a map of keys and values, and changes one setting at a time by
 * rewriting the file. Both ways start with Load, which takes a missing file as an empty one but
 * any other fault as unusable, and then nothing is written over it. WriteSetting works on the
 * file's lines, not on the map, so comments and unknown keys come through a change. Each call
 * reads the file anew; only the paths already complained of are remembered.
 */
#include "host/settings_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <vector>

#include "host/own_folder.h"
#include "platform/language.h"
#include "records/file_store.h"
#include "records/player_file.h"

namespace fs = std::filesystem;

namespace {

// Far more than the few keys the game keeps; a larger file is not the game's.
constexpr std::size_t SettingsLimit = 64 * 1024;
constexpr const char* GeneralName = "General";

// Taking off the carriage return lets files with CRLF line ends read the same.
std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::vector<std::string> Lines(const std::vector<std::uint8_t>& bytes) {
  std::vector<std::string> lines;
  std::string line;
  for (const std::uint8_t byte : bytes) {
    if (byte == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line.push_back(static_cast<char>(byte));
    }
  }
  // A last line without its newline still counts, while a final newline adds no empty line, so
  // repeated writes do not lengthen the file.
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// The section a line leaves the reader in: keys before any section header belong to the general
// section too.
std::string SectionAfter(const std::string& trimmed, const std::string& section) {
  // The size test also keeps front and back from being asked of an empty line.
  if (trimmed.size() < 2 || trimmed.front() != '[' || trimmed.back() != ']') return section;
  return trimmed.substr(1, trimmed.size() - 2);
}

// A key of another section is named as the toolkit names it, "Section/key".
std::pair<std::string, std::string> SectionAndName(const std::string& key) {
  // Only the first slash divides: "Keys/Left" is Left in the section Keys.
  const std::size_t slash = key.find('/');
  if (slash == std::string::npos) return {GeneralName, key};
  return {key.substr(0, slash), key.substr(slash + 1)};
}

std::optional<std::pair<std::string, std::string>> KeyAndValue(const std::string& trimmed) {
  const std::size_t equals = trimmed.find('=');
  // An empty line has no equals sign and returns before front is reached. The first sign divides,
  // so "a=b=c" gives the value "b=c".
  if (equals == std::string::npos || trimmed.front() == ';' || trimmed.front() == '#') return {};
  return std::pair{Trimmed(trimmed.substr(0, equals)), Trimmed(trimmed.substr(equals + 1))};
}

struct Loaded {
  bool Usable = false;
  std::vector<std::string> Lines;
  // An errno value, with a meaning only when Usable is false.
  int Error = 0;
};

Loaded Load(const fs::path& path) {
  const PlayerFile file = ReadPlayerFile(path, SettingsLimit);
  if (file.Fault == FileFault::Missing) return {true, {}, 0};
  if (!file.Read()) return {false, {}, file.Error};
  return {true, Lines(file.Bytes), 0};
}

void SetKey(std::vector<std::string>& lines, const std::string& key, const std::string& value) {
  const auto [section, name] = SectionAndName(key);
  const std::string line = name + "=" + value;
  // Starts in the general section as ReadSettings does, so a key above any header is found and
  // replaced, not added a second time.
  std::string at = GeneralName;
  std::optional<std::size_t> header;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string trimmed = Trimmed(lines[i]);
    at = SectionAfter(trimmed, at);
    if (at != section) continue;
    if (trimmed == "[" + section + "]") header = i;
    const auto pair = KeyAndValue(trimmed);
    if (pair && pair->first == name) {
      lines[i] = line;
      return;
    }
  }
  const std::string sectionHeader = "[" + section + "]";
  if (header) {
    // Right below the header, so the line surely falls in its section: a header at index 3 puts it
    // at 4.
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(*header + 1), line);
  } else if (section == GeneralName) {
    // Keys without a header that stood at the top now follow this one and stay in the general
    // section.
    lines.insert(lines.begin(), {sectionHeader, line});
  } else {
    // At the end, where the new header takes no existing line into its section.
    lines.insert(lines.end(), {sectionHeader, line});
  }
}

// The player hears of a settings file that cannot be used once per run, however many places in
// the game read it.
bool FirstTellingOf(const fs::path& path) {
  static std::mutex guard;
  static std::set<fs::path> told;
  const std::lock_guard lock(guard);
  // insert reports true only for a path not yet in the set, and the lock lets just one thread get
  // that answer.
  return told.insert(path).second;
}

}  // namespace

fs::path SettingsFilePath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  fs::path folder;
  if (config != nullptr && config[0] == '/') {
    folder = config;
  } else {
    const char* home = std::getenv("HOME");
    // Without an absolute HOME the path starts at the root, so it never depends on the current
    // folder.
    folder = fs::path(home != nullptr && home[0] == '/' ? home : "/") / ".config";
  }
  return folder / "poromuni" / "poromuni.conf";
}

SettingsRead ReadSettings(const fs::path& path) {
  const Loaded loaded = Load(path);
  SettingsRead read;
  read.Usable = loaded.Usable;
  if (!loaded.Usable) {
    // The caller gets Usable as false and no values each time; only the message is held back.
    if (!FirstTellingOf(path)) return read;
    const std::string line =
        Filled(Said("StandardError",
                    "設定「%1」を読めません (%2)。ファイルはそのままにし、選んだ設定は"
                    "ゲームを終えるまで覚えておきます"),
               {path.string(), std::strerror(loaded.Error)});
    std::fprintf(stderr, "poromuni: %s\n", line.c_str());
    return read;
  }
  std::string section = GeneralName;
  for (const std::string& line : loaded.Lines) {
    const std::string trimmed = Trimmed(line);
    section = SectionAfter(trimmed, section);
    // insert leaves a key that is already there, so the first of two equal keys counts, the same
    // one that SetKey rewrites.
    if (const auto pair = KeyAndValue(trimmed))
      read.Values.insert(
          {section == GeneralName ? pair->first : section + "/" + pair->first, pair->second});
  }
  return read;
}

bool WriteSetting(const std::string& key, const std::string& value, const fs::path& path) {
  Loaded loaded = Load(path);
  if (!loaded.Usable) return false;
  SetKey(loaded.Lines, key, value);
  std::string text;
  for (const std::string& line : loaded.Lines) text += line + "\n";
  // The result is not asked for: without the folder the write below fails and tells the caller.
  KeepOwnFolder(path.parent_path());
  const std::vector<std::uint8_t> bytes(text.begin(), text.end());
  return ReplaceStoredFile(path, bytes).Succeeded();
}
