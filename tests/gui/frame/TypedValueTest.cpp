// A number typed with the decimal comma of the Russian keyboard, in every place a person types a value:
// the program against zef-emulator takes "95,5" as 95.5 (or refuses it where only a whole number fits) and
// sends that, never 95; the typed keys go through the real fields with the event loop running.
#include "FrameTestSupport.h"
#include "ProgramOnEmulator.h"

#include "app/dialogs/CSetupCarrier.h"
#include "app/dialogs/CSinglePoint.h"
#include "calibration/CPageUstirovka.h"
#include "calibration/inductance/CPointsTableCtrl.h"
#include "calibration/wizard/CCodeBasePage.h"
#include "calibration/wizard/COffsetPage.h"
#include "calibration/wizard/CmySheet.h"
#include "controls/grid/CSetupTableCtrl.h"
#include "controls/grid/CmyEdit.h"
#include "devices/BaseDevice.h"
#include "devices/modules/InputModules.h"
#include "document/CKRN6Doc.h"
#include "document/CommandIds.h"
#include "document/DeviceModelFactory.h"
#include "link/Device.h"
#include "model/NetRS485prg.h"
#include "model/Parameter.h"
#include "model/Text.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QtTest>

#include <cstring>
#include <functional>
#include <sstream>

using namespace ProgramOnEmulator;

namespace {

constexpr const char* kTyped = "95,5";
// Given to the emulator on its command line and to the program as a user value, so both ends hold
// the same word.
constexpr const char* kGuardWord = "12345";
// Stored as a user value before the start and later typed into the wizard's first page; the two
// have to agree.
constexpr const char* kOffsetSlopeCode = "471";
const QString kDone = QStringLiteral("Операция выполнена успешно");

// The float of the last write (function 16) of two registers at `address` that the emulator heard, as "%g";
// empty when there was none.
QString SentFloat(const EmulatorProcess& emulator, int address) {
    // Overwritten by each matching frame, so the last write in the log wins.
    QString sent;
    for (const std::string& line : emulator.LogLines()) {
        std::istringstream in(line);
        std::string seconds, direction;
        in >> seconds >> direction;
        // Lines with another direction are skipped, so that only what the emulator received
        // counts.
        if (direction != "rx") continue;
        std::vector<unsigned> bytes;
        for (std::string hex; in >> hex && hex != ";";) bytes.push_back(std::stoul(hex, nullptr, 16));
        // A write request carries the unit address, the function, two bytes of register address,
        // two of register count and one of byte count; the data starts at byte 7. Two registers
        // therefore need at least 11 bytes, and the length is tested first so that the indexing
        // below stays in range.
        if (bytes.size() < 11 || bytes[1] != 16 || ((bytes[2] << 8) | bytes[3]) != unsigned(address))
            continue;
        // The high byte comes first: 42 BF 00 00 becomes 0x42BF0000, which is the float 95.5.
        const std::uint32_t word = (bytes[7] << 24) | (bytes[8] << 16) | (bytes[9] << 8) | bytes[10];
        float value;
        // Copying the bits reinterprets them as a float; a plain conversion would turn the
        // integer's value into a float instead.
        std::memcpy(&value, &word, sizeof value);
        // The "g" form drops trailing zeros, so 95.5 gives "95.5" and a value cut at the comma
        // would give "95".
        sent = QString::number(double{value}, 'g', 6);
    }
    return sent;
}

// Clicks a field, replaces its text by the typed keys.
void TypeInto(QWidget* field, const QString& text) {
    QTest::mouseClick(field, Qt::LeftButton);
    // With everything selected, the first key typed replaces the old text instead of being
    // inserted into it.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
}

// Cells are not widgets of their own: visualRect gives viewport coordinates, so the mouse events
// go to the viewport and not to the table.
void DoubleClickCell(QTableView& table, int row, int column) {
    const QPoint at = table.visualRect(table.model()->index(row, column)).center();
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(table.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(table.viewport(), Qt::LeftButton, {}, at);
}

// The offset/slope wizard's module model over the program's own description and device link.
class OffsetSlopeModels : public DeviceModelFactory {
public:
    // The number is ignored, so the program gets this model whatever device it asks for.
    std::unique_ptr<DeviceModelHooks> CreateDeviceModel(int, CKRN6Doc& document) override {
        return std::make_unique<BaseDevice::CQVI03>(&document);
    }
};

// Each place: what it does with the typed text, as the program took it.
using Place = std::function<void(QString& taken)>;

void TreeEditor(QString& taken) {
    EmulatorProcess emulator({"--type", "zef100"});
    Program program(emulator.Path());
    QVERIFY(program.Start());
    program.Choose(Cmd::ImmediateWriteMode);
    program.Type(program.Find("0x0028"), kTyped, "95.500");
    // The write may reach the emulator's log a little later, so the log is polled. On a timeout
    // the macro returns from this function and leaves the result empty.
    QTRY_VERIFY(!SentFloat(emulator, 0x0028).isEmpty());
    taken = SentFloat(emulator, 0x0028);
}

void SingleRequest(QString& taken) {
    EmulatorProcess emulator({"--type", "zef100"});
    Person person;
    Program program(emulator.Path());
    QVERIFY(program.Start());
    QStringList log;
    // Registered before the command that opens the dialog, so the handler is ready when the dialog
    // comes up.
    person.When(Person::Is<Dialogs::CSinglePoint>, [&log](QWidget& w) {
        auto& dialog = static_cast<Dialogs::CSinglePoint&>(w);
        TypeInto(dialog.NameCombo()->lineEdit(), QStringLiteral("0x0028"));
        QTest::mouseClick(dialog.WriteButton(), Qt::LeftButton);
        TypeInto(dialog.ValueCombo()->lineEdit(), QString::fromLatin1(kTyped));
        QTest::mouseClick(dialog.ExecuteButton(), Qt::LeftButton);
        // The lines are copied out while the dialog is still up; the checks on them run after it
        // has closed.
        for (int i = 0; i < dialog.Log()->count(); ++i) log << dialog.Log()->item(i)->text();
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    program.Choose(Cmd::SinglePoint);
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), kPatienceMs);
    QCOMPARE(log.size(), 2);
    QVERIFY2(log[1].startsWith(QStringLiteral("Нет ошибок; записано.")), qPrintable(log[1]));
    taken = SentFloat(emulator, 0x0028);
}

// The result is read back from the device instead of from the log. The emulator starts at 45.5, so
// a reading of 95.5 can only come from the typed reference.
void ZeroAdjustmentReference(QString& taken) {
    EmulatorProcess emulator({"--type", "zef100", "--guard-word", kGuardWord, "--humidity", "45.5"});
    Person person;
    Program program(emulator.Path());
    program.SetUserValue(QStringLiteral("guard_word"), QString::fromLatin1(kGuardWord));
    QVERIFY(program.Start());
    // The answer is prepared beforehand because the message appears while the page's handler below
    // is still waiting for it.
    person.Answer(kDone, QMessageBox::Ok);
    person.When(Person::Is<CPageUstirovka>, [&person](QWidget& w) {
        auto& page = static_cast<CPageUstirovka&>(w);
        TypeInto(page.HumidityEdit(), QString::fromLatin1(kTyped));
        QTest::keyClick(page.HumidityEdit(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(person.Saw(kDone), kPatienceMs);
        // The message box is modal over the page, so the close button is clicked only once the
        // page is the active modal window again.
        QTRY_COMPARE(QApplication::activeModalWidget(), &w);
        QTest::mouseClick(page.CloseButton(), Qt::LeftButton);
    });
    program.Choose(Cmd::Calibrate);
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), kPatienceMs);
    Parameter humidity("0x0103");
    humidity.m_type = "int";
    humidity.m_registerCount = 1;
    QCOMPARE(program.Document().m_device.ReadWriteParameter(humidity, false), 0);
    // The register holds hundredths: 9550 gives 95.5. Dividing by the integer 100 would give 95,
    // the very value this test must tell apart.
    taken = QString::number(Text::LeadingInt(humidity.m_value) / 100.0);
}

// Nothing is looked up in the emulator's log here: the outcome is the address kept in the
// settings, which must also be what the cell shows after the edit.
void ConnectionSetup(QString& taken) {
    EmulatorProcess emulator({"--type", "zef100"});
    Person person;
    Program program(emulator.Path());
    QVERIFY(program.Start());
    const Elements::NetRS485prg& settings = *program.Document().m_device.m_settings;
    QString cell;
    person.When(Person::Is<PreStart::CSetupCarrier>, [&cell, &settings](QWidget& w) {
        auto& setup = static_cast<PreStart::CSetupCarrier&>(w);
        myClass::CSetupTableCtrl& table = *setup.Table();
        const int row = table.FindRow(settings.FindParameter("Addr"));
        // A failed check in here returns from the handler only; the test function finds the
        // failure afterwards through currentTestFailed.
        QVERIFY(row >= 0);
        DoubleClickCell(table, row, 1);
        QTRY_VERIFY(table.GetEditBox());
        TypeInto(table.GetEditBox(), QString::fromLatin1(kTyped));
        QTest::keyClick(table.GetEditBox(), Qt::Key_Return);
        // The editor disappears once the entry has been dealt with; read earlier, the cell might
        // not show the outcome yet.
        QTRY_VERIFY(!table.GetEditBox());
        cell = QString::fromStdString(table.GetItemText(row, 1));
        QTest::mouseClick(setup.LeaveButton(), Qt::LeftButton);
    });
    program.Choose(Cmd::PortSettings);
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), kPatienceMs);
    const QString kept = QString::fromStdString(settings.GetValue("Addr"));
    QCOMPARE(cell, kept);
    taken = kept;
}

void OffsetSlopeReference(QString& taken) {
    EmulatorProcess emulator({"--type", "zef100"});
    // Declared before the program, which receives a pointer to it, so it is destroyed after the
    // program.
    OffsetSlopeModels models;
    Person person;
    Program program(emulator.Path(), {}, &models);
    program.SetUserValue(QStringLiteral("offset_slope_access_code"), QString::fromLatin1(kOffsetSlopeCode));
    QVERIFY(program.Start());
    // The device may refuse so big a trim: what was sent is what counts here.
    person.Answer(QString(), QMessageBox::Ok);
    person.When(Person::Is<CmySheet>, [](QWidget& w) {
        auto& sheet = static_cast<CmySheet&>(w);
        auto* first = sheet.FindPage<CCodeBasePage>();
        TypeInto(first->Form().code, QString::fromLatin1(kOffsetSlopeCode));
        QTest::mouseClick(sheet.ButtonOf(CmySheet::Button::Next), Qt::LeftButton);
        // The first page serves two steps: Next after the code leads to the choice of kind on the
        // same page, and the second Next leads to the offset page.
        first->Form().kindList->setCurrentIndex(0);
        QTest::mouseClick(sheet.ButtonOf(CmySheet::Button::Next), Qt::LeftButton);
        auto* offset = sheet.FindPage<COffsetPage>();
        // Typing starts only when the offset page is the active one, as keys sent earlier would go
        // to a page not yet shown.
        QTRY_COMPARE(sheet.GetActivePage(), offset);
        TypeInto(offset->Form().value, QString::fromLatin1(kTyped));
        QTest::mouseClick(sheet.ButtonOf(CmySheet::Button::Next), Qt::LeftButton);
        // Cancel ends the wizard without walking through its remaining pages, which lets the wait
        // for the modal window finish.
        QTest::mouseClick(sheet.ButtonOf(CmySheet::Button::Cancel), Qt::LeftButton);
    });
    BaseDevice::CBaseDevice::Of(program.Document().DeviceModel())->Calibrate();
    QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), kPatienceMs);
    taken = SentFloat(emulator, 0x0034);
}

// Runs the table alone in a plain window, with neither program nor emulator, and takes the text
// stored in the cell's parameter.
void InductancePointTable(QString& taken) {
    QWidget window;
    // Adding it to the window's layout makes the window its parent, which deletes it; no delete is
    // needed here.
    auto* table = new myClass::CPointsTableCtrl;
    (new QVBoxLayout(&window))->addWidget(table);
    window.resize(420, 300);
    window.show();
    table->CreatePoints(false);
    table->SetPointCount(2);
    // The cell's position is computed from the laid-out table, so the window has to be on screen
    // before the double click.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    DoubleClickCell(*table, 0, 1);
    QTRY_VERIFY(table->GetEditBox());
    TypeInto(table->GetEditBox(), QString::fromLatin1(kTyped));
    QTest::keyClick(table->GetEditBox(), Qt::Key_Return);
    QTRY_VERIFY(!table->GetEditBox());
    taken = QString::fromStdString(dynamic_cast<Parameter*>(table->GetCellObject(0, 1))->m_value);
}

}  // namespace

// Lets the function type travel through the test's data columns and QFETCH; the macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(Place)

class TypedValueTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before every data row, not just once for the whole test.
    void init() { ResetSharedState(); }
    void aDecimalCommaIsTheDecimalPoint_data();
    void aDecimalCommaIsTheDecimalPoint();
};

void TypedValueTest::aDecimalCommaIsTheDecimalPoint_data() {
    QTest::addColumn<Place>("place");
    QTest::addColumn<QString>("taken");
    QTest::newRow("tree editor, written at once") << Place(TreeEditor) << QStringLiteral("95.5");
    QTest::newRow("single request, Запись") << Place(SingleRequest) << QStringLiteral("95.5");
    QTest::newRow("zero adjustment, humidity reference") << Place(ZeroAdjustmentReference) << QStringLiteral("95.5");
    // Only a whole number fits the address: refused, the stored one stays.
    QTest::newRow("connection setup, address") << Place(ConnectionSetup) << QStringLiteral("16");
    QTest::newRow("offset/slope wizard, reference") << Place(OffsetSlopeReference) << QStringLiteral("95.5");
    // This row compares the parameter's stored text, which has six decimals, and not a number
    // formatted by the test.
    QTest::newRow("mutual-inductance point table") << Place(InductancePointTable) << QStringLiteral("95.500000");
}

void TypedValueTest::aDecimalCommaIsTheDecimalPoint() {
    QFETCH(Place, place);
    QFETCH(QString, taken);
    Watchdog watchdog(150, QTest::currentDataTag(), {});
    QString seen;
    place(seen);
    // A failed check inside a place only returns from that place, so without this test the
    // comparison would go on with an empty or partial result.
    if (QTest::currentTestFailed()) return;
    QCOMPARE(seen, taken);
}

QTEST_MAIN(TypedValueTest)
#include "TypedValueTest.moc"
