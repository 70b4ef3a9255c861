#include "shell/x11_image_transfer.h"

#include <QByteArray>
#include <QtGlobal>

namespace {
constexpr char NoSharedMemoryVariable[] = "QT_XCB_NO_MITSHM";
}  // namespace

void PreferImagesInRequests() {
  if (!qEnvironmentVariableIsSet(NoSharedMemoryVariable))
    qputenv(NoSharedMemoryVariable, QByteArray("1"));
}
