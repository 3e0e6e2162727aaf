#include "app/windows.h"

#include "app/form0.h"
#include "app/formconnect.h"
#include "app/formcontact.h"
#include "app/formmain.h"
#include "app/formpwd.h"
#include "app/formsplash.h"
#include "session/session.h"
#include "session/workstationoptions.h"
#include "db/connection.h"
#include "cashier/formcashier.h"
#include "examination/certificateeditor.h"
#include "examination/formdoctor.h"
#include "visit/orderlines.h"
#include "platform/fields.h"
#include "report/output.h"
#include "reception/formtype.h"
#include "income/formlogin.h"
#include "income/incomeprints.h"
#include "reception/formpatience.h"
#include "settings/backuptabs.h"
#include "settings/formsetting.h"
#include "stock/formdrug.h"
#include "stock/formdrugstore.h"

#include <QCheckBox>
#include <QLabel>
#include <QPixmap>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// The practice's texts as the settings window holds them; every desk's
// printouts take their heading from here.
struct PracticeTexts
{
    QString thaiName, englishName, address, phone, hours, taxNumber;
};

PracticeTexts practiceTexts()
{
    return {aFormSetting->Edit44->text(), aFormSetting->Edit43->text(), aFormSetting->Edit42->text(),
            aFormSetting->Edit41->text(), aFormSetting->Edit40->text(), aFormSetting->Edit39->text()};
}

} // namespace

void createAllWindows()
{
    createStartupWindows();
    createModuleWindows();
}

void createStartupWindows()
{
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
    aFormSetting = new TaFormSetting();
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
        setComboText(aFormSetting->ComboBox2, *aFormSplash->skinChoice());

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
    links.automaticNumbering = [] { return aFormSetting->RaIdAuto->isChecked(); };
    links.typedNumbering = [] { return aFormSetting->RaIdCustom->isChecked(); };
    links.startNumber = [] { return aFormSetting->Edit63->text(); };
    links.showHistoryTab = [] { return aFormSetting->cbHisPatient1->isChecked(); };
    const auto eyeVariant = [] { return session::workstationOptions().eyeVariant(); };
    links.eyeVariant = eyeVariant;
    // Order lines carry the session's log-in number label, which keeps its
    // design value, and the user's full name.
    links.author = [] {
        return orders::LineAuthor{aForm0->LaLoginID->text().toLongLong(), currentSession().fullName};
    };
    links.practiceHeader = [] {
        const PracticeTexts t = practiceTexts();
        return PracticeHeader{t.thaiName, t.address, t.phone, t.hours};
    };
    links.labelPrinter = [] { return aFormSetting->labelPrinter(); };
    links.paper = []() -> std::optional<report::Paper> {
        if (aFormSetting->RaA4->isChecked())
            return report::Paper::A4;
        if (aFormSetting->RaCon->isChecked())
            return report::Paper::Continuous;
        return std::nullopt;
    };
    // Right 9 is read again from the user's row whenever the cashier changes
    // an amount, so a right withdrawn meanwhile holds at once.
    aFormCashier->links.amountsRight = [] {
        const SessionState s = currentSession();
        if (s.usrId <= 0)
            return false;
        const QVariant admin = db::Connection::main().scalar(
            QStringLiteral("select ADMIN from usr where USRID = :id"), {{QStringLiteral(":id"), s.usrId}});
        return session::parseRights(admin.toString()).cashierAmounts;
    };
    CashierWindowLinks &cashierLinks = aFormCashier->links;
    cashierLinks.practice = [] {
        const PracticeTexts t = practiceTexts();
        cashier::PracticeProfile p;
        p.thaiName = t.thaiName;
        p.engName = t.englishName;
        p.address = t.address;
        p.phone = t.phone;
        p.hours = t.hours;
        p.taxNumber = t.taxNumber;
        p.logo = aFormSetting->Image5->pixmap().toImage();
        return p;
    };
    cashierLinks.paper = links.paper;
    cashierLinks.labelPrinter = links.labelPrinter;
    aFormDrug->links.practice = [] {
        const PracticeTexts t = practiceTexts();
        return DrugPracticeLines{t.thaiName, t.address, t.phone, t.hours};
    };
    aFormDrug->links.paper = links.paper;
    IncomePrintLinks &income = aFormLogin->prints->links;
    income.practice = [] {
        const PracticeTexts t = practiceTexts();
        return incomeprints::Practice{t.thaiName, t.address, t.phone, t.hours};
    };
    income.paper = links.paper;
    income.printerSetup = [](QWidget *owner) { report::runPrinterSetup(owner); };
    aFormDrugstore->links.proDir = [] { return currentProDir(); };
    aFormDrugstore->links.practice = aFormDrug->links.practice;
    aFormDrugstore->links.paper = links.paper;
    aFormDrugstore->links.printerSetup = income.printerSetup;
    aFormSetting->backupTabs->links.userId = [] { return currentSession().usrId; };
    createFormType(nullptr);
    aFormType->eyeVariant = eyeVariant;

    aFormLogin->claimLinks.practice = [] {
        const PracticeTexts t = practiceTexts();
        return claimfile::Practice{t.thaiName, t.phone, t.address};
    };

    DoctorWindowLinks &doctor = aFormDoctor->links;
    doctor.fullName = [] { return currentSession().fullName; };
    doctor.eyeVariant = eyeVariant;
    doctor.reloadCashierQueue = [] { aFormCashier->requeryQueue(); };
    doctor.author = links.author;
    doctor.practice = [] {
        const PracticeTexts t = practiceTexts();
        return PracticeProfile{t.thaiName, t.englishName, t.address, t.phone, t.hours};
    };
    doctor.labelPrinter = links.labelPrinter;

    // The certificate editor, opened from the doctor's and the cashier's desks.
    aForm21 = new TaForm21();
    aForm21->links.practice = doctor.practice;
    aForm21->links.signer = [] {
        const SessionState s = currentSession();
        return CertificateSigner{s.fullName, s.number};
    };
    aForm21->links.paper = links.paper;
    aForm21->cashierPatient = [] { return certificatePatientFrom(*aFormCashier->Query9); };
    aFormCashier->links.openCertificate = [] { openCertificateEditor(CertificateSide::Cashier); };
    doctor.practiceHeader = links.practiceHeader;
    doctor.paper = links.paper;
    // The cashier prints the coming appointment on the doctor's slips.
    aFormCashier->links.printAppointmentCard = [paper = links.paper](const cashier::AppointmentCard &c, bool label) {
        const AppointmentSlip slip{c.number, c.name, c.doctor, c.dateText, c.begin, c.end, c.details, true};
        printAppointmentSlip(label ? SlipSize::Label : SlipSize::FullPage, aForm21->links.practice(), slip, paper(),
                             aFormSetting->labelPrinter(), aFormCashier);
    };
}
