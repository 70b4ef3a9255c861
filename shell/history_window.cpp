/*
 * Loads the kept games into a table model, a summary text and a score plot, and turns the selected
 * row back into a game's id to watch or export. Each load replaces the model's list, and the
 * summary and the plot then work from that same list, so the model has to be filled first. Sorting
 * rearranges only a list of places and leaves the games where they are. Because a load drops the
 * selection, the id is what carries the player's choice across it. A window made from a
 * HistoryKeeping is also called back when games are added, until its destructor ends that.
 */
#include "shell/history_window.h"

#include <QAbstractTableModel>
#include <QCoreApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <fstream>

#include "frontend/window_requests.h"
#include "game/game_loop.h"
#include "history/history_keeping.h"
#include "platform/language.h"
#include "shell/score_plot.h"

namespace {

// The summary gives a best score to mode numbers 0 to 2; a game with a higher number still counts
// in the number of games and the time played.
constexpr int ModeCount = 3;

// These names are both the cell texts and what the endings are ranked by, so a new translation can
// change the order of the rows.
QString EndingName(GameEnding ending) {
  switch (ending) {
    case GameEnding::GameOver:
      return QCoreApplication::translate("History", "ゲームオーバー");
    case GameEnding::ScrollEnd:
      return QCoreApplication::translate("History", "200スクロール");
    case GameEnding::Restart:
      return QCoreApplication::translate("History", "最初から");
    case GameEnding::Quit:
      return QCoreApplication::translate("History", "やめた");
    case GameEnding::Closed:
      return QCoreApplication::translate("History", "閉じた");
  }
  // A value outside the named endings gives an empty cell.
  return {};
}

// A mode's name as the game's screens show it.
QString ShownModeName(GameMode mode) {
  return QString::fromStdString(Shown(ModeName(mode)));
}

// Part seconds are dropped, and hours appear only from 3600 seconds on: 65,999 ms is 65 seconds
// and shows as 1:05, while 3,725,000 ms is 3725 seconds and shows as 1:02:05.
QString Duration(std::uint64_t ms) {
  const std::uint64_t seconds = ms / 1000;
  if (seconds >= 3600)
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QChar('0'))
        .arg(seconds % 60, 2, 10, QChar('0'));
  return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QChar('0'));
}

}  // namespace

// The kept games in the table's order: the model sorts itself, on the values it shows, so that a
// hundred thousand games sort without a text made for each comparison.
class HistoryModel : public QAbstractTableModel {
 public:
  // The order here is tied to the names in headerData, and Score to Length must stay side by side
  // because data aligns that range to the right.
  enum Column { Date, Mode, Score, Rises, BiggestPop, Length, End, ColumnCount };
  // The reset makes the view forget its selection and every index it held, so callers choose a row
  // again afterwards. The new games are sorted at once by the column and direction last asked for.
  void Set(std::vector<HistoryEntry> entries) {
    beginResetModel();
    entries_ = std::move(entries);
    order_.resize(entries_.size());
    for (std::size_t i = 0; i < order_.size(); ++i) order_[i] = i;
    SortOrder();
    endResetModel();
  }
  const std::vector<HistoryEntry>& Entries() const { return entries_; }
  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(entries_.size());
  }
  int columnCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : ColumnCount;
  }
  // A row is a place in order_, which in turn gives the place in entries_. The id under
  // Qt::UserRole is the same for every column, so any cell of a row can tell which game it is.
  QVariant data(const QModelIndex& index, int role) const override {
    const HistoryEntry& e = entries_[order_[static_cast<std::size_t>(index.row())]];
    if (role == Qt::UserRole) return QVariant::fromValue<qlonglong>(e.Id);
    if (role == Qt::TextAlignmentRole && index.column() >= Score && index.column() <= Length)
      return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
      case Date:
        return QString::fromStdString(e.PlayedAt);
      case Mode:
        if (!e.Relaxations.Any()) return ShownModeName(e.Mode);
        return QCoreApplication::translate("History", "%1 (ルール変更)").arg(ShownModeName(e.Mode));
      case Score:
        return e.Score;
      case Rises:
        return e.Rises;
      case BiggestPop:
        return e.BiggestPop;
      case Length:
        return Duration(e.DurationMs);
      case End:
        return EndingName(e.Ending);
    }
    return {};
  }
  // The names are kept untranslated and looked up at each call, so the header follows the language
  // without being rebuilt.
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const names[] = {
        QT_TRANSLATE_NOOP("History", "日時"),     QT_TRANSLATE_NOOP("History", "モード"),
        QT_TRANSLATE_NOOP("History", "得点"),     QT_TRANSLATE_NOOP("History", "スクロール"),
        QT_TRANSLATE_NOOP("History", "最大消し"), QT_TRANSLATE_NOOP("History", "時間"),
        QT_TRANSLATE_NOOP("History", "終わり方")};
    return QCoreApplication::translate("History", names[section]);
  }
  // Every text shown anew, in the language now spoken.
  void Relabel() {
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
    // With no rows there is no first or last cell to name in dataChanged.
    if (entries_.empty()) return;
    // The endings' order follows their names.
    if (column_ == End) sort(column_, sortOrder_);
    emit dataChanged(index(0, 0), index(rowCount({}) - 1, ColumnCount - 1));
  }
  // Keeps the games in order of a column; games alike in it stay in the order they were.
  void sort(int column, Qt::SortOrder order) override {
    // Qt's views hold the selection and current row as persistent indexes, which must be moved by
    // hand between the two layout signals; without that the selection would stay on the row number
    // and land on another game.
    column_ = column;
    sortOrder_ = order;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList kept = persistentIndexList();
    // The places in entries_ are noted before the sort, as order_ no longer tells afterwards which
    // game a row held.
    std::vector<std::size_t> keptGames;
    for (const QModelIndex& index : kept)
      keptGames.push_back(order_[static_cast<std::size_t>(index.row())]);
    SortOrder();
    // The inverse of order_: with order_ {2, 0, 1} the game at place 0 is now in row 1, so rowOf
    // is {1, 2, 0}.
    std::vector<int> rowOf(order_.size());
    for (std::size_t row = 0; row < order_.size(); ++row)
      rowOf[order_[row]] = static_cast<int>(row);
    QModelIndexList moved;
    for (std::size_t k = 0; k < keptGames.size(); ++k)
      moved.push_back(this->index(rowOf[keptGames[k]], kept[static_cast<int>(k)].column()));
    changePersistentIndexList(kept, moved);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
  }

 private:
  // What a column sorts by: the number it shows, or for the texts an order of their own.
  std::int64_t SortKey(const HistoryEntry& e) const {
    // Date has no number here; SortOrder compares its text directly and does not call this for it.
    switch (column_) {
      case Mode:
        // Doubling leaves room for the changed rules right after each mode: mode 1 gives 2 when
        // plain and 3 when relaxed, and mode 2 starts at 4.
        return static_cast<int>(e.Mode) * 2 + (e.Relaxations.Any() ? 1 : 0);
      case Score:
        return e.Score;
      case Rises:
        return e.Rises;
      case BiggestPop:
        return e.BiggestPop;
      case Length:
        // Milliseconds still separate two games whose shown times are the same.
        return e.DurationMs;
      case End:
        return EndingRank(e.Ending);
    }
    return 0;
  }
  // The endings in the order of their names in the language spoken, as a sort by the text shown
  // puts them.
  static std::array<int, GameEndingCount> EndingRanks() {
    // An ending's rank is the number of endings whose names come before its own: names B, A, C get
    // ranks 1, 0, 2. Equal names would share a rank.
    std::array<int, GameEndingCount> ranks{};
    for (int a = 0; a < GameEndingCount; ++a)
      for (int b = 0; b < GameEndingCount; ++b)
        ranks[static_cast<std::size_t>(a)] +=
            EndingName(static_cast<GameEnding>(b)) < EndingName(static_cast<GameEnding>(a));
    return ranks;
  }
  int EndingRank(GameEnding ending) const {
    const auto at = static_cast<std::size_t>(ending);
    // An ending outside the table shares rank 0 instead of reading past the array.
    return at < endingRanks_.size() ? endingRanks_[at] : 0;
  }
  // The ranks are worked out once for each sort, so the comparisons handle plain numbers and the
  // names are those of the present language.
  void SortOrder() {
    endingRanks_ = EndingRanks();
    const bool up = sortOrder_ == Qt::AscendingOrder;
    const auto before = [&](std::size_t a, std::size_t b) {
      const HistoryEntry& x = entries_[a];
      const HistoryEntry& y = entries_[b];
      // Descending order swaps the two sides instead of negating the result: a negated comparison
      // would call equal games smaller than each other, which std::stable_sort does not allow.
      if (column_ == Date) return up ? x.PlayedAt < y.PlayedAt : y.PlayedAt < x.PlayedAt;
      return up ? SortKey(x) < SortKey(y) : SortKey(y) < SortKey(x);
    };
    std::stable_sort(order_.begin(), order_.end(), before);
  }
  std::vector<HistoryEntry> entries_;
  std::vector<std::size_t> order_;  // the games, by their place in entries_, in the table's order
  // The first order, newest date on top, matches the one the window's constructor asks the table
  // for.
  int column_ = Date;
  Qt::SortOrder sortOrder_ = Qt::DescendingOrder;
  std::array<int, GameEndingCount> endingRanks_{};
};

// Every game adds to the count and the time, but one played under changed rules takes no part in
// the best scores.
QString HistorySummary(const std::vector<HistoryEntry>& entries) {
  std::uint64_t total = 0;
  std::array<std::int32_t, ModeCount> best{};
  std::array<bool, ModeCount> played{};
  for (const HistoryEntry& e : entries) {
    total += e.DurationMs;
    const auto mode = static_cast<std::size_t>(e.Mode);
    if (mode >= ModeCount || e.Relaxations.Any()) continue;
    // The first game that counts sets the best outright, so the 0 the array starts with is never
    // taken for a score.
    best[mode] = played[mode] ? std::max(best[mode], e.Score) : e.Score;
    played[mode] = true;
  }
  QString text = QCoreApplication::translate("History", "%1 ゲーム、プレイ時間 %2")
                     .arg(entries.size())
                     .arg(Duration(total));
  for (std::size_t mode = 0; mode < ModeCount; ++mode) {
    // A mode without a counted game shows a dash, which keeps it apart from a best score of 0.
    text +=
        QChar('\n') + QCoreApplication::translate("History", "%1 の最高: %2")
                          .arg(ShownModeName(static_cast<GameMode>(mode)),
                               played[mode] ? QString::number(best[mode]) : QStringLiteral("―"));
  }
  return text;
}

HistoryWindow::HistoryWindow(GameHistory& history, std::function<void(std::int64_t)> watch)
    : history_(history),
      watch_(std::move(watch)),
      model_(new HistoryModel),
      table_(new QTableView),
      summary_(new QLabel),
      watchButton_(new QPushButton),
      exportButton_(new QPushButton),
      plot_(new ScorePlot) {
  // A view does not own the model set on it, so the window takes it as a child; the widgets become
  // children through the layout below.
  model_->setParent(this);
  table_->setModel(model_);
  table_->setSortingEnabled(true);
  table_->sortByColumn(HistoryModel::Date, Qt::DescendingOrder);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setStretchLastSection(true);
  // The columns fit the first rows; measuring all of ten thousand would keep the window waiting.
  table_->horizontalHeader()->setResizeContentsPrecision(100);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  connect(watchButton_, &QPushButton::clicked, this, [this] {
    if (const std::int64_t id = SelectedId(); id != 0) watch_(id);
  });
  // Activating a row, as Enter does, is the same as pressing the watch button. An id of 0 means no
  // row is selected and nothing is played.
  connect(table_, &QTableView::activated, this, [this] {
    if (const std::int64_t id = SelectedId(); id != 0) watch_(id);
  });
  connect(exportButton_, &QPushButton::clicked, this, [this] { Export(); });
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(summary_, 1);
  buttons->addWidget(watchButton_);
  buttons->addWidget(exportButton_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(plot_);
  layout->addWidget(table_, 1);
  resize(720, 640);
  NameParts();
  Reload();
}

// Holds the texts that belong to neither the model nor the summary, so that the constructor and a
// change of language set them the same way.
void HistoryWindow::NameParts() {
  setWindowTitle(QString::fromStdString(
      WindowTitleWith(QCoreApplication::translate("History", "履歴").toStdString())));
  watchButton_->setText(QCoreApplication::translate("History", "見る"));
  exportButton_->setText(QCoreApplication::translate("History", "書き出す…"));
}

void HistoryWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange) {
    NameParts();
    model_->Relabel();
    // The summary is made again from the games already loaded; a new language needs no new reading
    // of the history.
    summary_->setText(HistorySummary(model_->Entries()));
    plot_->update();
    // Translated names and headers have other widths than the old ones.
    table_->resizeColumnsToContents();
  }
  QWidget::changeEvent(event);
}

HistoryWindow::HistoryWindow(HistoryKeeping& keeping, std::function<void(std::int64_t)> watch)
    : HistoryWindow(*keeping.History(), std::move(watch)) {
  followed_ = &keeping;
  // The callback holds a bare pointer to this window, which is why the destructor has to take it
  // back.
  keeping.GamesAdded = [this] { ShowAddedGames(); };
}

// Without this the next added game would call into a destroyed window. followed_ stays null for a
// window made from a GameHistory alone, and then there is nothing to undo.
HistoryWindow::~HistoryWindow() {
  if (followed_ != nullptr) followed_->GamesAdded = nullptr;
}

void HistoryWindow::ShowEntries() {
  model_->Set(history_.Entries());
  summary_->setText(HistorySummary(model_->Entries()));
  // The plot gets the address of the model's list. That address is the same after each load while
  // the contents change, so the plot is told again every time.
  plot_->Set(&model_->Entries());
  table_->resizeColumnsToContents();
}

void HistoryWindow::Reload() {
  ShowEntries();
  // The newest game is chosen to start with: Enter watches it.
  if (model_->rowCount({}) > 0) table_->selectRow(0);
  // Keys go to the table from the start, so the arrows and Enter work without a click.
  table_->setFocus();
}

// A hidden window reads the history when it shows again.
void HistoryWindow::ShowAddedGames() {
  if (!isVisible()) return;
  // The id must be read before ShowEntries, whose model reset clears the selection.
  const std::int64_t chosen = SelectedId();
  ShowEntries();
  Choose(chosen);
}

// Rows shift when games are added, so the game is searched for by its id. If it is not found, as
// with the 0 of an empty selection, the first row is chosen.
void HistoryWindow::Choose(std::int64_t id) {
  for (int row = 0; row < model_->rowCount({}); ++row) {
    if (model_->index(row, 0).data(Qt::UserRole).toLongLong() != id) continue;
    table_->selectRow(row);
    return;
  }
  if (model_->rowCount({}) > 0) table_->selectRow(0);
}

void HistoryWindow::keyPressEvent(QKeyEvent* event) {
  // Escape together with a modifier is left to the base class.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

// Returns 0 for no selection, which the callers take as nothing to do. The table allows one
// selected row, so the first is the only one.
std::int64_t HistoryWindow::SelectedId() const {
  const QModelIndexList rows = table_->selectionModel()->selectedRows();
  if (rows.isEmpty()) return 0;
  return rows.front().data(Qt::UserRole).toLongLong();
}

// Ends without a message when no game is selected, when the history gives no replay for it, or
// when the player cancels the file dialog.
void HistoryWindow::Export() {
  const std::int64_t id = SelectedId();
  if (id == 0) return;
  const auto bytes = history_.ReplayOf(id);
  if (!bytes) return;
  QString file = QFileDialog::getSaveFileName(
      this, QCoreApplication::translate("History", "リプレイを書き出す"),
      QCoreApplication::translate("History", "ぽろむに-%1.poromuni-replay").arg(id),
      QCoreApplication::translate("History", "ぽろむにのリプレイ (*.poromuni-replay)"));
  if (file.isEmpty()) return;
  // A name typed without the ending gets it: "best" becomes "best.poromuni-replay".
  if (!file.endsWith(QStringLiteral(".poromuni-replay")))
    file += QStringLiteral(".poromuni-replay");
  std::ofstream out(file.toStdString(), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes->data()),
            static_cast<std::streamsize>(bytes->size()));
  // Closing writes out what is still buffered and marks the stream if that fails, so the single
  // check after it covers opening, writing and closing alike.
  out.close();
  if (!out.good())
    QMessageBox::warning(this, QString::fromStdString(WindowTitleWith({})),
                         QCoreApplication::translate("History", "書き出せませんでした。"));
}
