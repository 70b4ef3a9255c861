#include "shell/single_copy.h"

#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

namespace {

constexpr int AskTimeoutMs = 2000;

QString FolderOf(const std::filesystem::path& recordFile) {
  std::error_code ignored;
  std::filesystem::path folder = recordFile.parent_path();
  const std::filesystem::path canonical = std::filesystem::weakly_canonical(folder, ignored);
  if (!canonical.empty()) folder = canonical;
  return QString::fromStdString(folder.string());
}

// The copies of one folder meet at a socket in the user's runtime directory, named after the
// folder (a socket's path is too short for the folder's own name).
QString RuntimeFolder() {
  const QString dir = qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")
                          ? QDir::tempPath() + QStringLiteral("/poromuni-%1").arg(::getuid())
                          : QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  QDir().mkpath(dir);
  return dir;
}

QString MeetingPlace(const QString& folder) {
  const QByteArray digest =
      QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
  return RuntimeFolder() + QStringLiteral("/poromuni-") + QString::fromLatin1(digest) +
         QStringLiteral(".sock");
}

void AskToComeForward(const QString& name) {
  QLocalSocket socket;
  socket.connectToServer(name);
  if (!socket.waitForConnected(AskTimeoutMs)) return;
  socket.write("front\n");
  socket.waitForBytesWritten(AskTimeoutMs);
  socket.disconnectFromServer();
}

}  // namespace

bool SingleCopy::AnotherCopyHolds(const std::filesystem::path& recordFile,
                                  std::function<void()> onLaterStart) {
  if (lock_ != nullptr && lock_->isLocked()) return false;
  // Without a record file the copies of this user share one lock.
  const QString folder = recordFile.empty() ? RuntimeFolder() : FolderOf(recordFile);
  // The record file's folder may be the user's data folder, made only when the records are
  // first saved.
  QDir().mkpath(folder);
  // The lock dies with its holder, so a crash never locks the player out.
  lock_ = std::make_unique<QLockFile>(folder + QStringLiteral("/.poromuni.lock"));
  lock_->setStaleLockTime(0);
  const QString place = MeetingPlace(folder);
  if (!lock_->tryLock(0)) {
    // A folder where no lock can be made (read-only, say) does not keep the game from running.
    if (lock_->error() != QLockFile::LockFailedError) return false;
    AskToComeForward(place);
    return true;
  }
  onLaterStart_ = std::move(onLaterStart);
  Listen(place);
  return false;
}

void SingleCopy::Listen(const QString& name) {
  // A socket left by a copy that crashed is in the way of a new one.
  QLocalServer::removeServer(name);
  server_ = std::make_unique<QLocalServer>();
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(), [this] {
    while (QLocalSocket* later = server_->nextPendingConnection()) {
      QObject::connect(later, &QLocalSocket::disconnected, later, &QObject::deleteLater);
      if (onLaterStart_) onLaterStart_();
    }
  });
  server_->listen(name);
}
