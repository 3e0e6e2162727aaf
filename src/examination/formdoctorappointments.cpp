// The doctor's window: its appointment panel, due tab and certificate button.
#include "ui/formbuild.h"
#include "examination/appointmentpanel.h"
#include "examination/formdoctor.h"
#include "platform/handler.h"
#include "visit/examqueue.h"

#include <QTabWidget>
#include <QToolButton>

void TaFormDoctor::buildAppointments()
{
    Panel66 = new AppointmentPanel(m_conn, Panel2);
    // Each link forwards to the window: the panel reads the doctor's name, the patient and the
    // print settings from it on each call.
    Panel66->links.fullName = [this] { return fullName(); };
    // The loaded visit's patient, whatever row the queue's cursor is on.
    Panel66->links.visitPatient = [this]() -> std::optional<AppointmentPatient> {
        // With no visit loaded, or one whose patient number is empty, the panel gets no patient.
        if (!m_visit || m_visit->hn.isEmpty())
            return std::nullopt;
        return AppointmentPatient{m_visit->hn, m_visit->namet, m_visit->namef, m_visit->namel};
    };
    // When the window's own link is unset, the panel gets an empty profile, no paper and an empty
    // printer name.
    Panel66->links.practice = [this] { return links.practice ? links.practice() : session::PracticeProfile{}; };
    Panel66->links.paper = [this] { return links.paper ? links.paper() : std::nullopt; };
    Panel66->links.labelPrinter = [this] { return links.labelPrinter ? links.labelPrinter() : QString(); };
    Panel66->attachDueTab(PageControl3);

    // Two buttons share the row with a 4-pixel gap: with kQueuePageExtra at 0, half is 140 and the
    // second starts at x 148.
    const int half = 140 + kQueuePageExtra / 2;
    SpeedButton81 = makeToolButton(TabSheet3, "SpeedButton81", QStringLiteral("วันนัดหมาย"), QRect(4, 522, half, 24));
    connect(SpeedButton81, &QToolButton::clicked, this, guard(this, [this] { SpeedButton81Click(); }));
    SpeedButton10 = makeToolButton(TabSheet3, "SpeedButton10", QStringLiteral("พิมพ์ใบรับรองแพทย์"),
                                   QRect(8 + half, 522, half, 24));
    connect(SpeedButton10, &QToolButton::clicked, this, guard(this, [this] { SpeedButton10Click(); }));
}

void TaFormDoctor::SpeedButton81Click()
{
    // The panel is sized to cover all of Panel2 each time it opens.
    Panel66->setGeometry(0, 0, Panel2->width(), Panel2->height());
    Panel66->SpeedButton81Click();
}

CertificatePatient TaFormDoctor::certificatePatient() const
{
    // Without a loaded patient number nothing is read and an empty certificate patient returns.
    if (!m_visit || m_visit->hn.isEmpty())
        return {};
    return readCertificatePatient(m_conn, m_visit->hn);
}

void TaFormDoctor::SpeedButton10Click()
{
    // An unset link makes the button do nothing.
    if (links.openCertificate)
        links.openCertificate();
}
