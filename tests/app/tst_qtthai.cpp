// Qt's own texts in Thai: the program's translation of Qt, compiled at build
// time, loads, names only texts Qt really has, and after the start-up wiring
// the dialogs a user meets (message boxes, file and print dialogs, the edit
// menus) speak Thai.
#include "app/qtthai.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

#include <memory>

namespace {

struct Message
{
    QString context, source, translation;
};

// Every message of the translation's source file.
QList<Message> sourceMessages()
{
    QList<Message> out;
    QFile f(qEnvironmentVariable("TOLVARO_SOURCE_DIR") + QStringLiteral("/translations/qt_th.ts"));
    if (!f.open(QIODevice::ReadOnly))
        return out;
    QXmlStreamReader xml(&f);
    QString context;
    Message m;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("source")) {
            m.context = context;
            m.source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            m.translation = xml.readElementText();
            out.append(m);
        }
    }
    return out;
}

QStringList placeholders(const QString &text)
{
    QStringList out;
    static const QRegularExpression re(QStringLiteral("%\\d"));
    for (auto it = re.globalMatch(text); it.hasNext();)
        out << it.next().captured();
    out.sort();
    return out;
}

QStringList textsOf(const QWidget &w)
{
    QStringList out;
    for (const QLabel *l : w.findChildren<QLabel *>())
        out << l->text();
    for (const QAbstractButton *b : w.findChildren<QAbstractButton *>())
        out << b->text();
    return out;
}

} // namespace

class TestQtThai : public QObject
{
    Q_OBJECT

private slots:
    // The compiled translation is built into the program and translates
    // Qt's texts by their context.
    void translates_data()
    {
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("thai");
        QTest::newRow("cancel") << "QPlatformTheme" << "Cancel" << "ยกเลิก";
        QTest::newRow("save") << "QPlatformTheme" << "Save" << "บันทึก";
        QTest::newRow("open") << "QPlatformTheme" << "Open" << "เปิด";
        QTest::newRow("yes") << "QPlatformTheme" << "&Yes" << "ใช่";
        QTest::newRow("file name") << "QFileDialog" << "File &name:" << "ชื่อไฟล์:";
        QTest::newRow("look in") << "QFileDialog" << "Look in:" << "ดูใน:";
        QTest::newRow("all files keeps its pattern") << "QFileDialog" << "All Files (*)" << "ทุกไฟล์ (*)";
        QTest::newRow("print dialog") << "QPrintDialog" << "Print" << "พิมพ์";
        QTest::newRow("printer") << "QPrintWidget" << "Printer" << "เครื่องพิมพ์";
        QTest::newRow("paper size") << "QPageSetupWidget" << "Page size:" << "ขนาดกระดาษ:";
        QTest::newRow("line edit menu") << "QLineEdit" << "&Paste" << "วาง";
        QTest::newRow("placeholder kept") << "QFileDialog" << "%1 already exists.\nDo you want to replace it?"
                                          << "มี %1 อยู่แล้ว\nต้องการเขียนทับหรือไม่";
    }
    void translates()
    {
        QFETCH(QString, context);
        QFETCH(QString, source);
        QFETCH(QString, thai);
        QTranslator t;
        QVERIFY(loadQtThai(t));
        QCOMPARE(t.translate(qPrintable(context), qPrintable(source)), thai);
    }

    // A source text Qt does not have (a typo, another Qt version's wording)
    // would never be looked up: every one is in Qt's libraries, and every
    // translation keeps the source's placeholders and file patterns.
    void everyMessageIsQtsOwn()
    {
        const QList<Message> messages = sourceMessages();
        QVERIFY(messages.size() > 200);
        QByteArray libraries;
        const QString libs = QLibraryInfo::path(QLibraryInfo::LibrariesPath) + QLatin1Char('/');
        for (const QString &lib : {libs + QStringLiteral("libQt6Widgets.so.6"), libs + QStringLiteral("libQt6Gui.so.6"),
                                   libs + QStringLiteral("libQt6PrintSupport.so.6"),
                                   QLibraryInfo::path(QLibraryInfo::PluginsPath)
                                       + QStringLiteral("/printsupport/libcupsprintersupport.so")}) {
            QFile f(lib);
            QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(lib));
            libraries += f.readAll();
        }
        QTranslator compiled;
        QVERIFY(loadQtThai(compiled));
        for (const Message &m : messages) {
            const QString where = m.context + QStringLiteral(": ") + m.source;
            // Whole strings end in a nul; the linker may share a string's tail.
            QVERIFY2(libraries.contains(m.source.toUtf8() + '\0'), qPrintable(where));
            QVERIFY2(libraries.contains(m.context.toUtf8()), qPrintable(where));
            QVERIFY2(!m.translation.trimmed().isEmpty(), qPrintable(where));
            QCOMPARE(placeholders(m.translation), placeholders(m.source));
            if (m.source.contains(QStringLiteral("(*)")))
                QVERIFY2(m.translation.contains(QStringLiteral("(*)")), qPrintable(where));
            QCOMPARE(compiled.translate(qPrintable(m.context), qPrintable(m.source)), m.translation);
        }
    }

    // What the program does at start: after it, Qt's own boxes and dialogs
    // speak Thai and are Qt's widget dialogs, not the desktop's.
    void startUpWiring()
    {
        QVERIFY(installQtThai());
        QVERIFY(QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs));

        QMessageBox box(QMessageBox::Question, QString(), QStringLiteral("ข้อความ"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
        QCOMPARE(box.button(QMessageBox::Yes)->text(), QStringLiteral("ใช่"));
        QCOMPARE(box.button(QMessageBox::No)->text(), QStringLiteral("ไม่ใช่"));
        QCOMPARE(box.button(QMessageBox::Ok)->text(), QStringLiteral("ตกลง"));
        QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("ยกเลิก"));
        QDialogButtonBox buttons(QDialogButtonBox::Save | QDialogButtonBox::Open | QDialogButtonBox::Close);
        QCOMPARE(buttons.button(QDialogButtonBox::Save)->text(), QStringLiteral("บันทึก"));
        QCOMPARE(buttons.button(QDialogButtonBox::Open)->text(), QStringLiteral("เปิด"));
        QCOMPARE(buttons.button(QDialogButtonBox::Close)->text(), QStringLiteral("ปิด"));

        QFileDialog open(nullptr, QStringLiteral("เลือกไฟล์รูปภาพ"));
        const QStringList openTexts = textsOf(open);
        for (const char *thai : {"ดูใน:", "ชื่อไฟล์:", "ชนิดของไฟล์:", "เปิด", "ยกเลิก"})
            QVERIFY2(openTexts.contains(QString::fromUtf8(thai)), thai);
        QFileDialog save;
        save.setAcceptMode(QFileDialog::AcceptSave);
        QVERIFY(textsOf(save).contains(QStringLiteral("บันทึก")));

        QPrinter printer;
        QPrintDialog print(&printer);
        QCOMPARE(print.windowTitle(), QStringLiteral("พิมพ์"));
        const QStringList printTexts = textsOf(print);
        for (const char *thai : {"พิมพ์", "ยกเลิก", "ตัวเลือก >>"})
            QVERIFY2(printTexts.contains(QString::fromUtf8(thai)), thai);

        QLineEdit edit(QStringLiteral("ข้อความ"));
        const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
        QStringList items;
        for (const QAction *a : menu->actions())
            items << a->text().section(QLatin1Char('\t'), 0, 0);
        for (const char *thai : {"เลิกทำ", "ตัด", "คัดลอก", "วาง", "ลบ", "เลือกทั้งหมด"})
            QVERIFY2(items.contains(QString::fromUtf8(thai)), thai);
    }

    // For a look on a real display: TOLVARO_LOOK_SECONDS shows the file and
    // the print dialogs (after the start-up wiring) for that long each.
    void lookAtDialogs()
    {
        const int seconds = qEnvironmentVariableIntValue("TOLVARO_LOOK_SECONDS");
        if (seconds <= 0)
            QSKIP("TOLVARO_LOOK_SECONDS not set");
        installQtThai();
        QFileDialog open(nullptr, QStringLiteral("เลือกไฟล์รูปภาพ"), QDir::tempPath(),
                         QStringLiteral("Bitmap (*.bmp);;JPEG Image File (*.jpg)"));
        open.show();
        QTest::qWait(seconds * 1000);
        open.hide();
        QPrinter printer;
        QPrintDialog print(&printer);
        print.setWindowTitle(QStringLiteral("ตั้งค่าเครื่องพิมพ์"));
        print.show();
        QTest::qWait(seconds * 1000);
    }
};

QTEST_MAIN(TestQtThai)
#include "tst_qtthai.moc"
