#include "shell/x11_image_transfer.h"

#include <QByteArray>
#include <QtGlobal>

namespace {
constexpr char NoSharedMemoryVariable[] = "QT_XCB_NO_MIT_SHM";
}  // namespace

void PreferImagesInRequests() {
  if (!qEnvironmentVariableIsSet(NoSharedMemoryVariable))
    qputenv(NoSharedMemoryVariable, QByteArray("1"));
}
