/*
 * Builds the register's header dialog: nine labelled line edits, a month and year picker, and a
 * Print button. Print closes the dialog with OK only when bj8::period accepts the month and year
 * chosen. The year list comes from bj8::yearChoices for the day given, and its last entry starts
 * selected.
 */
#include "stock/taform60.h"

#include "common/thaidate.h"
#include "stock/bj8register.h"
#include "common/error.h"
#include "platform/handler.h"
#include "platform/messages.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

TaForm60::TaForm60(const QDate &today, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("aForm60"));
    setModal(true);
    auto *form = new QFormLayout(this);
    // Captures the form by reference and stores the new edit through the member pointer passed in.
    auto edit = [&](QLineEdit *&e, const char *name, const QString &caption) {
        e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMinimumWidth(320);
        form->addRow(caption, e);
    };
    edit(Ed01, "Ed01", QStringLiteral("ชื่อผู้รับอนุญาต"));
    edit(Ed02, "Ed02", QStringLiteral("สถานที่ชื่อ"));
    edit(Ed03, "Ed03", QStringLiteral("อยู่เลขที่"));
    edit(Ed04, "Ed04", QStringLiteral("หมู่ที่"));
    edit(Ed05, "Ed05", QStringLiteral("ตรอก/ซอย"));
    edit(Ed06, "Ed06", QStringLiteral("ถนน"));
    edit(Ed07, "Ed07", QStringLiteral("ตำบล/แขวง"));
    edit(Ed08, "Ed08", QStringLiteral("อำเภอ/เขต"));
    edit(Ed09, "Ed09", QStringLiteral("จังหวัด"));
    CoMonth = new QComboBox(this);
    CoMonth->setObjectName(QStringLiteral("CoMonth"));
    CoMonth->addItems(thaiMonthNames());
    // Index -1 leaves no month chosen, so the user has to pick one before the period can be
    // accepted.
    CoMonth->setCurrentIndex(-1);
    CoYear = new QComboBox(this);
    CoYear->setObjectName(QStringLiteral("CoYear"));
    // Editable, so a typed year reaches bj8::period through currentText.
    CoYear->setEditable(true);
    const QStringList years = bj8::yearChoices(today);
    CoYear->addItems(years);
    CoYear->setCurrentText(years.last());
    auto *when = new QHBoxLayout;
    when->addWidget(CoMonth, 1);
    when->addWidget(CoYear);
    form->addRow(QStringLiteral("เดือน / ปี"), when);
    CoMonth->setAccessibleName(QStringLiteral("เดือน"));
    CoYear->setAccessibleName(QStringLiteral("ปี"));
    Print = new QPushButton(QStringLiteral("พิมพ์"), this);
    Print->setObjectName(QStringLiteral("Print"));
    // Default button, so Enter in any edit runs PrintClick.
    Print->setDefault(true);
    form->addRow(QString(), Print);
    connect(Print, &QPushButton::clicked, this, guard(this, [this] { PrintClick(); }));
}

void TaForm60::PrintClick()
{
    // A month or year the register cannot print is said here, and the
    // dialog stays open with what was typed for the user to put right.
    try {
        // Only whether this throws matters here; the period itself is worked out again when
        // printing.
        bj8::period(CoMonth->currentIndex(), CoYear->currentText());
    } catch (const AppError &e) {
        showMessage(e.message(), this);
        return;
    }
    accept();
}
