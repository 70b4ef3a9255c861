// One copy of the game per record file: the first copy started from a folder holds a lock
// beside its record file and listens for later copies; a later copy asks it to come to the
// front and ends.
#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <filesystem>
#include <functional>
#include <memory>

class SingleCopy {
 public:
  // True when another running copy holds the record file's folder; that copy has then been
  // asked to come to the front. Otherwise this copy holds it from now on, and `onLaterStart`
  // runs whenever a later copy starts.
  bool AnotherCopyHolds(const std::filesystem::path& recordFile,
                        std::function<void()> onLaterStart);

 private:
  void Listen(const QString& name);
  std::unique_ptr<QLockFile> lock_;
  std::unique_ptr<QLocalServer> server_;
  std::function<void()> onLaterStart_;
};
