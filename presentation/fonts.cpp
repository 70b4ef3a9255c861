#include "presentation/fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace {
QString ChooseFamily() {
  const QStringList preferred = {"IPAPGothic",       "IPA P Gothic", "IPAPゴシック", "IPAGothic",
                                 "Noto Sans CJK JP", "Noto Sans JP", "TakaoPGothic", "VL PGothic"};
  const QStringList installed = QFontDatabase::families();
  for (const QString& family : preferred) {
    if (installed.contains(family, Qt::CaseInsensitive)) return family;
  }
  const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
  if (!japanese.isEmpty()) return japanese.front();
  return QStringLiteral("Sans Serif");
}
}  // namespace

const QString& GameFontFamily() {
  static const QString family = ChooseFamily();
  return family;
}
