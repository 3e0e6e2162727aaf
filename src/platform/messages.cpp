#include "platform/messages.h"

#include <QGuiApplication>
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
    switch (m.kind) {
    case MessageKind::Notice: {
        QMessageBox box(QMessageBox::NoIcon, m.caption, m.text, QMessageBox::Ok, parent);
        box.exec();
        return true;
    }
    case MessageKind::Error: {
        QMessageBox box(QMessageBox::Critical, m.caption, m.text, QMessageBox::Ok, parent);
        box.exec();
        return true;
    }
    case MessageKind::YesNo: {
        QMessageBox box(QMessageBox::Question, m.caption, m.text, QMessageBox::Yes | QMessageBox::No, parent);
        return box.exec() == QMessageBox::Yes;
    }
    case MessageKind::OkCancel: {
        QMessageBox box(QMessageBox::Question, m.caption, m.text, QMessageBox::Ok | QMessageBox::Cancel, parent);
        return box.exec() == QMessageBox::Ok;
    }
    }
    return false;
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
