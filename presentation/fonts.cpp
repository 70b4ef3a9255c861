/*
 * Chooses one installed font family that can show the game's Japanese texts. The search goes from
 * the preferred family by name to its font file, then to a list of similar fonts, and last to
 * whatever Japanese font is there. The choice is made on the first call and kept, so the
 * QGuiApplication must exist before that call.
 */
#include "presentation/fonts.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>

namespace {

constexpr const char* PreferredFamily = "Ume P Gothic";
// Where the Debian package puts it, for a fontconfig that does not list it.
constexpr const char* PreferredFile = "/usr/share/fonts/truetype/horai-umefont/ume-pgo4.ttf";

QString InstalledFamily(const QStringList& candidates) {
  const QStringList installed = QFontDatabase::families();
  for (const QString& family : candidates) {
    // The order of the candidates decides, not that of the installed list.
    if (installed.contains(family, Qt::CaseInsensitive)) return family;
  }
  return {};
}

QString PreferredFromFile() {
  if (!QFile::exists(QString::fromUtf8(PreferredFile))) return {};
  // A file that cannot be loaded gives the id -1, which has no families, so the search goes on.
  const int id = QFontDatabase::addApplicationFont(QString::fromUtf8(PreferredFile));
  const QStringList families = QFontDatabase::applicationFontFamilies(id);
  return families.isEmpty() ? QString() : families.front();
}

QString ChooseFamily() {
  if (QString family = InstalledFamily({QString::fromUtf8(PreferredFamily)}); !family.isEmpty())
    return family;
  if (QString family = PreferredFromFile(); !family.isEmpty()) return family;
  const QStringList standIns = {"IPAPGothic",   "IPA P Gothic",     "VL PGothic",
                                "TakaoPGothic", "Noto Sans CJK JP", "Noto Sans JP"};
  if (QString family = InstalledFamily(standIns); !family.isEmpty()) return family;
  const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
  if (!japanese.isEmpty()) return japanese.front();
  return QStringLiteral("Sans Serif");
}

}  // namespace

const QString& GameFontFamily() {
  static const QString family = ChooseFamily();
  return family;
}

void LendGameFontToToolkit() {
  QFont::insertSubstitution(QGuiApplication::font().family(), GameFontFamily());
}
