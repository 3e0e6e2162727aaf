#pragma once
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class FloatingPickList;
class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;
namespace db { class Connection; class Query; }
namespace orders { class StockShort; }

// Object names of one drug picker's controls.
struct DrugPickerNames
{
    const char *mode;           // "ชื่อทางการค้า" / "ชื่อสามัญทางยา"
    const char *caption;        // "ชื่อยา": a click opens the lists
    const char *name;           // search text, then the picked trade name
    const char *quantity;
    const char *unit;
    const char *code;           // hidden: the picked drug's code
    const char *generic;        // hidden: the picked drug's generic name
    const char *tradePanel;     // trade-name list (CODE, NAMECHEM)
    const char *tradeGrid;
    const char *tradeQuery;
    const char *genericPanel;   // generic-name list (CODE, NAMETRADE)
    const char *genericGrid;
    const char *genericQuery;
};

// How one page's picker differs from the others.
struct DrugPickerOptions
{
    bool quantityChoices = false;       // the quantity box offers 1 to 20
    bool stockColumn = false;           // the trade-name list shows the stock left
    QWidget *listHost = nullptr;        // where the lists float: the page when none
    db::Connection *conn = nullptr;     // the lists' connection: the program's when none
    // Runs each of the picker's handlers, for a window that must know when
    // one is under way (the doctor's marks itself busy); none: run as is.
    std::function<void(const std::function<void()> &)> handlerScope;

    // The picker of an earlier visit's drug lines: quantities 1 to 20 to
    // choose, the stock left shown, the lists floating over the whole page
    // `host` (wider than the tab the picker sits on).
    static DrugPickerOptions earlierVisit(QWidget *host, db::Connection &conn)
    {
        DrugPickerOptions o;
        o.quantityChoices = true;
        o.stockColumn = true;
        o.listHost = host;
        o.conn = &conn;
        return o;
    }
};

// Finding a drug by trade name or by generic name: a mode box, a name box
// with two floating pick lists, a quantity box and the unit. In generic mode
// the trade-name list holds the drugs of the highlighted generic name, and a
// pick always takes the highlighted trade-name row, so name, code, unit and
// every value an order takes come from that one drug row.
class DrugPicker : public QObject
{
    Q_OBJECT
public:
    inline static const QString kTradeMode = QStringLiteral("ชื่อทางการค้า");
    inline static const QString kGenericMode = QStringLiteral("ชื่อสามัญทางยา");
    inline static const QString kNoNameMessage = QStringLiteral("กรุณาระบุชื่อยา");
    inline static const QString kNoQuantityMessage = QStringLiteral("กรุณาระบุจำนวน");

    // Builds the controls on `page`; the lists float over `page` too unless
    // `options` names another host.
    DrugPicker(QWidget *page, const DrugPickerNames &names, const DrugPickerOptions &options = {});

    QComboBox *mode = nullptr;
    QLabel *caption = nullptr;
    QLineEdit *name = nullptr;
    QComboBox *quantity = nullptr;
    QLabel *unit = nullptr;
    QLineEdit *code = nullptr;
    QLineEdit *generic = nullptr;
    FloatingPickList *tradePanel = nullptr;
    FloatingPickList *genericPanel = nullptr;
    db::Query *tradeQuery = nullptr;
    db::Query *genericQuery = nullptr;

    // Lays the row out from `origin`: mode box above, then caption, name,
    // quantity and unit in one line `width` wide.
    void layoutAt(int x, int y, int width);

    // The drug an order takes: the picked row while the name box still shows
    // its name, else the highlighted row of an open trade-name list; 0 when
    // there is none.
    qint64 drugKey() const;
    // The quantity as a whole number above 0; 0 when the box holds anything
    // else (empty, "0", "2.5", ".").
    qint64 wholeQuantity() const;

    // A drug line an earlier visit takes: the drug and a quantity of whole
    // stock units ("2.0" counts as 2).
    struct Entry
    {
        qint64 drug = 0;
        qint64 quantity = 0;
    };
    // The entry as it stands. The drug is taken first, then `closeLists`
    // runs (the page's lists close); a missing drug or quantity is told over
    // `owner` and gives none.
    std::optional<Entry> takeEntry(QWidget *owner, const std::function<void()> &closeLists);
    // The stock refused the entry, told over `owner`: the quantity box to
    // correct, or, when the drug itself is gone, the pick emptied for a new one.
    void refuseStock(const orders::StockShort &refusal, QWidget *owner);
    // After the line was added: the entry emptied and the trade-name list
    // closed, its stock figures out of date.
    void entryAdded();

    // Commands (bound to the controls under the handler guard).
    void openLists();       // the caption's click: the lists of the mode
    void nameChanged();     // opens the lists when typing, filters them
    void followGeneric();   // the trade-name list follows the generic row
    void pick();            // the highlighted drug into the boxes
    void quantityChanged(); // keeps only digits and "."
    void hideLists();
    // After an add: name, quantity and unit emptied, focus to the name.
    void clearEntry();
    // The same without moving the focus: the page has moved to another visit.
    void reset();

signals:
    // Enter in the quantity box.
    void addRequested();
    void picked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // `fn` under the handler guard and the page's handler scope.
    bool runHandler(const std::function<void()> &fn);
    auto handler(std::function<void()> fn)
    {
        return [this, fn = std::move(fn)] { runHandler(fn); };
    }
    bool genericMode() const;
    bool tradeMode() const;
    void showPanels();

    QWidget *m_page;
    QWidget *m_host;
    std::function<void(const std::function<void()> &)> m_scope;
    bool m_justPicked = false;   // false while the user types a name, true right after a pick
    bool m_filling = false;
    qint64 m_pickedKey = 0;
    QString m_pickedName;
};
