/*
 * Tests the certificate feature: the patient name and date helpers, loading the logo named in
 * Items/logo.txt, the TaForm21 editor's two styles on each desk, and the layout of the printed
 * report. Editor tests get a TaForm21 from newEditor, which wires its links and patient callbacks
 * to fixed data and to a program folder that initTestCase creates, so initTestCase must run first.
 * Report tests fill a CertificateReport with texts keyed by source field, lay it out, and compare
 * placed rectangles by element name. The ink helpers render items to pixels, so overlap and margin
 * checks judge what prints rather than the rectangles.
 */
#include "examination/certificate.h"
#include "examination/certificateeditor.h"
#include "examination/certificatelayout.h"
#include "examination/layouts/taform212.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "report/output.h"
#include "report/preview.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSet>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <algorithm>

using namespace report;

namespace {

// Practice profile returned by every editor from newEditor; fills expects its Thai name in Label1.
const session::PracticeProfile kPractice{"คลินิกหมอสมศักดิ์", "Somsak Clinic", "99/1 ถ.พหลโยธิน อ.เมือง จ.ลำปาง",
                                         "โทร 054-123456", "17.00-20.00 น."};
// Patient returned for the doctor desk.
const CertificatePatient kPatient{"HN-0042", "นาง", "สมหญิง", "ใจดี", "หญิง", 42, "3520100123456",
                                  "12 ม.3 ต.บ่อแฮ้ว"};
// Patient for the cashier desk, with values that differ from kPatient, so fills can tell which
// desk's callback filled the page.
const CertificatePatient kCashierPatient{"HN-0077", "นาย", "สมชาย", "รักดี", "ชาย", 61, "3520100999999",
                                         "5 ถ.ฉัตรไชย"};

// A failed QVERIFY here returns only from this helper, and the test goes on with the failure
// recorded. WriteOnly truncates, so each call replaces the whole file.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Solid-colour image used as a logo; tests read its pixel (0,0) colour or its size to learn which
// file was loaded.
QImage picture(QColor colour, int w = 20, int h = 10)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(colour);
    return img;
}

// Every printed item of a report, by element name.
QHash<QString, QRectF> placed(CertificateReport &r)
{
    // When an element name occurs more than once, only its first placed rectangle is kept.
    QHash<QString, QRectF> out;
    const ReportPages pages = r.layOut();
    for (const PlacedItem &i : pages.items)
        if (!out.contains(i.element))
            out.insert(i.element, i.rect);
    return out;
}

// The ink of one placed item: the page drawn with that item alone, `zoom`
// device pixels a layout pixel.
struct Ink
{
    // Points into the pages.items vector given to touchingInk, so it is valid only while that
    // vector lives.
    const PlacedItem *item;
    QRect box;          // device pixels of the page
    QImage pixels;      // the page's pixels within `box`
    bool inked(int x, int y) const
    {
        // A point outside box counts as no ink. Gray below 160 is the same dark threshold used
        // when building box.
        return box.contains(x, y) && qGray(pixels.pixel(x - box.x(), y - box.y())) < 160;
    }
};

// Pairs of items of a page whose ink touches (one device pixel apart or
// closer), as "name (text) / name (text)".
QStringList touchingInk(const ReportPages &pages, double zoom = 2)
{
    // Each item is rendered alone so its ink can be told apart from any other item's ink at the
    // same pixels.
    std::vector<Ink> inks;
    for (const PlacedItem &item : pages.items) {
        // A one-item copy moved to page 0, so rendering page 0 draws the item whatever page it was
        // on.
        ReportPages alone;
        alone.pageSizeMm = pages.pageSizeMm;
        alone.pageCount = 1;
        alone.items.push_back(item);
        alone.items.back().page = 0;
        const QImage page = renderPage(alone, 0, zoom);
        // The box grows by union to the bounding rectangle of every dark pixel of this item.
        QRect box;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (qGray(page.pixel(x, y)) < 160)
                    box |= QRect(x, y, 1, 1);
        // An item that draws no dark pixel is left out and can never be reported as touching.
        if (!box.isEmpty())
            inks.push_back({&item, box, page.copy(box)});
    }
    QStringList out;
    const auto name = [](const PlacedItem *i) {
        return i->element + (i->text.isEmpty() ? QString() : QStringLiteral(" (") + i->text + QStringLiteral(")"));
    };
    for (size_t a = 0; a < inks.size(); ++a)
        for (size_t b = a + 1; b < inks.size(); ++b) {
            // b's pixels can lie within one pixel of a's ink only inside a's box grown by one on
            // each side. Example: a spans x 10..19, grown to 9..20; b starting at x 20 leaves
            // column 20 to search.
            const QRect both = inks[a].box.adjusted(-1, -1, 1, 1) & inks[b].box;
            bool touch = false;
            // For each inked pixel of b, the 3x3 square around it is tested in a; every loop stops
            // at the first hit.
            for (int y = both.top(); y <= both.bottom() && !touch; ++y)
                for (int x = both.left(); x <= both.right() && !touch; ++x)
                    if (inks[b].inked(x, y))
                        for (int dy = -1; dy <= 1 && !touch; ++dy)
                            for (int dx = -1; dx <= 1 && !touch; ++dx)
                                touch = inks[a].inked(x + dx, y + dy);
            // Each pair is reported once, in the order the items were placed.
            if (touch)
                out << name(inks[a].item) + QStringLiteral(" / ") + name(inks[b].item);
        }
    return out;
}

// The items of a page that print within `marginMm` of the paper's edge.
QStringList inkInMargin(const ReportPages &pages, double marginMm, double zoom = 2)
{
    // Only page 0 is rendered, so ink on later pages is not checked.
    const QImage page = renderPage(pages, 0, zoom);
    // mmToPx gives layout pixels; times zoom gives device pixels of the rendered page.
    const double edge = mmToPx(marginMm) * zoom;
    QRectF printable(edge, edge, page.width() - 2 * edge, page.height() - 2 * edge);
    QRectF ink;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 160 && !printable.contains(x + 0.5, y + 0.5))
                ink |= QRectF(x / zoom, y / zoom, 1 / zoom, 1 / zoom);
    QStringList out;
    for (const PlacedItem &i : pages.items)
        if (i.rect.adjusted(-2, -4, 2, 4).intersects(ink))
            out << i.element + QStringLiteral(" (") + i.text + QStringLiteral(")");
    return out;
}

// Long texts for every field of a style, with the Thai marks that reach
// furthest above and below the line.
QHash<QString, QString> longTexts(int style)
{
    // The text below is written into every field twice over, joined by a space.
    const QString name = QStringLiteral("นางสาวปุญญิศา ฤทธิ์ฤกษ์ศุภกุลชัยวัฒน์ ผู้ป่วยทดสอบความยาวของบรรทัด");
    QHash<QString, QString> texts;
    // Only items with a source field take text; the rest keep their fixed wording.
    for (const certificate::Item &i : certificate::items(style))
        if (!i.source.isEmpty())
            texts.insert(i.source, name + QStringLiteral(" ") + name);
    // Style 2 keeps the practice name under Label35 and style 1 under Label1, as printedPositions
    // and underline also use.
    texts.insert(style == 2 ? QStringLiteral("Label35") : QStringLiteral("Label1"),
                 QStringLiteral("คลินิกเวชกรรมหมอสุภาพรู้ดี ปู่ญาติ"));
    texts.insert(style == 2 ? QStringLiteral("Label59") : QStringLiteral("Label58"),
                 QStringLiteral("Suphap Ruudee Medical Clinic (Lampang) Jg"));
    return texts;
}

} // namespace

// Holds one temporary folder for the whole run; every editor made here reads its program folder
// from it.
class TestCertificate : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Ends with a slash, so callers append file names directly.
    QString m_program;   // the program folder, inside m_dir

    // The caller owns the editor. The programFolder link captures this, so the editor must not
    // outlive the test object.
    TaForm21 *newEditor()
    {
        auto *w = new TaForm21();
        w->links.practice = [] { return kPractice; };
        w->links.signer = [] { return CertificateSigner{QStringLiteral("นพ.ทดสอบ ระบบ"), QStringLiteral("12345")}; };
        w->links.paper = [] { return std::optional<Paper>(Paper::Continuous); };
        w->links.programFolder = [this] { return m_program; };
        w->doctorPatient = [] { return kPatient; };
        w->cashierPatient = [] { return kCashierPatient; };
        return w;
    }

private slots:
    // Creates program/Items, where the logo tests write logo.txt.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_program = m_dir.path() + QStringLiteral("/program/");
        QVERIFY(QDir().mkpath(m_program + QStringLiteral("Items")));
    }

    // Title and first name are joined with no gap and five spaces come before the last name; with
    // all three empty only the five spaces remain.
    void patientName_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("name");
        QTest::newRow("all three") << "นาง" << "สมหญิง" << "ใจดี" << "นางสมหญิง     ใจดี";
        QTest::newRow("no title") << "" << "สมหญิง" << "ใจดี" << "สมหญิง     ใจดี";
        QTest::newRow("empty row") << "" << "" << "" << "     ";
    }
    void patientName()
    {
        QFETCH(QString, title);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, name);
        CertificatePatient p;
        p.title = title;
        p.firstName = first;
        p.lastName = last;
        QCOMPARE(certificatePatientName(p), name);
    }

    // The year is printed 543 above the Gregorian one: 2026 gives 2569 and 2027 gives 2570.
    void date()
    {
        QCOMPARE(certificateDate(QDate(2026, 12, 9)), QStringLiteral("9 ธันวาคม 2569"));
        QCOMPARE(certificateDate(QDate(2027, 1, 21)), QStringLiteral("21 มกราคม 2570"));
    }

    // Items\logo.txt names the picture; only its bare name counts, read from
    // the program folder, and only a real picture is taken.
    void logo_data()
    {
        // Each row is the content of logo.txt and whether a picture is expected to load.
        QTest::addColumn<QByteArray>("logoTxt");
        QTest::addColumn<bool>("loaded");
        // Only the bare name counts, so a path on another drive still finds logo.bmp in the
        // program folder.
        QTest::newRow("full windows path") << QByteArray("C:\\Clinic\\Pictures\\logo.bmp") << true;
        QTest::newRow("bare name") << QByteArray("logo.bmp") << true;
        // Parent references, with either separator, must not reach outside.bmp beside the program
        // folder.
        QTest::newRow("windows parent") << QByteArray("..\\outside.bmp") << false;
        QTest::newRow("unix parent") << QByteArray("../outside.bmp") << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("dots only") << QByteArray("..") << false;
        QTest::newRow("missing file") << QByteArray("C:\\Clinic\\gone.bmp") << false;
        QTest::newRow("no picture") << QByteArray("notes.bmp") << false;
        // The line break after the name must not stop the file being found.
        QTest::newRow("trailing line break") << QByteArray("D:\\x\\logo.bmp\r\n") << true;
    }
    void logo()
    {
        QFETCH(QByteArray, logoTxt);
        QFETCH(bool, loaded);
        // All rows share one folder, so each row writes both pictures and logo.txt again.
        QVERIFY(picture(Qt::red).save(m_program + QStringLiteral("logo.bmp"), "BMP"));
        // A picture beside the program folder must never be reached.
        QVERIFY(picture(Qt::blue).save(m_dir.path() + QStringLiteral("/outside.bmp"), "BMP"));
        // A file that exists but does not decode, so the "no picture" row tells existence apart
        // from a real picture.
        writeFile(m_program + QStringLiteral("notes.bmp"), "not a picture");
        writeFile(m_program + QStringLiteral("Items/logo.txt"), logoTxt);

        const QImage img = loadCertificateLogo(m_program);
        // Red, not blue, proves the picture came from the program folder.
        QCOMPARE(!img.isNull(), loaded);
        if (loaded)
            QCOMPARE(img.pixelColor(0, 0), QColor(Qt::red));

        // The editor opens as usual with or without a logo.
        std::unique_ptr<TaForm21> w(newEditor());
        w->openFrom(CertificateSide::Doctor);
        QVERIFY(w->isVisible());
        // Both styles carry the logo, or both lack it, as the loader returned.
        QCOMPARE(w->logo(1).isNull(), !loaded);
        QCOMPARE(w->logo(2).isNull(), !loaded);
        QCOMPARE(w->pageEdit("Edit5")->text(), kPatient.number);
    }

    // With no Items/logo.txt the loader yields a null image instead of failing.
    void missingLogoTxt()
    {
        QTemporaryDir empty;
        QVERIFY(loadCertificateLogo(empty.path() + QStringLiteral("/")).isNull());
    }

    // Each desk's pair of style buttons, and what a fill puts on the pages.
    void fills_data()
    {
        // The side is passed as int and cast back to CertificateSide in fills.
        QTest::addColumn<int>("side");
        QTest::newRow("doctor") << int(CertificateSide::Doctor);
        QTest::newRow("cashier") << int(CertificateSide::Cashier);
    }
    void fills()
    {
        QFETCH(int, side);
        const bool doctor = side == int(CertificateSide::Doctor);
        const CertificatePatient &p = doctor ? kPatient : kCashierPatient;
        std::unique_ptr<TaForm21> w(newEditor());
        // Something typed before must not survive a fill.
        w->pageEdit("Edit9")->setText("เก่า");
        w->openFrom(CertificateSide(side));

        // The doctor desk shows SpeedButton4 and 5; the cashier desk shows SpeedButton2 and 3.
        QCOMPARE(w->SpeedButton4->isVisibleTo(w.get()), doctor);
        QCOMPARE(w->SpeedButton5->isVisibleTo(w.get()), doctor);
        QCOMPARE(w->SpeedButton2->isVisibleTo(w.get()), !doctor);
        QCOMPARE(w->SpeedButton3->isVisibleTo(w.get()), !doctor);
        QToolButton *one = doctor ? w->SpeedButton4 : w->SpeedButton2;
        QToolButton *two = doctor ? w->SpeedButton5 : w->SpeedButton3;
        // The button of the style in force is disabled, so each opening starts on style 1.
        QVERIFY(!one->isEnabled());
        QVERIFY(two->isEnabled());
        // Style 1 shows Panel1 and SpeedButton6 and hides Panel32 and SpPrint.
        QVERIFY(w->Panel1->isVisibleTo(w.get()));
        QVERIFY(!w->Panel32->isVisibleTo(w.get()));
        QVERIFY(w->GroupBox2->isVisibleTo(w.get()));
        QVERIFY(w->SpeedButton6->isVisibleTo(w.get()));
        QVERIFY(!w->SpPrint->isVisibleTo(w.get()));

        QCOMPARE(w->pageLabel("Label1")->text(), kPractice.thaiName);
        // The shape under the practice name takes the label's width.
        QCOMPARE(w->Shape1->width(), w->pageLabel("Label1")->width());
        QCOMPARE(w->pageEdit("Edit1")->text(), certificateDate(QDate::currentDate()));
        // Same form as certificatePatientName: title and first name joined, five spaces, last
        // name.
        QCOMPARE(w->pageEdit("Edit2")->text(), p.title + p.firstName + "     " + p.lastName);
        QCOMPARE(w->pageEdit("Edit3")->text(), p.sex);
        QCOMPARE(w->pageEdit("Edit4")->text(), QString::number(p.age));
        QCOMPARE(w->pageEdit("Edit5")->text(), p.number);
        // Edit9 was typed into before opening, so it shows that a fill clears the field.
        for (const char *e : {"Edit6", "Edit7", "Edit8", "Edit22", "Edit9"})
            QVERIFY2(w->pageEdit(e)->text().isEmpty(), e);
        QCOMPARE(w->pageEdit("Edit21")->text(), QStringLiteral("12345"));
        QCOMPARE(w->pageEdit("Edit25")->text(), QStringLiteral("(นพ.ทดสอบ ระบบ)"));

        // Style 2 of the same desk.
        two->click();
        // After the switch the buttons swap their enabled states and Panel32 replaces Panel1.
        QVERIFY(!two->isEnabled());
        QVERIFY(one->isEnabled());
        QVERIFY(!w->Panel1->isVisibleTo(w.get()));
        QVERIFY(w->Panel32->isVisibleTo(w.get()));
        QVERIFY(w->SpPrint->isVisibleTo(w.get()));
        QVERIFY(w->SpeedButton7->isVisibleTo(w.get()));
        // SpeedButton7 takes the place of SpeedButton1 on style 2.
        QVERIFY(!w->SpeedButton1->isVisibleTo(w.get()));
        // Style 2 shows the patient name twice, both in certificatePatientName's form.
        QCOMPARE(w->pageEdit("Ed04")->text(), certificatePatientName(p));
        QCOMPARE(w->pageEdit("Ed09")->text(), certificatePatientName(p));
        QCOMPARE(w->pageEdit("Ed02")->text(), QStringLiteral("นพ.ทดสอบ ระบบ"));
        QCOMPARE(w->pageEdit("Ed03")->text(), QStringLiteral("12345"));
        QCOMPARE(w->pageEdit("Ed05")->text(), p.idCard);
        QCOMPARE(w->pageEdit("Ed18")->text(), p.address);
    }

    // The age is the stored one; an age not known (no row, none stored, 0)
    // leaves the box empty; no row leaves every patient field empty.
    void storedAge()
    {
        // Each openFrom refills from the callback in force at that moment, so swapping
        // doctorPatient between calls changes what is shown.
        std::unique_ptr<TaForm21> w(newEditor());
        CertificatePatient p = kPatient;
        p.age = 7;   // whatever the birth date says
        w->doctorPatient = [p] { return p; };
        w->openFrom(CertificateSide::Doctor);
        QCOMPARE(w->pageEdit("Edit4")->text(), QStringLiteral("7"));
        // An age of 0 counts as unknown and leaves Edit4 empty rather than showing "0".
        p.age = 0;
        w->doctorPatient = [p] { return p; };
        w->openFrom(CertificateSide::Doctor);
        QCOMPARE(w->pageEdit("Edit4")->text(), QString());
        // A default patient stands for no row: age and number are both left empty.
        w->doctorPatient = [] { return CertificatePatient{}; };
        w->openFrom(CertificateSide::Doctor);
        QCOMPARE(w->pageEdit("Edit4")->text(), QString());
        QCOMPARE(w->pageEdit("Edit5")->text(), QString());
    }

    // A user without a licence number (kept as 0) signs with the number
    // left empty on both styles, on screen and in print.
    void noLicence_data()
    {
        // Each row is the stored licence and what the page should show for it.
        QTest::addColumn<QString>("licence");
        QTest::addColumn<QString>("shown");
        QTest::newRow("none") << "0" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("a number") << "12345" << "12345";
        // The leading zero stays, so only the exact value "0" is blanked.
        QTest::newRow("leading zero kept") << "01234" << "01234";
    }
    void noLicence()
    {
        QFETCH(QString, licence);
        QFETCH(QString, shown);
        std::unique_ptr<TaForm21> w(newEditor());
        w->links.signer = [licence] { return CertificateSigner{QStringLiteral("นพ.ทดสอบ ระบบ"), licence}; };
        w->openFrom(CertificateSide::Cashier);
        QCOMPARE(w->pageEdit("Edit21")->text(), shown);
        // The returned preview holds the printout; Ed23 carries the licence there, and the preview
        // is closed before going on.
        PreviewWindow *pv = w->SpeedButton6Click();
        QCOMPARE(pv->pages().firstOf("Ed23")->text, shown);
        pv->close();
        // Switching to style 2 on the cashier desk refills Ed03 from the same signer.
        w->SpeedButton3->click();
        QCOMPARE(w->pageEdit("Ed03")->text(), shown);
    }

    // Each style switch refills its page, so text typed on either style is gone after going away
    // and back.
    void switchLosesTypedText()
    {
        std::unique_ptr<TaForm21> w(newEditor());
        w->openFrom(CertificateSide::Doctor);
        w->pageEdit("Edit11")->setText("พักผ่อน 3 วัน");
        w->pageEdit("Edit9")->setText("ไข้หวัด");
        w->SpeedButton5->click();
        w->pageEdit("Ed12")->setText("แข็งแรงดี");
        w->SpeedButton4->click();
        QCOMPARE(w->pageEdit("Edit11")->text(), QString());
        QCOMPARE(w->pageEdit("Edit9")->text(), QString());
        w->SpeedButton5->click();
        QCOMPARE(w->pageEdit("Ed12")->text(), QString());
    }

    // Escape closes the editor as its close button does; what was typed
    // since it was filled goes only once the user says so, and a key
    // pressed in haste (Enter, Escape) keeps it.
    void escapeCloses_data()
    {
        // Each row is the text typed, the answer given to the question, and whether the editor
        // closes.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("closes");
        QTest::newRow("nothing typed") << QString() << true << true;
        QTest::newRow("typed, closed on yes") << "fever" << true << true;
        QTest::newRow("typed, kept on no") << "fever" << false << false;
    }
    void escapeCloses()
    {
        QFETCH(QString, typed);
        QFETCH(bool, answer);
        QFETCH(bool, closes);
        // The spy is given the answer to return; shown() lists the messages raised while it lives.
        MessageSpy spy(answer);
        std::unique_ptr<TaForm21> w(newEditor());
        w->openFrom(CertificateSide::Doctor);
        // Key events reach the box only once the window is active.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QLineEdit *box = w->pageEdit("Edit9");
        box->setFocus();
        QTest::keyClicks(box, typed);
        QTest::keyClick(box, Qt::Key_Escape);
        // With nothing typed, Escape closes at once without asking.
        QCOMPARE(spy.shown().size(), typed.isEmpty() ? 0 : 1);
        if (!typed.isEmpty())
            QCOMPARE(spy.shown().first().kind, MessageKind::YesNo);
        QCOMPARE(w->isVisible(), !closes);
        // Answering no keeps the editor open with the typed text intact.
        if (!closes)
            QCOMPARE(box->text(), typed);
    }

    // Scrolling moves the page up inside its frame by the bar's value, and Edit24 shows that
    // offset.
    void scroll()
    {
        std::unique_ptr<TaForm21> w(newEditor());
        w->openFrom(CertificateSide::Doctor);
        QCOMPARE(w->ScrollBar2->minimum(), 0);
        // With the bar at its maximum, the foot of the page must lie within Panel1.
        QCOMPARE(w->ScrollBar2->maximum(), 398);
        w->ScrollBar2->setValue(398);
        QCOMPARE(w->Panel2->y(), -398);
        QCOMPARE(w->Edit24->text(), QStringLiteral("-398"));
        // The page's foot is then inside its frame.
        QVERIFY(w->Panel2->y() + w->Panel2->height() <= w->Panel1->height());
        // Style 2 has its own bar and page, ScrollBar1 and Panel33, but reports its offset in the
        // same Edit24.
        w->SpeedButton5->click();
        w->ScrollBar1->setValue(120);
        QCOMPARE(w->Panel33->y(), -120);
        QCOMPARE(w->Edit24->text(), QStringLiteral("-120"));
    }

    // Tab both ways reaches every field of the page, those below its frame
    // too, and each field that takes the focus, by a key or from the
    // program, is scrolled whole into the frame.
    void focusedFieldShows_data()
    {
        // All four combinations of style and Tab direction.
        QTest::addColumn<int>("style");
        QTest::addColumn<bool>("back");
        for (const int style : {1, 2})
            for (const bool back : {false, true})
                QTest::addRow("style %d, %s", style, back ? "Shift+Tab" : "Tab") << style << back;
    }
    void focusedFieldShows()
    {
        QFETCH(int, style);
        QFETCH(bool, back);
        std::unique_ptr<TaForm21> w(newEditor());
        w->openFrom(CertificateSide::Doctor);
        if (style == 2)
            w->SpeedButton5->click();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QFrame *frame = style == 1 ? w->Panel1 : w->Panel32;
        QFrame *page = style == 1 ? w->Panel2 : w->Panel33;
        QList<QLineEdit *> fields;
        // Only fields that can take the focus are expected to be reached.
        for (QLineEdit *e : page->findChildren<QLineEdit *>())
            if (e->isVisible() && e->isEnabled())
                fields << e;
        // True when the field's whole rectangle, in frame coordinates, lies inside the frame.
        const auto shows = [frame](QWidget *f) {
            return frame->rect().contains(QRect(f->mapTo(frame, QPoint(0, 0)), f->size()));
        };
        // Orders fields by their top in page coordinates, so scrolling does not change the order.
        const auto byTop = [page](QWidget *a, QWidget *b) {
            return a->mapTo(page, QPoint(0, 0)).y() < b->mapTo(page, QPoint(0, 0)).y();
        };
        QLineEdit *lowest = *std::max_element(fields.begin(), fields.end(), byTop);
        QLineEdit *highest = *std::min_element(fields.begin(), fields.end(), byTop);
        QVERIFY(!shows(lowest));   // the page is longer than its frame

        // Focus given by the program, not by a key, must scroll the field into view too.
        lowest->setFocus();
        QVERIFY(shows(lowest));
        highest->setFocus();
        QVERIFY(shows(highest));
        QSet<QWidget *> reached;
        // Twice the field count plus 20 presses, enough to go round the page more than once with
        // focus passing through widgets outside it.
        for (int i = 0; i < 2 * int(fields.size()) + 20; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
            QWidget *at = QApplication::focusWidget();
            QVERIFY(at);
            // Focus outside the page is allowed but not checked for visibility.
            if (page->isAncestorOf(at)) {
                QVERIFY2(shows(at), qPrintable(at->objectName()));
                reached.insert(at);
            }
        }
        for (QLineEdit *f : fields)
            QVERIFY2(reached.contains(f), qPrintable(f->objectName()));
    }

    // A logo chosen in the editor goes onto that page only and is kept as
    // Logo.Img in the program folder; a file that is no picture changes nothing.
    void loadLogoButton()
    {
        // Loads a logo through the editor's button and checks where it lands and where it is
        // saved.
        std::unique_ptr<TaForm21> w(newEditor());
        w->openFrom(CertificateSide::Doctor);
        const QString green = m_dir.path() + QStringLiteral("/green.jpg");
        QVERIFY(picture(Qt::green, 30, 30).save(green, "JPG"));
        QString started;
        // Replaces the file dialog; records the folder it was started in and returns the green
        // picture.
        w->choosePicture = [&](const QString &start) { started = start; return green; };
        w->SpeedButton5->click();
        const QImage before1 = w->logo(1);
        // SpeedButton7 is the load button shown on style 2.
        w->SpeedButton7->click();
        QCOMPARE(started, m_program);
        QCOMPARE(w->logo(2).size(), QSize(30, 30));
        // The style 1 logo is unchanged by loading on style 2.
        QCOMPARE(w->logo(1).isNull(), before1.isNull());
        // The picture is saved in BMP format, whatever the file extension.
        QImage saved(m_program + QStringLiteral("Logo.Img"), "BMP");
        QCOMPARE(saved.size(), QSize(30, 30));

        const QString junk = m_dir.path() + QStringLiteral("/junk.jpg");
        // A file that does not decode leaves the style 2 logo at its 30x30 size.
        writeFile(junk, "junk");
        w->choosePicture = [&](const QString &) { return junk; };
        w->SpeedButton7->click();
        QCOMPARE(w->logo(2).size(), QSize(30, 30));
        w->choosePicture = [](const QString &) { return QString(); };   // cancelled
        w->SpeedButton7->click();
        QCOMPARE(w->logo(2).size(), QSize(30, 30));

        // Printing style 2 takes the page's logo.
        w->links.paper = [] { return std::optional<Paper>(Paper::A4); };
        // QRImage1 on the printout carries the page's 30x30 logo.
        PreviewWindow *pv = w->SpPrintClick();
        QVERIFY(pv);
        const PlacedItem *img = pv->pages().firstOf("QRImage1");
        QVERIFY(img);
        QCOMPARE(img->picture.size(), QSize(30, 30));
        // The shared style 2 report carries this title and no printer name.
        QCOMPARE(certificateReport2().title(), QStringLiteral("Tolvaro3.0"));
        QCOMPARE(certificateReport2().printerName(), QString());
        pv->close();
    }

    // On A4 every element of a style stands the style's shift further left
    // than on continuous paper; tops stay.
    void paperShift_data()
    {
        // Each row is a style and how far left, in layout units, every element moves on A4.
        QTest::addColumn<int>("style");
        QTest::addColumn<double>("shift");
        QTest::newRow("style 1") << 1 << 39.0;
        QTest::newRow("style 2") << 2 << 37.0;
    }
    void paperShift()
    {
        QFETCH(int, style);
        QFETCH(double, shift);
        CertificateReport r(style);
        QHash<QString, QString> texts;
        // Every source field is filled, so every element of the style is placed.
        for (const certificate::Item &i : certificate::items(style))
            if (!i.source.isEmpty())
                texts.insert(i.source, QStringLiteral("ข้อความ"));
        r.fill(texts, picture(Qt::red), Paper::Continuous);
        // Continuous paper lays out at 229x278 mm, A4 at 210x297 mm.
        QCOMPARE(r.page().sizeMm(), QSizeF(229, 278));
        const auto cont = placed(r);
        r.fill(texts, picture(Qt::red), Paper::A4);
        QCOMPARE(r.page().sizeMm(), QSizeF(210, 297));
        const auto a4 = placed(r);
        // The same elements are placed on both papers, and over 60 of them, so the shift check
        // cannot pass with few items.
        QCOMPARE(a4.size(), cont.size());
        QVERIFY(cont.size() > 60);
        for (auto it = cont.cbegin(); it != cont.cend(); ++it) {
            QVERIFY2(a4.contains(it.key()), qPrintable(it.key()));
            QCOMPARE(a4.value(it.key()).left(), it.value().left() - shift);
            QCOMPARE(a4.value(it.key()).top(), it.value().top());
        }
        // Every position of the table, on continuous paper.
        for (const certificate::Item &i : certificate::items(style)) {
            // Underline items are not checked against the table's left.
            if (i.kind == certificate::Item::Kind::Underline)
                continue;
            QVERIFY2(cont.contains(i.name), qPrintable(i.name));
            // On continuous paper each element stands at its table left unshifted.
            QCOMPARE(cont.value(i.name).left(), i.left);
        }
        // Neither paper option: the last paper stays.
        r.fill(texts, QImage(), std::nullopt);
        QCOMPARE(placed(r).value("QRLabel1").left(), cont.value("QRLabel1").left() - shift);
    }

    void printedPositions()
    {
        // Exact positions in layout units on continuous paper.
        CertificateReport one(1);
        one.fill({{"Edit5", "HN-1"}}, picture(Qt::red), Paper::Continuous);
        const auto p1 = placed(one);
        QCOMPARE(p1.value("QRImage1"), QRectF(79, 32, 97, 65));
        QCOMPARE(p1.value("Ed05").left(), 208.0);
        // Only the position and width of QRLabel1 are fixed; its height is taken from itself.
        QCOMPARE(p1.value("QRLabel1"), QRectF(79, 168, 717, p1.value("QRLabel1").height()));
        CertificateReport two(2);
        QHash<QString, QString> t2{{"Label35", "คลินิก"}};
        two.fill(t2, picture(Qt::red), Paper::Continuous);
        const auto p2 = placed(two);
        QCOMPARE(p2.value("QRImage1").topLeft(), QPointF(114, 39));
        QCOMPARE(p2.value("La01").topLeft(), QPointF(219, 38));
        // The five numbered diseases stay aligned on both papers.
        const ReportPages pages = two.layOut();
        QList<double> lefts;
        // A numbered line is a text whose first character is a digit and second a dot, as in "1.
        // text".
        for (const PlacedItem &i : pages.items)
            if (i.text.size() > 2 && i.text.at(0).isDigit() && i.text.at(1) == u'.')
                lefts << i.rect.left();
        // Exactly five such lines, all at left 227.
        QCOMPARE(lefts.size(), 5);
        QVERIFY(std::all_of(lefts.cbegin(), lefts.cend(), [&](double l) { return l == 227; }));
    }

    // A fixed caption never prints into the field that follows it on its row
    // ("(COMMENT)" before the comment, the licence caption before its number).
    void captionsEndBeforeTheirFields_data()
    {
        // Each row is a style and a field that has a caption to its left on the same row.
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("field");
        QTest::newRow("comment") << 1 << "Ed12";
        QTest::newRow("licence, style 1") << 1 << "Ed23";
        QTest::newRow("patient number") << 1 << "Ed05";
        QTest::newRow("licence, style 2") << 2 << "Ed03";
        QTest::newRow("doctor's advice") << 2 << "Ed12";
    }
    void captionsEndBeforeTheirFields()
    {
        QFETCH(int, style);
        QFETCH(QString, field);
        CertificateReport r(style);
        QHash<QString, QString> texts;
        for (const certificate::Item &i : certificate::items(style))
            if (!i.source.isEmpty())
                texts.insert(i.source, QStringLiteral("ข้อความ"));
        // Every source field is filled, so the field under test is placed.
        r.fill(texts, QImage(), Paper::Continuous);
        const ReportPages pages = r.layOut();
        const PlacedItem *f = pages.firstOf(field);
        QVERIFY(f);
        // Counts the Fx captions that lie left of the field on the same row.
        int before = 0;
        for (const PlacedItem &i : pages.items) {
            // Only elements named with Fx and starting left of the field are candidates.
            if (!i.element.startsWith(QStringLiteral("Fx")) || i.rect.left() >= f->rect.left())
                continue;
            // Vertical overlap of the two rectangles. More than half the shorter height means the
            // same row: with heights 20 and 30, an overlap of 12 counts, and one of 10 does not.
            const double overlap = std::min(i.rect.bottom(), f->rect.bottom()) - std::max(i.rect.top(), f->rect.top());
            if (overlap <= 0.5 * std::min(i.rect.height(), f->rect.height()))
                continue;
            ++before;
            QVERIFY2(i.rect.right() <= f->rect.left(), qPrintable(i.text));
        }
        // At least one caption must be found, so the test cannot pass by finding none.
        QVERIFY(before > 0);
    }

    // The rule under the practice name is as wide as the name prints.
    void underline()
    {
        // Sh01, the rule under La01, follows the printed width of the practice name.
        CertificateReport r(1);
        r.fill({{"Label1", "คลินิก"}}, QImage(), Paper::Continuous);
        const double shortWidth = placed(r).value("Sh01").width();
        r.fill({{"Label1", "คลินิกเวชกรรมหมอสมศักดิ์และหมอสมหญิง สาขาลำปาง"}}, QImage(), Paper::Continuous);
        const auto p = placed(r);
        // The long name must give a rule more than three times as wide as the short one.
        QVERIFY(p.value("Sh01").width() > shortWidth * 3);
        QCOMPARE(p.value("Sh01").width(), r.La01->printedWidth());
        QCOMPARE(p.value("Sh01").left(), p.value("La01").left());
    }

    // The editor's fifth comment line has no place on the printout.
    void fifthLine()
    {
        // Edit14 prints as Ed16; Edit15 has no printed element.
        std::unique_ptr<TaForm21> w(newEditor());
        w->openFrom(CertificateSide::Doctor);
        w->pageEdit("Edit14")->setText("บรรทัดที่สี่");
        w->pageEdit("Edit15")->setText("บรรทัดที่ห้า");
        w->pageEdit("Edit9")->setText("ไข้หวัดใหญ่");
        PreviewWindow *pv = w->SpeedButton6Click();
        QVERIFY(pv);
        QStringList texts;
        for (const PlacedItem &i : pv->pages().items)
            texts << i.text;
        QVERIFY(texts.contains("บรรทัดที่สี่"));
        QVERIFY(texts.contains("ไข้หวัดใหญ่"));
        // The joined texts are searched, so the fifth line must not appear even inside a longer
        // item.
        QVERIFY(!texts.join('|').contains("บรรทัดที่ห้า"));
        QCOMPARE(pv->pages().firstOf("Ed16")->text, QStringLiteral("บรรทัดที่สี่"));
        pv->close();
    }

    // An empty writing field hides nothing of the page: the English subtitle
    // it partly covers stays readable.
    void fieldsShowThePageBehind_data()
    {
        // Each row is an empty field that lies over printed wording on the page.
        QTest::addColumn<QString>("field");
        QTest::newRow("received by") << "Edit17";
        QTest::newRow("relationship") << "Edit18";
        QTest::newRow("diagnosis") << "Edit9";
        QTest::newRow("examination day") << "Edit6";
    }
    void fieldsShowThePageBehind()
    {
        QFETCH(QString, field);
        std::unique_ptr<TaForm21> w(newEditor());
        // A fixed window size, so the grabbed area is the same in both shots.
        w->resize(1366, 768);
        w->openFrom(CertificateSide::Doctor);
        QWidget *page = w->Panel2;
        QLineEdit *e = w->pageEdit(field);
        QVERIFY(e && e->isVisible() && e->text().isEmpty());
        // Font pixel size of the field, checked as 13.
        QCOMPARE(e->font().pixelSize(), 13);
        // The page is grabbed over the field's area with the field shown and then hidden; equal
        // images mean an empty field draws nothing over the page.
        const QImage shown = page->grab(e->geometry()).toImage();
        e->hide();
        const QImage hidden = page->grab(e->geometry()).toImage();
        QCOMPARE(shown, hidden);
    }

    // Nothing of the printed certificate runs into anything else, with the
    // longest texts in every field: no caption into its subtitle, no line
    // through a text, no field over a caption; and all of it stays 5 mm
    // inside the paper's edges.
    void nothingOverprints_data()
    {
        // Each row is a style and a paper; the paper is passed as int and cast back in the test.
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("paper");
        QTest::newRow("style 1, continuous") << 1 << int(Paper::Continuous);
        QTest::newRow("style 1, A4") << 1 << int(Paper::A4);
        QTest::newRow("style 2, continuous") << 2 << int(Paper::Continuous);
        QTest::newRow("style 2, A4") << 2 << int(Paper::A4);
    }
    void nothingOverprints()
    {
        QFETCH(int, style);
        QFETCH(int, paper);
        CertificateReport r(style);
        // The 97x65 logo matches the QRImage1 size that printedPositions expects on style 1.
        r.fill(longTexts(style), picture(Qt::darkCyan, 97, 65), Paper(paper));
        const ReportPages pages = r.layOut();
        // Even with the longest texts the certificate must fit on one page.
        QCOMPARE(pages.pageCount, 1);
        const QStringList touching = touchingInk(pages);
        QVERIFY2(touching.isEmpty(), qPrintable(touching.join(QLatin1Char('\n'))));
        // No ink may fall within 5 mm of any paper edge.
        const QStringList outside = inkInMargin(pages, 5);
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join(QLatin1Char('\n'))));
    }

    // For a look: TOLVARO_PRINT_DIR keeps the pages on screen and in print.
    void lookAtPages()
    {
        // Runs only when TOLVARO_PRINT_DIR is set; it writes screenshots and PDFs for inspection
        // and makes no checks of its own.
        const QString keep = qEnvironmentVariable("TOLVARO_PRINT_DIR");
        if (keep.isEmpty())
            QSKIP("TOLVARO_PRINT_DIR not set");
        QVERIFY(picture(Qt::darkCyan, 97, 65).save(m_program + QStringLiteral("logo.bmp"), "BMP"));
        // Only the bare name counts, so this path finds the logo.bmp saved just above.
        writeFile(m_program + QStringLiteral("Items/logo.txt"), "C:\\x\\logo.bmp");
        std::unique_ptr<TaForm21> w(newEditor());
        w->resize(1366, 768);
        w->openFrom(CertificateSide::Doctor);
        w->pageEdit("Edit9")->setText("ไข้หวัดใหญ่ (Influenza)");
        w->pageEdit("Edit10")->setText("ควรพักผ่อน");
        w->pageEdit("Edit11")->setText("เห็นสมควรให้หยุดพัก 2 วัน");
        w->grab().save(keep + "/editor-1.png");
        // Scrolled to the bottom, so the second shot shows the foot of the page.
        w->ScrollBar2->setValue(398);
        w->grab().save(keep + "/editor-1-bottom.png");
        for (const Paper paper : {Paper::Continuous, Paper::A4}) {
            w->links.paper = [paper] { return std::optional<Paper>(paper); };
            // The preview click fills the shared report, which is then written once for each
            // paper.
            w->SpeedButton6Click()->close();
            certificateReport1().writePdf(keep + QStringLiteral("/cert1-%1.pdf").arg(int(paper)));
        }
        w->SpeedButton5->click();
        w->pageEdit("Ed12")->setText("สุขภาพแข็งแรงดี");
        w->grab().save(keep + "/editor-2.png");
        for (const Paper paper : {Paper::Continuous, Paper::A4}) {
            w->links.paper = [paper] { return std::optional<Paper>(paper); };
            w->SpPrintClick()->close();
            certificateReport2().writePdf(keep + QStringLiteral("/cert2-%1.pdf").arg(int(paper)));
        }
        for (int style : {1, 2}) {
            CertificateReport r(style);
            // Long texts on A4 for each style, the same fill that nothing Overprints checks.
            r.fill(longTexts(style), picture(Qt::darkCyan, 97, 65), Paper::A4);
            r.writePdf(keep + QStringLiteral("/cert%1-long.pdf").arg(style));
        }
    }
};

// QTEST_MAIN builds the application object that the widget tests need before any test runs.
QTEST_MAIN(TestCertificate)
#include "tst_certificate.moc"
