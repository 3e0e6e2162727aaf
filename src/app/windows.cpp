#include "app/windows.h"

#include "app/form0.h"
#include "app/formconnect.h"
#include "app/formcontact.h"
#include "app/formmain.h"
#include "app/formpwd.h"
#include "app/formsplash.h"
#include "session/practiceprofile.h"
#include "session/session.h"
#include "session/workstationoptions.h"
#include "db/connection.h"
#include "cashier/formcashier.h"
#include "examination/certificateeditor.h"
#include "examination/formdoctor.h"
#include "visit/orderlines.h"
#include "platform/fields.h"
#include "platform/handler.h"
#include "report/output.h"
#include "reception/formtype.h"
#include "income/formlogin.h"
#include "income/incomeprints.h"
#include "reception/formpatience.h"
#include "settings/backuptabs.h"
#include "settings/formsetting.h"
#include "stock/formdrug.h"
#include "stock/formdrugstore.h"
#include "ui/readingorder.h"

#include <QLabel>
#include <QRadioButton>

namespace {

// The practice profile as the settings window shows it; every desk's
// printouts take their heading from here.
session::PracticeProfile practice()
{
    return session::practiceProfile().profile();
}

} // namespace

void createAllWindows()
{
    createStartupWindows();
    createModuleWindows();
}

void createStartupWindows()
{
    // The log-in windows read and tell their captions as the desks do.
    installReadingOrder();
    aFormSplash = new TaFormSplash();
    aFormContact = new TaFormContact();
    ModuleWindow::setAboutHandler([] {
        if (aFormContact)
            aFormContact->showAbout();
    });
    aFormPwd = new TaFormPwd();
    aForm0 = new TaForm0();
    session::setSessionSource(sessionFromWindow, loginProDir);
    aFormConnect = new TaFormConnect();
}

void createModuleWindows()
{
    if (aFormMain)
        return;
    aFormMain = new TaFormMain();
    aFormPatience = new TaFormPatience();
    aFormSetting = new TaFormSetting(db::Connection::main());
    aFormDoctor = new TaFormDoctor(nullptr, &db::Connection::main());
    aFormCashier = new TaFormCashier(db::Connection::main());
    aFormDrugstore = new TaFormDrugstore();
    aFormDrug = new TaFormDrug();
    aFormLogin = new TaFormLogin(nullptr, &db::Connection::main());
    // The variant switches of the start-up window, as the desks read them.
    if (aFormSplash) {
        const auto takeSwitches = [] {
            session::WorkstationOptions &o = session::workstationOptions();
            o.setEyeVariant(aFormSplash->rbEyeDoctor->isChecked());
            if (aFormSplash->rbOPDno->isChecked())
                o.setOpdCard(false);
            else if (aFormSplash->rbOPDyes->isChecked())
                o.setOpdCard(true);
            else
                o.setOpdCard(std::nullopt);
        };
        takeSwitches();
        for (QRadioButton *b : {aFormSplash->rbEyeDoctor, aFormSplash->rbOPDno, aFormSplash->rbOPDyes})
            QObject::connect(b, &QRadioButton::toggled, b, takeSwitches);
    }
    // The skin chooser shows the skin the start-up applied.
    if (aFormSplash && aFormSplash->skinChoice())
        aFormSetting->showSkinChoice(*aFormSplash->skinChoice());

    ModuleWindow::registerModule(Module::Main, aFormMain);
    ModuleWindow::registerModule(Module::Patients, aFormPatience);
    ModuleWindow::registerModule(Module::Examination, aFormDoctor);
    ModuleWindow::registerModule(Module::Charges, aFormCashier);
    ModuleWindow::registerModule(Module::DrugStock, aFormDrugstore);
    ModuleWindow::registerModule(Module::DrugReference, aFormDrug);
    ModuleWindow::registerModule(Module::Income, aFormLogin);
    ModuleWindow::registerModule(Module::Settings, aFormSetting);

    PatientWindowLinks &links = aFormPatience->links;
    links.proDir = [] { return currentProDir(); };
    // The settings window keeps the workstation's options current.
    links.automaticNumbering = [] { return session::workstationOptions().automaticNumbering(); };
    links.typedNumbering = [] { return session::workstationOptions().typedNumbering(); };
    links.startNumber = [] { return session::workstationOptions().startNumber(); };
    links.showHistoryTab = [] { return session::workstationOptions().showHistoryTab(); };
    const auto eyeVariant = [] { return session::workstationOptions().eyeVariant(); };
    links.eyeVariant = eyeVariant;
    // Order lines carry the session's log-in number label, which keeps its
    // design value, and the user's full name.
    links.author = [] {
        return orders::LineAuthor{aForm0->LaLoginID->text().toLongLong(), currentSession().fullName};
    };
    links.practiceHeader = practice;
    links.labelPrinter = [] { return session::workstationOptions().labelPrinter(); };
    links.paper = [] { return session::workstationOptions().paper(); };
    // Right 9 is read again from the user's row whenever the cashier changes
    // an amount, so a right withdrawn meanwhile holds at once.
    aFormCashier->links.amountsRight = [] {
        return session::rightsOfUser(db::Connection::main(), currentSession().usrId).cashierAmounts;
    };
    CashierWindowLinks &cashierLinks = aFormCashier->links;
    cashierLinks.practice = practice;
    cashierLinks.paper = links.paper;
    cashierLinks.labelPrinter = links.labelPrinter;
    aFormDrug->links.practice = practice;
    aFormDrug->links.paper = links.paper;
    IncomePrintLinks &income = aFormLogin->prints->links;
    income.practice = practice;
    income.paper = links.paper;
    income.printerSetup = [](QWidget *owner) { report::runPrinterSetup(owner); };
    aFormDrugstore->links.proDir = [] { return currentProDir(); };
    aFormDrugstore->links.practice = practice;
    aFormDrugstore->links.paper = links.paper;
    aFormDrugstore->links.printerSetup = income.printerSetup;
    aFormSetting->backupTabs->links.userId = [] { return currentSession().usrId; };
    createFormType(nullptr);
    aFormType->eyeVariant = eyeVariant;

    aFormLogin->claimLinks.practice = practice;

    DoctorWindowLinks &doctor = aFormDoctor->links;
    doctor.fullName = [] { return currentSession().fullName; };
    doctor.eyeVariant = eyeVariant;
    // The program's one timer polls the cashier's queue for the cashier's
    // window: only while it is shown, its failures told there.
    doctor.reloadCashierQueue = [] {
        if (aFormCashier->isVisible())
            guarded(aFormCashier, [] { aFormCashier->requeryQueue(); });
    };
    doctor.author = links.author;
    doctor.practice = practice;
    doctor.labelPrinter = links.labelPrinter;

    // The certificate editor, opened from the doctor's and the cashier's desks.
    aForm21 = new TaForm21();
    aForm21->links.practice = practice;
    aForm21->links.signer = [] {
        const SessionState s = currentSession();
        return CertificateSigner{s.fullName, s.number};
    };
    aForm21->links.paper = links.paper;
    aForm21->doctorPatient = [] { return aFormDoctor->certificatePatient(); };
    aForm21->cashierPatient = [] { return certificatePatientFrom(*aFormCashier->Query9); };
    doctor.openCertificate = [] { openCertificateEditor(CertificateSide::Doctor); };
    aFormCashier->links.openCertificate = [] { openCertificateEditor(CertificateSide::Cashier); };
    doctor.paper = links.paper;
    // The cashier prints the coming appointment on the doctor's slips.
    aFormCashier->links.printAppointmentCard = [paper = links.paper](const cashier::AppointmentCard &c, bool label) {
        const AppointmentSlip slip{c.number, c.name, c.doctor, c.dateText, c.begin, c.end, c.details, true};
        printAppointmentSlip(label ? SlipSize::Label : SlipSize::FullPage, practice(), slip, paper(),
                             session::workstationOptions().labelPrinter(), aFormCashier);
    };
}
