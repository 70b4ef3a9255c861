// Where the record file lives: beside the program when its folder takes files, as the game has
// always kept it, and otherwise (an installed game) in the player's own data folder.
#pragma once

#include <filesystem>
#include <functional>

// The folder of the running program file, from its real path as bytes, whatever its name;
// empty when the system does not tell.
std::filesystem::path ProgramFolder();
// The player's data folder for the game (for example ~/.local/share/poromuni); empty when there
// is none.
std::filesystem::path UserDataFolder();
// The same from the values of XDG_DATA_HOME and HOME (either may be null).
std::filesystem::path UserDataFolderOf(const char* dataHome, const char* home);
// True when the running player may make and rename files in the folder.
bool FolderTakesFiles(const std::filesystem::path& folder);
// True for a program that `cmake --install` or a package put in place: its prefix holds the
// game's menu entry beside the program's folder (bin/ and share/applications/).
bool InstalledCopy(const std::filesystem::path& programFolder);
// A copy keeps its records beside itself when its folder takes files and it was not installed:
// an installed game keeps them in the player's data folder even under a prefix the player owns.
bool KeepsRecordsBesideItself(const std::filesystem::path& programFolder);

// The record file's path for a program in `programFolder`. Never a relative path: the current
// folder is never where the records go.
std::filesystem::path ChooseRecordFilePath(const std::filesystem::path& programFolder,
                                           const std::filesystem::path& dataFolder,
                                           const std::function<bool(const std::filesystem::path&)>&
                                               besideItself = KeepsRecordsBesideItself);

// The record file of this program, with the data folder made (or closed to others) when it is
// the one chosen.
std::filesystem::path RecordFilePathOfThisProgram();
