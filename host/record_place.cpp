#include "host/record_place.h"

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

#include "host/own_folder.h"
#include "records/record_file.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* ProgramLink = "/proc/self/exe";
constexpr const char* DataFolderName = "poromuni";

bool Usable(const fs::path& folder) {
  return !folder.empty() && folder.is_absolute();
}

fs::path InFolder(const fs::path& folder) {
  return folder / fs::u8path(RecordFileName);
}

}  // namespace

fs::path ProgramFolder() {
  std::vector<char> buffer(4096);
  for (;;) {
    const ssize_t n = ::readlink(ProgramLink, buffer.data(), buffer.size());
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < buffer.size())
      return fs::path(std::string(buffer.data(), static_cast<std::size_t>(n))).parent_path();
    buffer.resize(buffer.size() * 2);
  }
}

fs::path UserDataFolder() {
  return UserDataFolderOf(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

fs::path UserDataFolderOf(const char* dataHome, const char* home) {
  // The folders are taken as bytes, as the system gives them: a name in no known encoding
  // still names the player's folder.
  if (dataHome != nullptr && dataHome[0] == '/') return fs::path(dataHome) / DataFolderName;
  if (home != nullptr && home[0] == '/')
    return fs::path(home) / ".local" / "share" / DataFolderName;
  return {};
}

bool FolderTakesFiles(const fs::path& folder) {
  return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

bool InstalledCopy(const fs::path& programFolder) {
  std::error_code ignored;
  return fs::exists(programFolder.parent_path() / "share" / "applications" /
                        (std::string(POROMUNI_APP_ID) + ".desktop"),
                    ignored);
}

bool KeepsRecordsBesideItself(const fs::path& programFolder) {
  return FolderTakesFiles(programFolder) && !InstalledCopy(programFolder);
}

fs::path ChooseRecordFilePath(const fs::path& programFolder, const fs::path& dataFolder,
                              const std::function<bool(const fs::path&)>& besideItself) {
  if (Usable(programFolder) && besideItself(programFolder)) return InFolder(programFolder);
  if (Usable(dataFolder)) return InFolder(dataFolder);
  // No folder will take the file: the saves fail, and the player is told where.
  if (Usable(programFolder)) return InFolder(programFolder);
  return {};
}

fs::path RecordFilePathOfThisProgram() {
  const fs::path dataFolder = UserDataFolder();
  const fs::path path = ChooseRecordFilePath(ProgramFolder(), dataFolder);
  // A folder that cannot be made shows when the records are saved.
  if (Usable(dataFolder) && path.parent_path() == dataFolder) KeepOwnFolder(dataFolder);
  return path;
}
