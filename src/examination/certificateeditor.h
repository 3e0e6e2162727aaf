#pragma once
#include "examination/appointmentslip.h"
#include "examination/certificate.h"
#include "report/report.h"

#include <QHash>
#include <QWidget>

#include <functional>
#include <optional>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QScrollBar;
class QToolButton;
class TaForm212;
class TaForm213;
namespace report { class PreviewWindow; }

// What the certificate editor reads of the rest of the program; app/ fills it.
struct CertificateEditorLinks
{
    std::function<session::PracticeProfile()> practice;   // the settings' practice profile
    std::function<CertificateSigner()> signer;             // the logged-in user
    std::function<std::optional<report::Paper>()> paper;  // the settings' paper option
    std::function<QString()> programFolder;                // default: the running program's
};

// Which desk opened the editor: each has its own pair of style buttons and
// takes the patient from its own queue.
enum class CertificateSide { Doctor, Cashier };

// The medical-certificate editor: two on-screen certificate pages (style 1,
// the visit certificate; style 2, the fitness certificate) filled with the
// patient, the practice and the signing user, edited freely and printed.
// Created once, shown and hidden; it writes nothing to the database.
class TaForm21 : public QWidget
{
    Q_OBJECT
public:
    explicit TaForm21(QWidget *parent = nullptr);
    ~TaForm21() override;

    CertificateEditorLinks links;
    // Where each side's patient comes from (the current row of its queue).
    std::function<CertificatePatient()> doctorPatient;
    std::function<CertificatePatient()> cashierPatient;
    // The picture dialog; tests replace it. Empty: cancelled.
    std::function<QString(const QString &startFolder)> choosePicture;

    // Top bar.
    QFrame *PaTop = nullptr;
    QGroupBox *GroupBox1 = nullptr, *GroupBox2 = nullptr;
    QToolButton *SpeedButton4 = nullptr, *SpeedButton5 = nullptr;   // doctor: style 1, 2
    QToolButton *SpeedButton2 = nullptr, *SpeedButton3 = nullptr;   // cashier: style 1, 2
    QToolButton *SpeedButton6 = nullptr, *SpPrint = nullptr;        // print style 1, 2
    QToolButton *SpeedButton1 = nullptr, *SpeedButton7 = nullptr;   // load logo 1, 2
    QToolButton *SpeedButton8 = nullptr;                            // close

    // Paper frames and pages.
    QFrame *Panel1 = nullptr, *Panel2 = nullptr;     // style 1 frame, page
    QFrame *Panel32 = nullptr, *Panel33 = nullptr;   // style 2 frame, page
    QScrollBar *ScrollBar2 = nullptr, *ScrollBar1 = nullptr;
    QLabel *Image2 = nullptr, *Image3 = nullptr;
    QFrame *Shape1 = nullptr, *Shape2 = nullptr;
    QLineEdit *Edit24 = nullptr;                     // the page's offset

    // The page's controls by name ("Label1", "Edit2", "Ed04", ...).
    QLabel *pageLabel(const QString &name) const { return m_labels.value(name); }
    QLineEdit *pageEdit(const QString &name) const { return m_edits.value(name); }
    QWidget *pageControl(const QString &name) const;
    // Every text of one style's page by control name: what printing copies.
    QHash<QString, QString> pageTexts(int style) const;
    QImage logo(int style) const { return style == 2 ? m_logo2 : m_logo1; }

    // Opens from a desk: that desk's pair of style buttons, style 1 filled
    // from its patient, the window shown (not modal).
    void openFrom(CertificateSide side);

    // Handlers.
    void SpeedButton4Click();   // style 1 from the doctor's patient
    void SpeedButton5Click();   // style 2 from the doctor's patient
    void SpeedButton2Click();   // style 1 from the cashier's patient
    void SpeedButton3Click();   // style 2 from the cashier's patient
    void fillStyle1(const CertificatePatient &p, CertificateSide side);
    void fillStyle2(const CertificatePatient &p, CertificateSide side);
    void FormShow();            // the logo of Items\logo.txt onto both pages
    void SpeedButton1Click();   // load a logo onto page 1
    void SpeedButton7Click();   // load a logo onto page 2
    void ScrollBar2Change(int position);
    void ScrollBar1Change(int position);
    void SpeedButton8Click();   // close
    void closeByEscape();       // close, asking first when something was typed
    report::PreviewWindow *SpeedButton6Click();   // print style 1
    report::PreviewWindow *SpPrintClick();        // print style 2

    static constexpr int kScrollRange = 398;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Follows the focus to scroll the page; let go before the members go.
    QMetaObject::Connection m_followFocus;
    void buildPage(int style, QFrame *page);
    void setLogo(int style, const QImage &picture);
    void loadLogo(int style);
    void setHeader(int style);
    void fitUnderline(QLabel *name, QFrame *underline);
    QString folder() const;

    QHash<QString, QLabel *> m_labels;
    QHash<QString, QLineEdit *> m_edits;
    QImage m_logo1, m_logo2;
};

inline const QString kCloseTypedCertificate =
    QStringLiteral("ปิดใบรับรองแพทย์หรือไม่ ข้อความที่พิมพ์ไว้จะไม่ถูกเก็บ");

extern TaForm21 *aForm21;

// The editor opened from a desk; creates it on first use. The cashier's
// window reaches this through its links.
void openCertificateEditor(CertificateSide side);

// The program's one copy of each printed style.
TaForm212 &certificateReport1();
TaForm213 &certificateReport2();
