#include "platform/messages.h"

#include <QGuiApplication>
#include <QAbstractButton>
#include <QMessageBox>

namespace {

MessageHook &hook()
{
    static MessageHook h;
    return h;
}

QString programCaption()
{
    return QGuiApplication::applicationDisplayName();
}

bool show(const ShownMessage &m, QWidget *parent)
{
    if (hook())
        return hook()(m);
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        qWarning("message box not shown (offscreen): %s", qUtf8Printable(m.text));
        return false;
    }
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    switch (m.kind) {
    case MessageKind::Notice:
        break;
    case MessageKind::Error:
        icon = QMessageBox::Critical;
        break;
    case MessageKind::YesNo:
        icon = QMessageBox::Question;
        buttons = QMessageBox::Yes | QMessageBox::No;
        break;
    case MessageKind::OkCancel:
        icon = QMessageBox::Question;
        buttons = QMessageBox::Ok | QMessageBox::Cancel;
        break;
    }
    QMessageBox box(icon, m.caption, m.text, buttons, parent);
    // The buttons speak Thai, as the system's own boxes do on a Thai desk.
    const std::pair<QMessageBox::StandardButton, const char16_t *> captions[] = {
        {QMessageBox::Ok, u"ตกลง"}, {QMessageBox::Cancel, u"ยกเลิก"},
        {QMessageBox::Yes, u"ใช่"}, {QMessageBox::No, u"ไม่ใช่"}};
    for (const auto &[button, caption] : captions)
        if (QAbstractButton *b = box.button(button))
            b->setText(QString::fromUtf16(caption));
    const int answer = box.exec();
    if (m.kind == MessageKind::YesNo)
        return answer == QMessageBox::Yes;
    if (m.kind == MessageKind::OkCancel)
        return answer == QMessageBox::Ok;
    return true;
}

} // namespace

void showMessage(const QString &text, QWidget *parent)
{
    show({MessageKind::Notice, programCaption(), text}, parent);
}

bool confirmYesNo(const QString &text, QWidget *parent)
{
    return show({MessageKind::YesNo, QString(), text}, parent);
}

bool confirmOkCancel(const QString &text, QWidget *parent)
{
    return show({MessageKind::OkCancel, QString(), text}, parent);
}

void showErrorBox(const QString &text, QWidget *parent)
{
    show({MessageKind::Error, programCaption(), text}, parent);
}

MessageHook setMessageHook(MessageHook newHook)
{
    MessageHook previous = std::move(hook());
    hook() = std::move(newHook);
    return previous;
}

MessageSpy::MessageSpy(bool answer)
    : m_answer(answer)
{
    m_previous = setMessageHook([this](const ShownMessage &m) {
        m_shown << m;
        return m_answer;
    });
}

MessageSpy::~MessageSpy()
{
    setMessageHook(std::move(m_previous));
}

QStringList MessageSpy::texts() const
{
    QStringList out;
    for (const ShownMessage &m : m_shown)
        out << m.text;
    return out;
}
