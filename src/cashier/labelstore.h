#pragma once

#include "common/columnwidths.h"
#include <QList>
#include <QString>

#include <array>

namespace db { class Connection; }

// The drug-label list of this workstation (temp_label rows carrying this
// desk's workstation id): every step reads and writes only this desk's rows.
namespace cashier::labels {

// Column widths of temp_label, for the edits and the field check.
inline constexpr int kNameWidth = columnWidth("temp_label", "GNAME");
inline constexpr int kUseWidth = columnWidth("temp_label", "USE1");

struct LabelRow
{
    qint64 id = 0;
    QString name;                   // GNAME
    qint64 quantity = 0;
    QString unit;
    std::array<QString, 4> uses;    // USE1..USE4
    QString mark;                   // PRINT
};

// The list statement of the panel's grid, bound to :ws.
inline const QString kListSql = QStringLiteral(
    "select * from temp_label where WORKSTATION = :ws order by ID");

// Replaces this desk's list with the visit's drug lines (key order), each
// marked to print, in one transaction. Returns the number of labels; with no
// drug line the list is left empty.
int fill(db::Connection &c, qint64 treatId);
// This desk's labels in key order.
QList<LabelRow> list(db::Connection &c);
// Print mark "พิมพ์" becomes "ไม่พิมพ์"; any other mark "พิมพ์".
void toggle(db::Connection &c, qint64 id);
// Writes the name and usage lines that differ from `loaded` (the row as the
// panel showed it). Throws FieldRefused, writing nothing, when a text does
// not fit its column or the Thai code page.
void save(db::Connection &c, const LabelRow &loaded, const QString &name, const std::array<QString, 4> &uses);
// Empties this desk's list.
void cancel(db::Connection &c);
// The labels marked to print, key order.
QList<LabelRow> marked(db::Connection &c);

} // namespace cashier::labels
