#pragma once
#include <QString>

#include <array>
#include <initializer_list>

class QHBoxLayout;
class QTableView;
class QVBoxLayout;
class QToolButton;
class QWidget;
namespace db { class DbError; class QueryModel; }

// Controls and messages the drug-stock window's pages share.
namespace drugstore {

// How much wider than their fixed widths the drug list and the drug record
// are at 1366 pixels, where the window leaves the room.
inline constexpr int kListExtra = 170;
inline constexpr int kRecordExtra = 176;
// A drug's code and name as long as they usually are: the list's columns fit
// them.
inline const QString kCodeSample = QStringLiteral("PARA-0500");
inline const QString kDrugNameSample = QStringLiteral("Dextromethorphan HBr syrup 15mg 60 ml");

QToolButton *toolButton(QWidget *parent, const char *name, const QString &text);
// A tool button wide enough for a caption of a few words.
QToolButton *wideButton(QWidget *parent, const char *name, const QString &text);
// A grid over `model`: no row numbers, the last column stretched.
QTableView *dataGrid(QWidget *parent, const char *name, db::QueryModel *model);
// A bold title over a grid that takes the rest of `lay`, its first columns
// `widths` wide.
QTableView *addTitledGrid(QVBoxLayout *lay, QWidget *parent, const QString &title, const char *name,
                          db::QueryModel *model, std::initializer_list<int> widths);
// First, prior, next and last, added to `row` in that order.
std::array<QToolButton *, 4> addNavButtons(QWidget *parent, QHBoxLayout *row);
// A stock write the server refused, told in Thai.
void showWriteFailure(const db::DbError &e, QWidget *owner);

} // namespace drugstore
