#pragma once
#include <QCalendarWidget>
#include <QDateEdit>

#include <optional>

class QLabel;

// The calendar of every date box: month and day names in Thai, the year in
// the Buddhist era. Page Up / Page Down step a month, Ctrl+Page Up / Ctrl+Page
// Down a year, as do the header's buttons.
class ThaiCalendar : public QCalendarWidget
{
public:
    explicit ThaiCalendar(QWidget *parent = nullptr);

    // The header's text: "มีนาคม 2569".
    QString shownMonthText() const;

    // Qt's sizes leave out our header: the drop-down would cut it and the
    // last week.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void stepMonths(int months);
    void showHeader();

    QWidget *m_bar = nullptr;
    QLabel *m_header = nullptr;
};

// A date box that shows and takes the Buddhist-era year ("05/03/2567"), as
// staff read and type dates; the date it holds is an ordinary QDate. A whole
// date is typed over the text; Up/Down step the section under the cursor,
// Page Up / Page Down the month and Ctrl+Page Up / Ctrl+Page Down the year;
// the drop-down is a ThaiCalendar.
class ThaiDateEdit : public QDateEdit
{
public:
    explicit ThaiDateEdit(QWidget *parent = nullptr);
    explicit ThaiDateEdit(const QDate &date, QWidget *parent = nullptr);

    // "d/m/yyyy" with a Buddhist-era year; invalid when it is no date.
    static QDate parse(const QString &text);

    // A box that may hold no date: it is then empty; Delete or Backspace
    // that leave no text empty it, and typing a date or stepping fills it.
    void setEmptyAllowed(bool allowed);
    bool isEmpty() const;
    void setOptionalDate(const std::optional<QDate> &date);
    std::optional<QDate> optionalDate() const;

    void stepBy(int steps) override;

protected:
    QString textFromDateTime(const QDateTime &dt) const override;
    QDateTime dateTimeFromText(const QString &text) const override;
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
    void keyPressEvent(QKeyEvent *event) override;
    // Tab and Shift+Tab go on to the next or previous control; an empty box
    // has no section to step through and would otherwise keep them.
    bool focusNextPrevChild(bool next) override;

private:
    void setUp();
    void stepMonths(int months);

    bool m_emptyAllowed = false;
};
