// Two real copies of the game: the second ends at once, and a killed first copy never locks the
// player out.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <filesystem>

namespace {

struct Sandbox {
  Sandbox() {
    // A copy of the program in a directory of its own keeps its record file out of the build.
    std::filesystem::copy_file(POROMUNI_BINARY, game());
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_RUNTIME_DIR", runtime.path());
  }
  std::string game() const {
    return (std::filesystem::path(dir.path().toStdString()) / "poromuni").string();
  }

  void Start(QProcess& process) const {
    process.setProcessEnvironment(environment);
    process.start(QString::fromStdString(game()), {});
    ASSERT_TRUE(process.waitForStarted(5000));
  }

  QTemporaryDir dir;
  QTemporaryDir runtime;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
};

}  // namespace

TEST(SingleInstance, ASecondCopyEndsAtOnceAndAKilledCopyLeavesNoLockBehind) {
  int argc = 1;
  char name[] = "single_instance_test";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  Sandbox sandbox;

  QProcess first;
  sandbox.Start(first);
  EXPECT_FALSE(first.waitForFinished(1500)) << "the first copy keeps running";

  QProcess second;
  sandbox.Start(second);
  EXPECT_TRUE(second.waitForFinished(3000)) << "the second copy ends at once";
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 0);

  first.kill();  // as in a crash: the lock is not released by the program
  first.waitForFinished(3000);
  QProcess third;
  sandbox.Start(third);
  EXPECT_FALSE(third.waitForFinished(1500)) << "a crashed copy does not lock the player out";
  third.kill();
  third.waitForFinished(3000);
}

// The lock belongs to the record file's folder: two installs of the game play side by side,
// while two starts of one install are one game. Both cases share one runtime directory.
TEST(SingleInstance, CopiesBlockEachOtherOnlyWhenTheyShareTheirFolder) {
  int argc = 1;
  char name[] = "single_instance_test";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  struct Case {
    const char* name;
    bool sameFolder;
  };
  for (const Case c :
       {Case{"two starts from one folder", true}, Case{"two folders of their own", false}}) {
    Sandbox first;
    Sandbox other;
    other.environment = first.environment;
    QProcess running;
    first.Start(running);
    EXPECT_FALSE(running.waitForFinished(1500)) << c.name;
    QProcess later;
    (c.sameFolder ? first : other).Start(later);
    if (c.sameFolder) {
      EXPECT_TRUE(later.waitForFinished(5000)) << c.name << ": the later copy ends at once";
    } else {
      EXPECT_FALSE(later.waitForFinished(1500)) << c.name << ": the later copy plays";
    }
    for (QProcess* p : {&running, &later}) {
      p->kill();
      p->waitForFinished(3000);
    }
  }
}
