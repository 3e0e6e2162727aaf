/*
 * A single medical-certificate window built from the certificate layout tables as two scrollable
 * white pages, one per style. Header labels and writable fields are registered by source name in
 * two hashes, which filling, printing and accessible naming all look up. Opening from a desk shows
 * that desk's pair of style buttons and fills style 1. Each fill shows its own page's frame and
 * hides the other, sets the header from the practice and the fields from the patient and signer,
 * and swaps which print and load-logo buttons are visible. Printing copies the page texts by name,
 * with that page's logo, into a report layout that lives as long as the program. A focus-following
 * connection scrolls whichever page holds the widget that just took focus.
 */
#include "examination/certificateeditor.h"

#include "examination/certificatelayout.h"
#include "examination/layouts/taform212.h"
#include "platform/handler.h"
#include "platform/messages.h"
#include "ui/panelfocus.h"
#include "platform/paths.h"

#include <algorithm>
#include <QApplication>
#include <QDate>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QShowEvent>
#include <QToolButton>

#include <tuple>

// The one editor, set by the first openCertificateEditor and cleared by the destructor.
TaForm21 *aForm21 = nullptr;

namespace {

// Where a page scrolled under a frame `view` pixels high stands so that the
// band from `top`, `height` high, shows whole with a little room around,
// moving as little as it can from `value`.
int scrollShowing(int value, int top, int height, int view)
{
    const int room = 8;
    // Examples with a room of 8: value 100, top 90 gives 82, because the band starts above the
    // view. Value 0, top 700, height 21, view 645 gives 729 − 645 = 84. A band already in view
    // leaves the value as it is. QScrollBar::setValue clamps the result to the bar's range.
    if (top - room < value)
        return top - room;
    if (top + height + room > value + view)
        return top + height + room - view;
    return value;
}

QToolButton *button(QWidget *on, const char *name, const QString &caption, const QRect &r)
{
    auto *b = new QToolButton(on);
    b->setObjectName(QLatin1String(name));
    b->setText(caption);
    b->setGeometry(r);
    // Buttons start hidden. openFrom and the fills show the ones that belong to the current desk
    // and style.
    b->hide();
    return b;
}

QFont pixelFont(const QWidget *w, int px, bool bold = false)
{
    // Starts from the widget's own font so the family is kept, and changes only the pixel size and
    // weight.
    QFont f = w->font();
    f.setPixelSize(px);
    f.setBold(bold);
    return f;
}

// Text heights of the tables are the printed ones; the screen page uses
// the editor's smaller sizes.
int screenPixels(const certificate::Item &i)
{
    using K = certificate::Item::Kind;
    // Titles are 19 px. The header La01 is 19 px, other headers are 11 px when their table height
    // is at most 16 and 13 px otherwise. Every other item is 10 px when small and 13 px when not.
    if (i.kind == K::Title)
        return 19;
    if (i.kind == K::Header)
        return i.name == QStringLiteral("La01") ? 19 : (i.height <= 16 ? 11 : 13);
    return i.small ? 10 : 13;
}

// A writing field of the page: no box of its own, so the small English
// caption it partly covers stays readable, as on the printout.
QLineEdit *pageField(QWidget *page, const QString &name, const QRect &r)
{
    auto *e = new QLineEdit(page);
    e->setObjectName(name);
    e->setFrame(false);
    e->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    e->setGeometry(r);
    return e;
}

} // namespace

TaForm21::TaForm21(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("aForm21"));
    // Its own title, told apart from the module windows behind it.
    setWindowTitle(QStringLiteral("ใบรับรองแพทย์"));
    // The window is later shown maximized by openFrom, so this size only applies when it is
    // restored.
    resize(1366, 740);

    PaTop = new QFrame(this);
    PaTop->setObjectName(QStringLiteral("PaTop"));
    PaTop->setGeometry(0, 0, 1366, 56);
    GroupBox1 = new QGroupBox(PaTop);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setGeometry(8, 2, 220, 50);
    // Both desks' pairs share the same captions and place. openFrom makes only one pair visible,
    // just as the fills show only one print and one load button of each overlapping pair.
    const QString one = QStringLiteral("แบบที่ 1"), two = QStringLiteral("แบบที่ 2");
    SpeedButton4 = button(GroupBox1, "SpeedButton4", one, QRect(8, 12, 100, 32));
    SpeedButton5 = button(GroupBox1, "SpeedButton5", two, QRect(112, 12, 100, 32));
    SpeedButton2 = button(GroupBox1, "SpeedButton2", one, QRect(8, 12, 100, 32));
    SpeedButton3 = button(GroupBox1, "SpeedButton3", two, QRect(112, 12, 100, 32));
    GroupBox2 = new QGroupBox(PaTop);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setGeometry(236, 2, 480, 50);
    GroupBox2->hide();
    const QString print = QStringLiteral("พิมพ์ใบรับรองแพทย์"), load = QStringLiteral("โหลดรูปภาพ");
    SpeedButton6 = button(GroupBox2, "SpeedButton6", print, QRect(8, 12, 170, 32));
    SpPrint = button(GroupBox2, "SpPrint", print, QRect(8, 12, 170, 32));
    SpeedButton1 = button(GroupBox2, "SpeedButton1", load, QRect(184, 12, 140, 32));
    SpeedButton7 = button(GroupBox2, "SpeedButton7", load, QRect(184, 12, 140, 32));
    SpeedButton8 = button(GroupBox2, "SpeedButton8", QStringLiteral("ปิด"), QRect(330, 12, 140, 32));
    // The close button is the only one visible before the first fill.
    SpeedButton8->show();

    Edit24 = new QLineEdit(this);
    Edit24->setObjectName(QStringLiteral("Edit24"));
    // Hidden, and written only by the scroll handlers with the page's current offset.
    Edit24->hide();

    // The frame is a black box pageWidth + 19 wide: the page sits at x = 1 and the 17 px bar at
    // pageWidth + 2. Style 1 gives 758 + 19 = 777. The page is 1043 high, taller than its frame,
    // and scrolls by being moved.
    const auto frame = [&](const char *name, const char *pageName, const char *barName, int pageWidth,
                           int height, QFrame *&page, QScrollBar *&bar) {
        auto *f = new QFrame(this);
        f->setObjectName(QLatin1String(name));
        f->setGeometry(8, 60, pageWidth + 19, height);
        f->setStyleSheet(QStringLiteral("QFrame#%1 { background: black; }").arg(QLatin1String(name)));
        page = new QFrame(f);
        page->setObjectName(QLatin1String(pageName));
        page->setGeometry(1, 0, pageWidth, 1043);
        // A fixed white paper with black text, whatever the application's palette.
        page->setAutoFillBackground(true);
        QPalette pal = page->palette();
        pal.setColor(QPalette::Window, Qt::white);
        pal.setColor(QPalette::WindowText, Qt::black);
        pal.setColor(QPalette::Base, Qt::white);
        pal.setColor(QPalette::Text, Qt::black);
        page->setPalette(pal);
        bar = new QScrollBar(Qt::Vertical, f);
        bar->setObjectName(QLatin1String(barName));
        // For style 1 the range matches the page height less the frame height, 1043 − 645 = 398.
        bar->setRange(0, kScrollRange);
        bar->setPageStep(120);
        bar->setGeometry(pageWidth + 2, 0, 17, height);
        f->hide();
        return f;
    };
    Panel1 = frame("Panel1", "Panel2", "ScrollBar2", 758, 645, Panel2, ScrollBar2);
    Panel32 = frame("Panel32", "Panel33", "ScrollBar1", 737, 642, Panel33, ScrollBar1);
    // Pages are built after the frames exist. Building also sets Image2, Image3, Shape1 and
    // Shape2.
    buildPage(1, Panel2);
    buildPage(2, Panel33);

    // The default chooser offers only bitmap and JPEG files, starting in the given folder.
    choosePicture = [this](const QString &start) {
        return QFileDialog::getOpenFileName(this, QStringLiteral("เลือกไฟล์รูปภาพ"), start,
                                            QStringLiteral("Bitmap (*.bmp);;JPEG Image File (*.jpg)"));
    };

    connect(SpeedButton4, &QToolButton::clicked, this, guard(this, [this] { SpeedButton4Click(); }));
    connect(SpeedButton5, &QToolButton::clicked, this, guard(this, [this] { SpeedButton5Click(); }));
    connect(SpeedButton2, &QToolButton::clicked, this, guard(this, [this] { SpeedButton2Click(); }));
    connect(SpeedButton3, &QToolButton::clicked, this, guard(this, [this] { SpeedButton3Click(); }));
    connect(SpeedButton6, &QToolButton::clicked, this, guard(this, [this] { SpeedButton6Click(); }));
    connect(SpPrint, &QToolButton::clicked, this, guard(this, [this] { SpPrintClick(); }));
    connect(SpeedButton1, &QToolButton::clicked, this, guard(this, [this] { SpeedButton1Click(); }));
    connect(SpeedButton7, &QToolButton::clicked, this, guard(this, [this] { SpeedButton7Click(); }));
    connect(SpeedButton8, &QToolButton::clicked, this, guard(this, [this] { SpeedButton8Click(); }));
    closeOnEscape(this, guard(this, [this] { closeByEscape(); }));
    connect(ScrollBar2, &QScrollBar::valueChanged, this, guard(this, [this](int v) { ScrollBar2Change(v); }));
    connect(ScrollBar1, &QScrollBar::valueChanged, this, guard(this, [this](int v) { ScrollBar1Change(v); }));
    // The page's fields below (or above) its frame are reached by Tab: the
    // page moves to show the one that takes the focus, or it would be typed
    // into, and printed, unseen.
    m_followFocus = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        // Only the page that contains the newly focused widget moves. A null `now`, when focus
        // leaves the application, moves nothing. The widget's top in page coordinates and the
        // frame height feed scrollShowing.
        for (const auto &[frame, page, bar] : {std::tuple{Panel1, Panel2, ScrollBar2},
                                               std::tuple{Panel32, Panel33, ScrollBar1}})
            if (now && page->isAncestorOf(now))
                bar->setValue(scrollShowing(bar->value(), now->mapTo(page, QPoint(0, 0)).y(), now->height(),
                                            frame->height()));
    });
}

TaForm21::~TaForm21()
{
    // Hiding the children as the window goes moves the focus: the page is
    // gone by then.
    disconnect(m_followFocus);
    // Clears the global only when it points at this window.
    if (aForm21 == this)
        aForm21 = nullptr;
}

void TaForm21::buildPage(int style, QFrame *page)
{
    using K = certificate::Item::Kind;
    // Every table left is moved left by the style's a4Shift, and the fifth comment line below uses
    // the same shift.
    const double shift = certificate::a4Shift(style);
    for (const certificate::Item &i : certificate::items(style)) {
        const int left = int(i.left - shift), top = int(i.top);
        switch (i.kind) {
        case K::Logo: {
            auto *img = new QLabel(page);
            img->setObjectName(i.source);
            // The logo box is 71 by 51 on style 1 and 70 by 51 on style 2, and the picture is
            // stretched to fill it.
            img->setGeometry(left, top, style == 2 ? 70 : 71, 51);
            img->setScaledContents(true);
            (style == 2 ? Image3 : Image2) = img;
            break;
        }
        case K::Underline: {
            auto *u = new QFrame(page);
            u->setObjectName(i.source);
            // The underline starts with no width. setHeader later sizes it to the Thai name label
            // through fitUnderline.
            u->setGeometry(left, top, 0, 1);
            u->setStyleSheet(QStringLiteral("background: black;"));
            (style == 2 ? Shape2 : Shape1) = u;
            break;
        }
        case K::Line: {
            auto *l = new QFrame(page);
            l->setGeometry(left, top, int(i.width), 1);
            l->setStyleSheet(QStringLiteral("background: black;"));
            break;
        }
        case K::Title:
        case K::Fixed: {
            // Uses the screen text when the table gives one, otherwise the printed text.
            auto *l = new QLabel(i.screenText.isEmpty() ? i.text : i.screenText, page);
            l->setFont(pixelFont(this, screenPixels(i), i.kind == K::Title));
            // A title is centred in a box as wide as its table item and 26 high. A fixed text is
            // sized to fit its own words.
            if (i.kind == K::Title) {
                l->setGeometry(left, top, int(i.width), 26);
                l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
            } else {
                l->move(left, top);
                l->adjustSize();
            }
            break;
        }
        case K::Header: {
            auto *l = new QLabel(page);
            l->setObjectName(i.source);
            // A header label starts empty and gets its text in setHeader. Only La01 is bold.
            l->setFont(pixelFont(this, screenPixels(i), i.name == QStringLiteral("La01")));
            l->move(left, top);
            m_labels.insert(i.source, l);
            break;
        }
        case K::Field: {
            // On the screen a box ends before a text that starts on its line
            // (the paper's rule may run on under it).
            int width = int(i.width);
            // Each fixed text that starts strictly inside the field's horizontal span, and whose
            // 21 px band overlaps the box from top + 2 to top + 23, shortens the field to end 2 px
            // before it. Example: a field at left 100, width 300, top 200, with a text at left
            // 250, top 205, becomes 250 − 100 − 2 = 148 wide.
            for (const certificate::Item &o : certificate::items(style))
                if (o.kind == K::Fixed && o.left > i.left && o.left < i.left + i.width && o.top < i.top + 23
                    && o.top + 21 > i.top + 2)
                    width = std::min(width, int(o.left - i.left) - 2);
            // The box sits 2 px below the table top and is 21 high.
            QLineEdit *e = pageField(page, i.source, QRect(left, top + 2, width, 21));
            e->setFont(pixelFont(this, 13));
            m_edits.insert(i.source, e);
            break;
        }
        }
    }
    // The editor's fifth comment line, which only the screen has.
    if (style == 1) {
        // Placed at 666 with its rule at 690, on style 1's page only.
        QLineEdit *e = pageField(page, QStringLiteral("Edit15"), QRect(int(79 - shift), 666, 721, 21));
        e->setFont(pixelFont(this, 13));
        auto *l = new QFrame(page);
        l->setGeometry(int(79 - shift), 690, 721, 1);
        l->setStyleSheet(QStringLiteral("background: black;"));
        m_edits.insert(QStringLiteral("Edit15"), e);
    }
    // Lines that go on from a caption above them, and the signatures whose
    // captions stand under them, are named for assistive technology.
    const auto lines = [this](const QString &caption, const QStringList &sources) {
        // Each accessible name is the caption plus its line number counted from 1. A source that
        // has no field is skipped, because the hash returns null for it.
        for (int n = 0; n < sources.size(); ++n)
            if (QLineEdit *e = m_edits.value(sources[n]))
                e->setAccessibleName(QStringLiteral("%1 บรรทัดที่ %2").arg(caption).arg(n + 1));
    };
    // A date is told by what it dates, not by the bare "วันที่" beside it.
    const auto name = [this](const char *source, const QString &told) {
        if (QLineEdit *e = m_edits.value(QLatin1String(source)))
            e->setAccessibleName(told);
    };
    if (style == 1) {
        lines(QStringLiteral("มีความเห็นว่า"), {"Edit11", "Edit12", "Edit13", "Edit14", "Edit15"});
        name("Edit1", QStringLiteral("วันที่ออกใบรับรอง"));
        name("Edit19", QStringLiteral("วันที่รับใบรับรอง"));
        name("Edit17", QStringLiteral("ลงชื่อผู้รับใบรับรองแพทย์"));
        name("Edit20", QStringLiteral("ลงชื่อแพทย์ผู้ตรวจ"));
    } else {
        name("Edit23", QStringLiteral("วันที่ออกใบรับรอง"));
        name("Ed06", QStringLiteral("ตรวจเมื่อวันที่"));
        name("Ed09", QStringLiteral("ขอรับรองว่า"));
        lines(QStringLiteral("โรคที่เกี่ยวข้องกับการปฏิบัติงาน"), {"Ed10", "Ed11"});
        lines(QStringLiteral("สรุปข้อคิดเห็น และ คำแนะนำของแพทย์"), {"Ed12", "Ed13", "Ed14"});
        name("Ed15", QStringLiteral("ลงชื่อผู้รับการตรวจ"));
        name("Ed16", QStringLiteral("ลงชื่อแพทย์ผู้ตรวจ"));
    }
}

QWidget *TaForm21::pageControl(const QString &name) const
{
    // A label wins over a field of the same name.
    if (QLabel *l = m_labels.value(name))
        return l;
    return m_edits.value(name);
}

QHash<QString, QString> TaForm21::pageTexts(int style) const
{
    QHash<QString, QString> texts;
    // Walks the style's table, so only items registered as a header label or a field contribute.
    // Fixed texts, lines, logos and underlines add nothing.
    for (const certificate::Item &i : certificate::items(style)) {
        if (QLabel *l = m_labels.value(i.source))
            texts.insert(i.source, l->text());
        else if (QLineEdit *e = m_edits.value(i.source))
            texts.insert(i.source, e->text());
    }
    return texts;
}

QString TaForm21::folder() const
{
    // The link's folder is used when it is set, otherwise the running program's folder.
    return links.programFolder ? links.programFolder() : programFolder();
}

void TaForm21::openFrom(CertificateSide side)
{
    const bool doctor = side == CertificateSide::Doctor;
    SpeedButton4->setVisible(doctor);
    SpeedButton5->setVisible(doctor);
    SpeedButton2->setVisible(!doctor);
    SpeedButton3->setVisible(!doctor);
    // The fill runs before the first show, so the logo that FormShow loads on showing lands on
    // pages that are already filled. An already visible window is only raised and activated.
    if (doctor)
        SpeedButton4Click();
    else
        SpeedButton2Click();
    if (!isVisible())
        showMaximized();
    raise();
    activateWindow();
}

void TaForm21::SpeedButton4Click()
{
    // With no patient source the fill uses an empty patient, so every patient field comes out
    // blank.
    fillStyle1(doctorPatient ? doctorPatient() : CertificatePatient{}, CertificateSide::Doctor);
}

void TaForm21::SpeedButton5Click()
{
    fillStyle2(doctorPatient ? doctorPatient() : CertificatePatient{}, CertificateSide::Doctor);
}

void TaForm21::SpeedButton2Click()
{
    fillStyle1(cashierPatient ? cashierPatient() : CertificatePatient{}, CertificateSide::Cashier);
}

void TaForm21::SpeedButton3Click()
{
    fillStyle2(cashierPatient ? cashierPatient() : CertificatePatient{}, CertificateSide::Cashier);
}

void TaForm21::fitUnderline(QLabel *name, QFrame *underline)
{
    name->adjustSize();
    // The underline keeps its own height position and takes the name label's x and width.
    underline->setGeometry(name->x(), underline->y(), name->width(), 1);
}

void TaForm21::setHeader(int style)
{
    const session::PracticeProfile p = links.practice ? links.practice() : session::PracticeProfile{};
    // Row style − 1, so the style must be 1 or 2. Each row lists, in order, the labels for the
    // Thai name, English name, address and phone, matching `texts`.
    const char *names[2][4] = {{"Label1", "Label58", "Label2", "Label3"}, {"Label35", "Label59", "Label36", "Label37"}};
    const QString texts[] = {p.thaiName, p.englishName, p.address, p.phone};
    for (int i = 0; i < 4; ++i) {
        QLabel *l = m_labels.value(QLatin1String(names[style - 1][i]));
        l->setText(texts[i]);
        l->adjustSize();
    }
    // The underline follows the Thai name label, the first of the row.
    fitUnderline(m_labels.value(QLatin1String(names[style - 1][0])), style == 2 ? Shape2 : Shape1);
}

void TaForm21::fillStyle1(const CertificatePatient &p, CertificateSide side)
{
    Panel1->show();
    setHeader(1);
    const CertificateSigner s = links.signer ? links.signer() : CertificateSigner{};
    // Looks up the style's field by source name and replaces its text.
    const auto set = [this](const char *name, const QString &text) { m_edits.value(QLatin1String(name))->setText(text); };
    set("Edit1", certificateDate(QDate::currentDate()));
    set("Edit2", certificatePatientName(p));
    set("Edit3", p.sex);
    set("Edit4", certificateAge(p));
    set("Edit5", p.number);
    // Every other style 1 field is cleared, so nothing typed for an earlier patient carries over.
    for (const char *e : {"Edit6", "Edit7", "Edit8", "Edit9", "Edit10", "Edit11", "Edit12", "Edit13", "Edit14",
                          "Edit15", "Edit17", "Edit18", "Edit19", "Edit20"})
        set(e, QString());
    set("Edit21", certificateLicence(s.licence));
    set("Edit22", QString());
    set("Edit25", QStringLiteral("(") + s.fullName + QStringLiteral(")"));

    Panel32->hide();
    const bool doctor = side == CertificateSide::Doctor;
    (doctor ? SpeedButton4 : SpeedButton2)->setEnabled(false);
    (doctor ? SpeedButton5 : SpeedButton3)->setEnabled(true);
    // Style 1 uses SpeedButton1 to load a logo and SpeedButton6 to print. The style 2 pair is
    // hidden.
    SpeedButton1->show();
    SpeedButton6->show();
    SpeedButton7->hide();
    SpPrint->hide();
    GroupBox2->show();
}

void TaForm21::fillStyle2(const CertificatePatient &p, CertificateSide side)
{
    Panel32->show();
    setHeader(2);
    const CertificateSigner s = links.signer ? links.signer() : CertificateSigner{};
    const auto set = [this](const char *name, const QString &text) { m_edits.value(QLatin1String(name))->setText(text); };
    // The patient's name fills both Ed04 and Ed09.
    const QString name = certificatePatientName(p);
    set("Edit23", certificateDate(QDate::currentDate()));
    set("Ed04", name);
    set("Ed02", s.fullName);
    set("Ed05", p.idCard);
    set("Ed09", name);
    set("Ed03", certificateLicence(s.licence));
    set("Ed18", p.address);
    // The remaining style 2 fields are cleared, as in fillStyle1.
    for (const char *e : {"Ed06", "Ed07", "Ed08", "Ed10", "Ed11", "Ed12", "Ed13", "Ed14", "Ed15", "Ed16"})
        set(e, QString());

    Panel1->hide();
    const bool doctor = side == CertificateSide::Doctor;
    (doctor ? SpeedButton5 : SpeedButton3)->setEnabled(false);
    (doctor ? SpeedButton4 : SpeedButton2)->setEnabled(true);
    // Style 2 uses SpeedButton7 to load a logo and SpPrint to print. The style 1 pair is hidden.
    SpeedButton1->hide();
    SpeedButton6->hide();
    SpeedButton7->show();
    SpPrint->show();
    GroupBox2->show();
}

void TaForm21::setLogo(int style, const QImage &picture)
{
    (style == 2 ? m_logo2 : m_logo1) = picture;
    QLabel *img = style == 2 ? Image3 : Image2;
    img->setPixmap(picture.isNull() ? QPixmap() : QPixmap::fromImage(picture));
}

void TaForm21::FormShow()
{
    const QImage logo = loadCertificateLogo(folder());
    // Both pages get the same logo, but each keeps its own copy, so a logo loaded later onto one
    // page leaves the other unchanged.
    setLogo(1, logo);
    setLogo(2, logo);
}

void TaForm21::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only shows the program asks for reload the logo. A spontaneous show, such as the window
    // system restoring the window, keeps the pictures that are shown.
    if (!event->spontaneous())
        guarded(this, [this] { FormShow(); });
}

void TaForm21::loadLogo(int style)
{
    // With no chooser set, the call is treated as cancelled.
    const QString path = choosePicture ? choosePicture(folder()) : QString();
    if (path.isEmpty())
        return;
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QImage picture = reader.read();
    if (!picture.isNull())   // a file that is no picture keeps the old one
        setLogo(style, picture);
    // The save runs even when the chosen file was no picture, writing the style's current logo
    // again. A null current logo makes the save return false and writes nothing.
    saveCertificateLogo(logo(style), folder());
}

void TaForm21::SpeedButton1Click()
{
    loadLogo(1);
}

void TaForm21::SpeedButton7Click()
{
    loadLogo(2);
}

void TaForm21::ScrollBar2Change(int position)
{
    // The page moves up by the scroll position, so Edit24 shows 0 or a negative offset.
    Panel2->move(Panel2->x(), -position);
    Edit24->setText(QString::number(Panel2->y()));
}

void TaForm21::ScrollBar1Change(int position)
{
    Panel33->move(Panel33->x(), -position);
    Edit24->setText(QString::number(Panel33->y()));
}

void TaForm21::SpeedButton8Click()
{
    // Hidden, not destroyed: the single window and its texts stay until the next opening refills
    // them.
    hide();
}

void TaForm21::closeByEscape()
{
    // The next opening fills the page afresh: a key pressed in haste asks
    // before what was typed goes.
    const bool typed = std::any_of(m_edits.cbegin(), m_edits.cend(), [](const QLineEdit *e) { return e->isModified(); });
    // Declining the question leaves the window open with its texts.
    if (typed && !confirmRemoval(kCloseTypedCertificate, this))
        return;
    SpeedButton8Click();
}

report::PreviewWindow *TaForm21::SpeedButton6Click()
{
    TaForm212 &r = certificateReport1();
    // Without a paper link the report is given no paper option.
    r.fill(pageTexts(1), m_logo1, links.paper ? links.paper() : std::nullopt);
    return r.preview(this);
}

report::PreviewWindow *TaForm21::SpPrintClick()
{
    TaForm213 &r = certificateReport2();
    r.fill(pageTexts(2), m_logo2, links.paper ? links.paper() : std::nullopt);
    r.setPrinterName(QString());   // the application's current printer
    // Style 2 alone names its print job and clears the printer name before its preview.
    r.setTitle(QStringLiteral("Tolvaro3.0"));   // the print job's name, as the program's other jobs
    return r.preview(this);
}

void openCertificateEditor(CertificateSide side)
{
    // Created without a parent on first use and never deleted here. Later calls reuse it.
    if (!aForm21)
        aForm21 = new TaForm21();
    aForm21->openFrom(side);
}

TaForm212 &certificateReport1()
{
    // As with the appointment slips, the pointer is built once, on the first call, and never
    // deleted.
    static TaForm212 *r = new TaForm212;   // lives as long as the program
    return *r;
}

TaForm213 &certificateReport2()
{
    static TaForm213 *r = new TaForm213;
    return *r;
}
