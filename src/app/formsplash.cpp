#include "app/formsplash.h"

#include "app/formpwd.h"
#include "app/windows.h"
#include "common/itemsfile.h"
#include "platform/fields.h"
#include "platform/handler.h"
#include "platform/paths.h"
#include "platform/skins.h"
#include "settings/formsetting.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QRadioButton>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

TaFormSplash *aFormSplash = nullptr;

namespace {

QPixmap startupPicture(const QSize &size)
{
    QPixmap pm(size);
    QPainter p(&pm);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor(0x1c, 0x4f, 0x86));
    g.setColorAt(1, QColor(0x7f, 0xb3, 0xe6));
    p.fillRect(pm.rect(), g);
    p.setPen(Qt::white);
    QFont f = QApplication::font();
    f.setPixelSize(64);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 70, size.width(), 110), Qt::AlignCenter, QStringLiteral("Tolvaro 3.0"));
    f.setPixelSize(30);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRect(0, 190, size.width(), 60), Qt::AlignCenter,
               QStringLiteral("โปรแกรมบริหารงานคลินิก"));
    f.setPixelSize(18);
    p.setFont(f);
    p.drawText(QRect(0, 320, size.width(), 40), Qt::AlignCenter,
               QStringLiteral("กำลังเตรียมระบบ กรุณารอสักครู่..."));
    return pm;
}

} // namespace

TaFormSplash::TaFormSplash(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("aFormSplash"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setFixedSize(732, 397);
    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(rect());
    Image1->setScaledContents(true);
    Image1->setPixmap(startupPicture(size()));

    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TaFormSplash::Timer1Timer);

    // The switches lie on panels that are never shown.
    auto *switches = new QWidget(this);
    switches->hide();
    auto pair = [switches](QRadioButton *&checked, const QString &checkedCaption,
                           QRadioButton *&other, const QString &otherCaption,
                           const char *checkedName, const char *otherName) {
        auto *group = new QButtonGroup(switches);
        checked = new QRadioButton(checkedCaption, switches);
        checked->setObjectName(QLatin1String(checkedName));
        other = new QRadioButton(otherCaption, switches);
        other->setObjectName(QLatin1String(otherName));
        group->addButton(checked);
        group->addButton(other);
        checked->setChecked(true);
    };
    pair(rbStandard, QStringLiteral("Standard version"), rbEyeDoctor,
         QStringLiteral("Ophthalmologist v."), "rbStandard", "rbEyeDoctor");
    pair(rbOPDyes, QStringLiteral("พิมพ์ได้ที่ 'หน้าค่ารักษา'"), rbOPDno,
         QStringLiteral("ไม่มีที่ให้พิมพ์"), "rbOPDyes", "rbOPDno");
    pair(rb2, QStringLiteral("แบบ 2(ไม่เห็น รายได้)"), rb1, QStringLiteral("แบบ 1"), "rb2", "rb1");
}

void TaFormSplash::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_shownOnce) {
        m_shownOnce = true;
        // Let the picture paint before the schema work starts.
        QTimer::singleShot(0, this, &TaFormSplash::FormShow);
    }
}

void TaFormSplash::FormShow()
{
    // The schema is brought up to date at the log-in's OK, on the database
    // that the settings file points this desk at (the built-in target may be
    // another one, or unreachable).
    m_skinChoice = applyStartupSkin();
    Timer1->start();
    // The module windows are made while the picture is up: the log-in window
    // does not need them, and the picture's second passes anyway. As at
    // start, a window that cannot be made ends the program.
    if (!guarded(nullptr, [] { createModuleWindows(); }))
        QCoreApplication::quit();
}

QString TaFormSplash::applyStartupSkin()
{
    const QString choice = readSkinFile().value_or(kNoSkin);   // no skin file: start plain
    if (aFormSetting)
        aFormSetting->showSkinChoice(choice);
    clearSkin();
    if (choice != kNoSkin)
        applySkin(choice);
    return choice;
}

void TaFormSplash::Timer1Timer()
{
    Timer1->stop();
    hide();
    if (aFormPwd)
        aFormPwd->show();
}

void TaFormSplash::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    // The start-up window is the main window: closing it ends the program.
    QCoreApplication::quit();
}
