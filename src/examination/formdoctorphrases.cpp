// The doctor's window: the phrase list and the two ICD pickers that write
// into the notes of the loaded visit.
#include "examination/formdoctor.h"

#include "ui/formbuild.h"
#include "db/query.h"
#include "visit/picklist.h"
#include "examination/widgets.h"
#include "platform/handler.h"
#include "ui/panelfocus.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QToolButton>

using visitpage::IcdSearch;
using namespace doctorwindow;

namespace {

// Where an ICD picker opens on the visit page (left column).
const QRect kIcdPlace(4, 140, 322, 320);

// An ICD picker's opening: it searches afresh, whatever was typed before
// (perhaps for another patient), so typing adds to nothing old.
void searchAfresh(db::Query &q, const QString &table, QLineEdit *code, QLineEdit *name)
{
    for (QLineEdit *box : {code, name}) {
        const QSignalBlocker quiet(box);
        box->clear();
    }
    q.reopen(visitpage::icdSql(table, IcdSearch::Code), visitpage::icdParams(IcdSearch::Code, QString()));
}

} // namespace

void TaFormDoctor::buildPickers()
{
    // The phrase list: title, filter and the phrases.
    QState = makeQuery(this, m_conn, "QState", QString());
    Edit83 = makeEdit(TabSheet6, "Edit83", QRect(0, 0, 300, 24), QStringLiteral("ค้นหาข้อความ"));
    Panel33 = new FloatingPickList(TabSheet6, Edit83, QState, {{QStringLiteral("NAME"), QStringLiteral("ข้อความ")}},
                                   "Panel33");
    Panel33->grid()->setObjectName(QStringLiteral("DBGrid41"));
    SpC = new QToolButton(Panel33);
    SpC->setObjectName(QStringLiteral("SpC"));
    SpC->setToolTip(QStringLiteral("ปิด"));
    SpC->setToolButtonStyle(Qt::ToolButtonTextOnly);
    SpC->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    Edit83->setParent(Panel33);
    Panel33->body()->insertWidget(0, SpC);
    Panel33->body()->insertWidget(1, Edit83);
    Panel33->resize(322, 250);
    connect(SpC, &QToolButton::clicked, this, handler(this, [this] { SpCClick(); }));
    connect(Edit83, &QLineEdit::textChanged, this, handler(this, [this] { Edit83Change(); }));
    connect(Panel33, &FloatingPickList::picked, this, handler(this, [this] { DBGrid41DblClick(); }));
    // However the list closes (its title, Escape, the page's lists closing),
    // the list buttons come back and the keys go back to the note it fills.
    PanelFocus *phraseFocus = PanelFocus::watch(Panel33, Edit83);
    phraseFocus->setBack([this] { return static_cast<QWidget *>(phraseTarget()); });
    phraseFocus->setOnClose([this] {
        state.clear();
        for (QPushButton *b : {Button34, Button35, Button36, Button37, Button46})
            b->show();
    });

    // The two ICD pickers, the same but for their table and note.
    auto makeIcd = [this](bool icd10) {
        db::Query *q = makeQuery(this, m_conn, icd10 ? "QueryICD10" : "Query1", QString());
        auto *list = new FloatingPickList(TabSheet6, nullptr, q,
                                          {{QStringLiteral("CODE"), QStringLiteral("รหัส")},
                                           {QStringLiteral("NAME"), QStringLiteral("ชื่อ")}},
                                          icd10 ? "PCICD10" : "PCID9");
        list->grid()->setObjectName(icd10 ? QStringLiteral("DBGrid46") : QStringLiteral("DBGrid52"));
        list->grid()->setColumnWidth(0, 80);
        auto *search = new QWidget(list);
        auto *row = new QHBoxLayout(search);
        row->setContentsMargins(0, 0, 0, 0);
        auto *title = new QLabel(icd10 ? QStringLiteral("ICD-10") : QStringLiteral("ICD-9"), search);
        // Each control told by its own caption and its picker, not by the page under it.
        const QString kind = icd10 ? QStringLiteral("ICD-10") : QStringLiteral("ICD-9");
        list->grid()->setAccessibleName(QStringLiteral("รายการ ") + kind);
        QLineEdit *code = makeEdit(search, icd10 ? "CodeICD10" : "CodeICD9", {}, QStringLiteral("ค้นหารหัส ") + kind);
        code->setPlaceholderText(QStringLiteral("รหัส"));
        QLineEdit *name = makeEdit(search, icd10 ? "NameICD10" : "NameICD9", {}, QStringLiteral("ค้นหาชื่อ ") + kind);
        name->setPlaceholderText(QStringLiteral("ชื่อ"));
        row->addWidget(title);
        row->addWidget(code, 1);
        row->addWidget(name, 2);
        list->body()->insertWidget(0, search);

        auto *current = new QWidget(list);
        auto *row2 = new QHBoxLayout(current);
        row2->setContentsMargins(0, 0, 0, 0);
        QLineEdit *curCode = makeEdit(current, icd10 ? "DBEdit53" : "DBEdit61", {}, QStringLiteral("รหัส ") + kind + QStringLiteral(" ที่เลือก"));
        QLineEdit *curName = makeEdit(current, icd10 ? "DBEdit55" : "DBEdit62", {}, QStringLiteral("ชื่อ ") + kind + QStringLiteral(" ที่เลือก"));
        curCode->setReadOnly(true);
        curName->setReadOnly(true);
        db::bindField(curCode, q, QStringLiteral("CODE"));
        db::bindField(curName, q, QStringLiteral("NAME"));
        // A long name shows from its beginning.
        for (QLineEdit *e : {curCode, curName})
            connect(e, &QLineEdit::textChanged, e, [e] { e->setCursorPosition(0); });
        row2->addWidget(curCode, 1);
        row2->addWidget(curName, 3);
        const char *navNames[2][4] = {{"SpeedButton158", "SpeedButton156", "SpeedButton157", "SpeedButton154"},
                                      {"SpeedButton151", "SpeedButton146", "SpeedButton150", "SpeedButton147"}};
        const QString caps[] = {QStringLiteral("|<"), QStringLiteral("<"), QStringLiteral(">"), QStringLiteral(">|")};
        const QString hints[] = {QStringLiteral("ข้อมูลแรกสุด"), QStringLiteral("ข้อมูลก่อนนี้"),
                                 QStringLiteral("ข้อมูลต่อไป"), QStringLiteral("ข้อมูลท้ายสุด")};
        for (int i = 0; i < 4; ++i) {
            auto *b = makeToolButton(current, navNames[icd10][i], caps[i], {});
            b->setToolTip(hints[i]);
            b->setAccessibleName(hints[i] + QLatin1Char(' ') + kind);
            row2->addWidget(b);
            connect(b, &QToolButton::clicked, this, handler(this, [q, i] { q->navigate(i); }));
        }
        auto *close = makeToolButton(current, icd10 ? "SpeedButton152" : "SpeedButton159", QStringLiteral("ปิด"), {});
        close->setAccessibleName(QStringLiteral("ปิด ") + kind);
        row2->addWidget(close);
        connect(close, &QToolButton::clicked, list, &QWidget::hide);
        list->body()->addWidget(current);

        connect(code, &QLineEdit::textChanged, this,
                handler(this, [this, icd10] { icdSearch(icd10, IcdSearch::Code); }));
        connect(name, &QLineEdit::textChanged, this,
                handler(this, [this, icd10] { icdSearch(icd10, IcdSearch::Name); }));
        connect(list, &FloatingPickList::picked, this, handler(this, [this, icd10] { icdPick(icd10); }));
        // Opened, the keys go to the code box; closed, back to the button.
        PanelFocus::watch(list, code);
        // Up and Down in the search boxes move the highlighted code, Escape
        // closes the picker.
        list->takeKeysFrom(code);
        list->takeKeysFrom(name);
        // Enter in the picker's boxes takes the highlighted code, as in its list.
        for (QLineEdit *e : {code, name, curCode, curName})
            e->installEventFilter(this);
        if (icd10) {
            QueryICD10 = q; PCICD10 = list; CodeICD10 = code; NameICD10 = name;
            DBEdit53 = curCode; DBEdit55 = curName; SpeedButton152 = close;
        } else {
            Query1 = q; PCID9 = list; CodeICD9 = code; NameICD9 = name;
            DBEdit61 = curCode; DBEdit62 = curName; SpeedButton159 = close;
        }
    };
    makeIcd(false);
    makeIcd(true);
}

// ---------------------------------------------------------------- phrases and ICD codes

QPlainTextEdit *TaFormDoctor::phraseTarget() const
{
    if (state == QLatin1String("1")) return Memo12;
    if (state == QLatin1String("2")) return Memo16;
    if (state == QLatin1String("3")) return Memo18;
    if (state == QLatin1String("4")) return Memo17;
    return nullptr;
}

void TaFormDoctor::openPhraseList(int list)
{
    static const QString titles[] = {QStringLiteral("อาการ"), QStringLiteral("ตรวจร่างกาย"),
                                     QStringLiteral("รักษา"), QStringLiteral("วินิจฉัยโรค")};
    state = QString::number(list);
    for (QPushButton *b : {Button34, Button35, Button36, Button37, Button46})
        b->hide();
    SpC->setText(titles[list - 1] + QStringLiteral("   (ปิด)"));
    {
        const QSignalBlocker quiet(Edit83);
        Edit83->clear();
    }
    QState->reopen(visitpage::phraseSql(), visitpage::phraseParams(state, QString()));
    // Over the other column, so the note that takes the pick stays in sight.
    const bool leftNote = list == 1 || list == 4;
    Panel33->popUpAt(QRect(leftNote ? 334 : 4, 204, 322, 256));
    Edit83->setFocus();
}

void TaFormDoctor::Edit83Change()
{
    if (state.isEmpty())
        return;
    QState->reopen(visitpage::phraseSql(), visitpage::phraseParams(state, Edit83->text()));
}

void TaFormDoctor::appendToNote(QPlainTextEdit *memo, const QString &joined)
{
    const int index = QList<QPlainTextEdit *>{Memo12, Memo16, Memo17, Memo18}.indexOf(memo);
    // Refused before the note changes when it would no longer fit.
    visitpage::checkColumnText(visitpage::kNoteColumns[index], joined);
    QString shown = joined;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    memo->setPlainText(shown);
    memo->moveCursor(QTextCursor::End);
}

void TaFormDoctor::DBGrid41DblClick()
{
    QPlainTextEdit *memo = phraseTarget();
    if (!memo || !QState->isOpen() || QState->recNo() < 0)
        return;
    appendToNote(memo, visitpage::appendPhrase(memoText(memo), QState->field(QStringLiteral("NAME")).asString()));
}

void TaFormDoctor::SpCClick()
{
    Panel33->hide();
    state.clear();
    for (QPushButton *b : {Button34, Button35, Button36, Button37, Button46})
        b->show();
}

void TaFormDoctor::Button54Click()
{
    PCICD10->hide();
    searchAfresh(*Query1, QStringLiteral("icd9"), CodeICD9, NameICD9);
    PCID9->popUpAt(kIcdPlace);   // over the left column: the treatment note is on the right
    CodeICD9->setFocus();
}

void TaFormDoctor::Button46Click()
{
    PCID9->hide();
    searchAfresh(*QueryICD10, QStringLiteral("icd10"), CodeICD10, NameICD10);
    PCICD10->popUpAt(kIcdPlace.translated(330, 0));   // over the right column: the diagnosis note is on the left
    CodeICD10->setFocus();
}


void TaFormDoctor::icdSearch(bool icd10, IcdSearch by)
{
    QLineEdit *box = icd10 ? (by == IcdSearch::Code ? CodeICD10 : NameICD10)
                           : (by == IcdSearch::Code ? CodeICD9 : NameICD9);
    (icd10 ? QueryICD10 : Query1)
        ->reopen(visitpage::icdSql(icd10 ? QStringLiteral("icd10") : QStringLiteral("icd9"), by),
                 visitpage::icdParams(by, box->text()));
}

void TaFormDoctor::icdPick(bool icd10)
{
    db::Query *q = icd10 ? QueryICD10 : Query1;
    QPlainTextEdit *memo = icd10 ? Memo17 : Memo18;
    if (!q->isOpen() || q->recNo() < 0)
        return;
    appendToNote(memo, visitpage::appendIcd(memoText(memo), q->field(QStringLiteral("CODE")).asString(),
                                            q->field(QStringLiteral("NAME")).asString()));
}
