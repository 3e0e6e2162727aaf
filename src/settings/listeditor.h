#pragma once
#include "db/connection.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QTableView;
class QWidget;
namespace db { class Query; }

// The lists kept on the settings window: the laboratory and the procedure
// price lists, and the four stock-phrase lists (one table, told apart by
// STATUS). Their rows and writing rules, without a window.
namespace settings {

struct ListKind
{
    QString table;          // "lab", "other", "state"
    QString keyColumn;      // the row key of change and delete: "NAME" or "ID"
    QString status;         // the stock-phrase list ("1" .. "4"); empty for a price list
    QString nameCaption;    // the name field's caption, for the field check
    int nameWidth = 0;
    bool priced = false;    // a price list with a PRICE column
    bool fixedDecimals = false;  // price text always with two decimals
};

ListKind labList();
ListKind otherList();
// "1" symptoms, "2" physical examination, "3" treatment, "4" diagnosis.
ListKind phraseList(const QString &status);

// The list's rows: every row of the table (or of the phrase list), by name
// when `ordered`.
QString listSql(const ListKind &listKind, bool ordered);
db::Params listParams(const ListKind &listKind);

// A listed name equal to `name` as the server compares names (letter case
// and trailing blanks do not count), leaving out the row of `exceptKey`;
// the stored name, or nothing.
std::optional<QString> takenName(db::Connection &c, const ListKind &listKind, const QString &name,
                                 const QVariant &exceptKey = QVariant());

// A typed price in satang, read as NumberFromText reads it (throws
// ConversionError for a text that is no number).
qint64 priceSatang(const QString &typed);
// The price as the list writes it: "######0.#0" (150.00) or "######0.##" (150, 35.5).
QString priceText(const ListKind &listKind, qint64 satang);

// A new row; its key (NAME, or the ID the server gave).
QVariant insertListRow(db::Connection &c, const ListKind &listKind, const QString &name, qint64 satang = 0);
void updateListRow(db::Connection &c, const ListKind &listKind, const QVariant &key, const QString &name,
                   qint64 satang);
qint64 deleteListRow(db::Connection &c, const ListKind &listKind, const QVariant &key);

// One list's panel on the window: the grid over the list's dataset, the name
// and price fields, the buttons and the hidden mode label ("1" new, "0"
// change). A phrase list has no price, mode or add/edit/cancel buttons: its
// save always adds.
class ListEditor : public QObject
{
    Q_OBJECT
public:
    struct Controls
    {
        QWidget *owner = nullptr;      // parent of the message boxes
        QTableView *grid = nullptr;
        QLineEdit *name = nullptr;
        QLineEdit *price = nullptr;
        QLineEdit *key = nullptr;      // hidden, bound to the key of the current row
        QLabel *mode = nullptr;
        QAbstractButton *add = nullptr, *edit = nullptr, *remove = nullptr, *save = nullptr,
                        *cancel = nullptr;
    };
    enum class State { Idle, New, Change };

    ListEditor(db::Connection &c, ListKind listKind, db::Query *list, Controls controls,
               QObject *parent = nullptr);

    const ListKind &listKind() const { return m_kind; }
    State state() const { return m_state; }
    db::Query *list() const { return m_list; }

    // The tab shown: a price list opens when closed; a phrase list is read
    // again every time.
    void shown();
    void add();
    void edit();
    void remove();
    void save();
    void cancel();
    // The current row moved to another key: the fields take its values.
    void rowChanged();
    // The procedure price field clicked: "0", selected, to be typed over.
    void priceClicked();

private:
    void setState(State s);
    void saveWord();
    void savePrice();
    void reread(bool ordered, const QVariant &key);

    db::Connection &m_conn;
    ListKind m_kind;
    db::Query *m_list;
    Controls m_c;
    State m_state = State::Idle;
};

} // namespace settings
