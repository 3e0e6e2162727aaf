#pragma once
#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

// A panel or pick list shown over its window takes the keyboard with it:
// as it opens the focus goes into its first box, so no key goes on to the
// control it covers; as it closes with the focus inside, the focus goes back
// to where it came from, when that can still take it (else the window's
// keyboard rules move it on). Owned by the panel.
class PanelFocus : public QObject
{
public:
    // `first`: the box the focus goes into; the panel's first control that
    // takes Tab when none is given. A pick list steered from a box outside
    // it names that box: the list closing with the focus there gives the
    // focus back as well.
    static PanelFocus *watch(QWidget *panel, QWidget *first = nullptr);

    // The box chosen as the panel opens (a group's checked choice, say).
    void setFirst(std::function<QWidget *()> first) { m_first = std::move(first); }
    // Where the focus goes back to, chosen as the panel closes, instead of
    // where it was when the panel opened.
    void setBack(std::function<QWidget *()> back) { m_back = std::move(back); }
    // What closing the panel also does, however it closes (its own button,
    // Escape, its window's pages closing every list).
    void setOnClose(std::function<void()> onClose) { m_onClose = std::move(onClose); }
    // Where the focus was when the panel opened.
    QWidget *cameFrom() const { return m_cameFrom; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit PanelFocus(QWidget *panel);
    void opened();
    void closed();

    QWidget *m_panel;
    std::function<QWidget *()> m_first, m_back;
    std::function<void()> m_onClose;
    QPointer<QWidget> m_cameFrom;
};

// Escape pressed in `panel` (a panel or a window) that no control inside it
// takes runs `close`: what its close button does, or asks first where that
// would lose what was typed.
void closeOnEscape(QWidget *panel, std::function<void()> close);
