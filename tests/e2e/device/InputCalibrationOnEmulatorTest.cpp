// The input modules' calibration against zef-emulator in the maker's ASCII protocol, over a
// pseudo-terminal: the sensor code written and read back, a good run of each type (the valve position in
// its two passes), the flag on the first poll, twelve polls without it, a coefficient that failed its test,
// a test the module refused, coefficient answers of 2, 5 and 3 bytes, a store refused four times, a store answered late within its
// longer time-out, and the end command on every way out. The emulator's courses script the module; its
// log shows what came on the line. The pauses between polls are not waited for.
#include "EmulatorProcess.h"
#include "calibration/input/InputCalibrationChoice.h"
#include "calibration/input/InputCalibrationRun.h"
#include "calibration/input/InputCalibrationTables.h"
#include "fakes/RecordingUserInterface.h"
#include "link/Device.h"
#include "model/AppContext.h"
#include "model/SettingsStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using namespace InputCalibration;
using CalibrationRun = InputCalibration::Run;
using Strings = std::vector<std::string>;

// The calibration commands as the emulator logs them; they share one id.
std::string Start(const std::string& data) { return "write command 0x000C, data " + data; }
// A poll and a test look alike on the line, and so do a store and an end. The separate names show
// which step is meant in the expected lists, where position and count alone tell them apart.
const std::string kState = "read command 0x000C", kTest = kState;
const std::string kStore = "write command 0x000C", kEnd = kStore;
// Builds a single hexadecimal digit after the 0, which is enough for coefficients 1 to 4.
std::string ReadOf(int n) { return "read command 0x000C, data 0" + std::to_string(n); }

// Keeps a copy of each screen the run shows, so that a test can check texts that were replaced
// before Continue returned.
class RecordingView : public RunView {
public:
    void Show(const RunScreen& screen) override { screens.push_back(screen); }
    std::vector<RunScreen> screens;
};

class InputCalibrationOnEmulator : public testing::Test {
protected:
    // The settings pointer, the exit status and the count of wrong codes are global, so they are
    // set afresh to keep one test from affecting the next.
    void SetUp() override {
        AppContext::Instance().SetSettings(&settings);
        AppContext::Instance().m_exitStatus = 0;
        g_wrongCodeCount = 0;
    }
    // AppContext outlives the fixture, so its pointer to the settings member has to be cleared.
    // The device goes first, while the settings are still in place.
    void TearDown() override {
        device.reset();
        AppContext::Instance().SetSettings(nullptr);
        AppContext::Instance().m_exitStatus = 0;
    }

    // The module with these command courses, and the device link on its line.
    void Plug(const std::vector<std::string>& courses) {
        std::vector<std::string> options{"--protocol", "kesmar"};
        for (const std::string& c : courses) options.insert(options.end(), {"--command", c});
        device.reset();
        emulator = std::make_unique<EmulatorProcess>(options);
        device = std::make_unique<Device>();
        device->m_port.m_portName = emulator->Path();
        device->m_port.m_autoConverter = 1;
        device->m_port.m_address = 16;
        ASSERT_EQ(device->m_port.Open(), 0);
        link = std::make_unique<DeviceKesmarLink>(*device);
        view.screens.clear();
    }
    std::unique_ptr<CalibrationRun> MakeRun(int type, int channel = 0) {
        return std::make_unique<CalibrationRun>(*link, view, type, InstructionText(0), channel,
                                                [](std::chrono::milliseconds) {});
    }
    // What the module took off the line, in order.
    Strings Requests() const { return emulator->RequestNotes(); }
    Strings BoxTexts() const {
        Strings texts;
        for (const auto& box : ui.ui.boxes) texts.push_back(box.text);
        return texts;
    }

    ScopedUserInterface ui;
    MemorySettingsStore settings;
    std::unique_ptr<EmulatorProcess> emulator;
    std::unique_ptr<Device> device;
    std::unique_ptr<DeviceKesmarLink> link;
    RecordingView view;
};

TEST_F(InputCalibrationOnEmulator, TheSensorCodeIsWrittenAndReadBackInTheSameProtocol) {
    settings.Write(SettingsStore::Scope::User, AccessCodeSettingName(ValvePosition), "119");
    // The write carries three data bytes, hence w3, and the read carries none, hence r0. The read
    // must return the same 1B 00 02 that was written for the run to be allowed.
    Plug({"0x0000/w3=", "0x0000/r0=1B0002"});
    const Choice choice = ModeChoice(*link).Continue(ValvePosition, 2, 2, "119");
    EXPECT_EQ(choice.next, Choice::Next::Run);
    EXPECT_EQ(choice.channel, 2);
    EXPECT_EQ(Requests(), (Strings{"write command 0x0000, data 1B 00 02", "read command 0x0000"}));
    EXPECT_TRUE(ui.ui.boxes.empty()) << BoxTexts().front();
}

TEST_F(InputCalibrationOnEmulator, AGoodRunOfEachType) {
    const struct {
        const char* what;
        int type;
        Strings courses;
        Strings requests;
        std::string found;  // the main text after the test step
        std::string final;  // after the store
    } cases[] = {
        {"type 1", Characteristic, {"0x000C/w1=0000", "0x000C/r0=0000,8000,000000", "0x000C/r1=0142F6E979"},
         {Start("01"), kState, kState, kTest, ReadOf(1), kStore, kEnd},
         "Значение коэффициента:  123.456001\n\nЮстировка прошла успешно\n\nНажмите на кнопку «Продолжить»",
         "Юстировка НСХ преобразования успешно завершена. "},
        {"type 2", ColdJunction,
         {"0x000C/w1=0000", "0x000C/r0=8000,000000", "0x000C/r1=013E800000,02BFC00000"},
         {Start("02"), kState, kTest, ReadOf(1), ReadOf(2), kStore, kEnd},
         "Значение первого коэффициента:  0.250000 \n Значение второго коэффициента:  -1.500000\n\nЮстировка прошла "
         "успешно\n\nНажмите на кнопку «Продолжить»",
         "Юстировка НСХ преобразования успешно завершена. "},
        // Coefficient answers of 5 and 2 bytes: a value, and none.
        {"type 3", Complex,
         {"0x000C/w1=0000", "0x000C/r0=8000,000000", "0x000C/r1=0142F6E979,0200,03C0000000,0440000000"},
         {Start("03"), kState, kTest, ReadOf(1), ReadOf(2), ReadOf(3), ReadOf(4), kStore, kEnd},
         "Значение первого коэффициента:\n  K1= 123.456001\n\nЗначение второго коэффициента:\n  K2= нет значения\n\n"
         "Значение третьего коэффициента:\n  K3= -2.000000\n\nЗначение четвертого коэффициента:\n  K4= 2.000000\n\n"
         "Юстировка прошла успешно\n\nНажмите на кнопку «Продолжить»",
         "Комплексная юстировка НСХ преобразования завершена. "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Strings courses = c.courses;
        courses.push_back("0x000C/w0=0000");
        Plug(courses);
        {
            auto run = MakeRun(c.type);
            EXPECT_EQ(run->Continue(), StepResult{});
            EXPECT_EQ(run->Screen().statusLine, "Измерения завершены...");
            EXPECT_EQ(run->Continue(), StepResult{});
            EXPECT_EQ(run->Screen().mainText, c.found);
            EXPECT_EQ(run->Continue(), StepResult{});
            EXPECT_EQ(run->Screen().caption, "Завершение юстировки");
            EXPECT_EQ(run->Screen().mainText, c.final);
            EXPECT_EQ(run->Continue(), StepResult{StepResult::End::Done});
            EXPECT_EQ(Requests(), c.requests);
        }
        // The dialog's destruction ends the process once more.
        EXPECT_EQ(Requests().size(), c.requests.size() + 1);
        EXPECT_EQ(Requests().back(), kEnd);
        EXPECT_TRUE(ui.ui.boxes.empty());
        // The store's longer time-out is over.
        EXPECT_EQ(device->PortTimeouts().readTotalConstant, 100u);
    }
}

TEST_F(InputCalibrationOnEmulator, TheValvePositionRunsClosedThenOpen) {
    // The start command has two data bytes here, hence w2. The r0 course serves both passes: flag
    // and test result for the closed position, then the same for the open one.
    Plug({"0x000C/w2=0000", "0x000C/r0=8000,000000,8000,000000", "0x000C/r1=0142F6E979", "0x000C/w0=0000"});
    // The answer has to be queued before the press that opens the question.
    ui.ui.answers = {Mb::IdYes};
    auto run = MakeRun(ValvePosition, 2);
    EXPECT_TRUE(run->Screen().mainText.starts_with("Установите запорно-регулирующий клапан (задвижку) в положение "
                                                   "ЗАКРЫТО"));
    run->Continue();
    run->Continue();
    EXPECT_EQ(run->Screen().mainText, "Значение коэффициента:  123.456001 \nНажмите на кнопку «Продолжить»\n");
    run->Continue();
    // After the first store the run goes back to its start step and not to the finish, so the same
    // object carries on with the open position.
    EXPECT_EQ(run->CurrentStep(), CalibrationRun::StartStep);
    EXPECT_EQ(run->Screen().statusLine, "Продолжение с другим положении клапана (задвижки)");
    EXPECT_EQ(run->Screen().caption, "Продолжение юстировки");
    EXPECT_EQ(run->Continue(), StepResult{});
    // The text shows only while the measurement is under way and is gone when Continue returns, so
    // it is looked for among the recorded screens.
    EXPECT_TRUE(std::any_of(view.screens.begin(), view.screens.end(), [](const RunScreen& screen) {
        return screen.mainText == "Проводится юстировка датчика положения в открытом положении";
    }));
    run->Continue();
    run->Continue();
    EXPECT_EQ(run->Screen().mainText, "Аналогичным образом произведите юстировку датчиков положения, подключенных к "
                                      "другим каналам (если такие имеются). ");
    // Yes to leaving: no new mode dialog.
    EXPECT_EQ(run->Continue(), StepResult{StepResult::End::Done});
    EXPECT_EQ(BoxTexts(), Strings{"Выйти из юстировки?\n(нет - повторить с новым каналом)"});
    // The two start commands differ in the top bit of the first byte: 02 for the closed position
    // and 82 for the open one.
    EXPECT_EQ(Requests(), (Strings{Start("02 04"), kState, kTest, ReadOf(1), kStore, kEnd, Start("82 04"), kState,
                                   kTest, ReadOf(1), kStore, kEnd}));
}

TEST_F(InputCalibrationOnEmulator, PollingEndsWithTheFlagOrFailsAfterTwelvePolls) {
    Plug({"0x000C/w1=0000", "0x000C/r0=8000", "0x000C/w0=0000"});
    {
        auto run = MakeRun(Characteristic);
        run->Continue();
        // The first answer already has the flag, so one poll is enough.
        EXPECT_EQ(Requests(), (Strings{Start("01"), kState}));
        // The poll's note showed, then the end of the measurements.
        EXPECT_EQ(view.screens[view.screens.size() - 2].statusLine, "CLB.S: Флаг процесса=0x80. Ждем 2 секунд...");
        EXPECT_EQ(run->Screen().statusLine, "Измерения завершены...");
        EXPECT_TRUE(run->Screen().continueEnabled);
    }

    // The answer 0000 is repeated for each poll and the flag does not come, so the run gives up
    // after the twelfth.
    Plug({"0x000C/w1=0000", "0x000C/r0=0000", "0x000C/w0=0000"});
    auto run = MakeRun(Characteristic);
    run->Continue();
    Strings expected{Start("01")};
    expected.insert(expected.end(), 12, kState);
    EXPECT_EQ(Requests(), expected);
    EXPECT_EQ(run->Screen().mainText, "Процесс поиска измерения юстировки завершен неудачно: CLB.S: ошибка: таймаут\n");
    EXPECT_EQ(run->Screen().statusLine, "Ошибка");
    EXPECT_FALSE(run->Screen().continueEnabled);
    // Continue is disabled after the failure, which leaves Cancel as the way out, and Cancel still
    // has to send the end command.
    EXPECT_EQ(run->Cancel(), StepResult{StepResult::End::Cancelled});
    EXPECT_EQ(Requests().back(), kEnd);
}

TEST_F(InputCalibrationOnEmulator, ACoefficientThatFailsItsTest) {
    // The test answer starts with 02 where a good one starts with 00. The run then reads
    // coefficient 2 alone, and BFC00000 is -1.5.
    Plug({"0x000C/w1=0000", "0x000C/r0=8000,020000", "0x000C/r1=02BFC00000", "0x000C/w0=0000"});
    ui.ui.answers = {Mb::IdNo};
    auto run = MakeRun(ColdJunction);
    run->Continue();
    run->Continue();
    EXPECT_EQ(run->CurrentStep(), CalibrationRun::FailedStep);
    EXPECT_EQ(run->Screen().mainText,
              "Значение ошибочного коэффициента:  -1.500000 \n\nНажмите на кнопку «Продолжить»\n\nКоэффициент юстировки "
              "не соответствует заданным требованиям. Возможные причны:\n  1) Подключенная термопара не соответствует "
              "заданному типу датчика;\n  2) Температура воздуха окружающего модуль (прибор) не соответствует условиям "
              "юстировки (15..30C)\n");
    EXPECT_EQ(run->Continue(), StepResult{StepResult::End::Done});
    EXPECT_EQ(BoxTexts(), Strings{"Попытка юстировки закончилась неудачно; повторить юстировку?"});
    // No store appears: a coefficient that failed its test is not saved, and answering No goes
    // straight to the end command.
    EXPECT_EQ(Requests(), (Strings{Start("02"), kState, kTest, ReadOf(2), kEnd}));
}

// A test the module refused (a status other than 0 with no faulty coefficient named), or a coefficient
// answer of a size the module never sends, is no success: its reason shows, and "Продолжить" then ends the
// run and asks whether to calibrate again instead of storing.
TEST_F(InputCalibrationOnEmulator, ARefusedTestShowsWhyAndOffersNoStore) {
    const struct {
        const char* what;
        int type;
        Strings courses;
        std::string reason;     // in the main text after the test
        Strings beforeTheEnd;   // what came on the line before "Продолжить" ended the run
    } cases[] = {
        {"the test answers status 5", Characteristic, {"0x000C/r0=8000,000005", "0x000C/r1=0142F6E979"},
         "Номер и значение ошибочного коэф-та неопределены.\nПолученные юстировочные коэффициенты малы.\n",
         {Start("01"), kState, kTest}},
        {"the test answers status 8 for four coefficients", Complex, {"0x000C/r0=8000,000008", "0x000C/r1=0142F6E979"},
         "Отсутствие связи с АЦП.\n", {Start("03"), kState, kTest}},
        {"a coefficient answer of three bytes", Characteristic, {"0x000C/r0=8000,000000", "0x000C/r1=0100FF"},
         "Значение коэффициента:  нет значения: Размер квитанции на команду CLB.G не равер ни 2 ни 5!",
         {Start("01"), kState, kTest, ReadOf(1)}},
        {"the second of two coefficients", ColdJunction, {"0x000C/r0=8000,000000", "0x000C/r1=013E800000,020000"},
         "Значение второго коэффициента:  нет значения: Размер квитанции на команду CLB.G не равер ни 2 ни 5!",
         {Start("02"), kState, kTest, ReadOf(1), ReadOf(2)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Strings courses = c.courses;
        courses.insert(courses.end(), {"0x000C/w1=0000", "0x000C/w0=0000"});
        Plug(courses);
        ui.ui.boxes.clear();
        ui.ui.answers = {Mb::IdNo};
        auto run = MakeRun(c.type);
        run->Continue();
        EXPECT_EQ(run->Continue(), StepResult{});
        EXPECT_NE(run->Screen().mainText.find(c.reason), std::string::npos) << run->Screen().mainText;
        EXPECT_EQ(run->Screen().mainText.find("Юстировка прошла успешно"), std::string::npos) << run->Screen().mainText;
        EXPECT_EQ(run->CurrentStep(), CalibrationRun::FailedStep);
        EXPECT_TRUE(run->Screen().continueEnabled);
        EXPECT_EQ(Requests(), c.beforeTheEnd);
        // "Продолжить": the end command, not the store, and the question whether to calibrate again.
        EXPECT_EQ(run->Continue(), StepResult{StepResult::End::Done});
        Strings expected = c.beforeTheEnd;
        expected.push_back(kEnd);
        EXPECT_EQ(Requests(), expected);
        EXPECT_EQ(BoxTexts(), Strings{"Попытка юстировки закончилась неудачно; повторить юстировку?"});
    }
}

TEST_F(InputCalibrationOnEmulator, AStoreRefusedFourTimesAsksWhetherToCalibrateAgain) {
    // 000F*4 refuses the store four times, and the 0000 after it answers the end command.
    Plug({"0x000C/w1=0000", "0x000C/r0=8000,000000", "0x000C/r1=0142F6E979", "0x000C/w0=000F*4,0000"});
    ui.ui.answers = {Mb::IdYes};
    auto run = MakeRun(Characteristic);
    run->Continue();
    run->Continue();
    // Yes does not restart this run. It ends as cancelled and asks its caller for a new choice of
    // mode.
    EXPECT_EQ(run->Continue(), (StepResult{StepResult::End::Cancelled, StepResult::Then::NewChoice}));
    EXPECT_EQ(BoxTexts(), Strings{"Возникла ошибка при записи результатов юстировки в EEPROM.\nДля повтора юстировки "
                                  "нажмите кнопку Да"});
    // The last five entries are the same text, so it is their number that shows four attempts and
    // one end.
    EXPECT_EQ(Requests(), (Strings{Start("01"), kState, kTest, ReadOf(1), kStore, kStore, kStore, kStore, kEnd}));
}

// The module answers the store later than any other command; the longer time-out waits for it.
TEST_F(InputCalibrationOnEmulator, AStoreAnsweredLateArrivesWithinItsLongerTimeout) {
    Plug({"0x000C/w1=0000", "0x000C/r0=8000,000000", "0x000C/r1=0142F6E979", "0x000C/w0=0000"});
    auto run = MakeRun(Characteristic);
    run->Continue();
    run->Continue();
    // Saved before the store, which lengthens the time-out, so that the last check can show that
    // the old value is back.
    const std::uint16_t answerTimeout = device->m_port.m_answerTimeoutMs;
    // Set just before the store and limited to one answer, so the commands of the earlier steps
    // are not delayed.
    emulator->WriteControl("fault late\nlate-ms 330\nfault-count 1\n");
    EXPECT_EQ(run->Continue(), StepResult{});
    EXPECT_EQ(run->CurrentStep(), CalibrationRun::FinishStep);
    EXPECT_TRUE(ui.ui.boxes.empty()) << BoxTexts().front();
    // A single store entry shows that the run waited for the late answer and did not send the
    // command again.
    EXPECT_EQ(Requests(), (Strings{Start("01"), kState, kTest, ReadOf(1), kStore}));
    EXPECT_EQ(device->m_port.m_answerTimeoutMs, answerTimeout);
}

TEST_F(InputCalibrationOnEmulator, TheEndCommandOnEveryWayOut) {
    const struct {
        const char* what;
        // How many times Continue is pressed before Cancel.
        int presses;
        Strings before;
    } cases[] = {
        {"cancelled at once", 0, {}},
        {"after the start", 1, {Start("01"), kState}},
        {"after the test", 2, {Start("01"), kState, kTest, ReadOf(1)}},
        {"before the finish", 3, {Start("01"), kState, kTest, ReadOf(1), kStore}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Plug({"0x000C/w1=0000", "0x000C/r0=8000,000000", "0x000C/r1=0142F6E979", "0x000C/w0=0000"});
        {
            auto run = MakeRun(Characteristic);
            for (int i = 0; i < c.presses; ++i) run->Continue();
            EXPECT_EQ(run->Cancel(), StepResult{StepResult::End::Cancelled});
        }
        Strings expected = c.before;
        // One end command comes from Cancel and one from the destructor, which has run by now
        // because the block above has closed.
        expected.insert(expected.end(), {kEnd, kEnd});
        EXPECT_EQ(Requests(), expected);
    }

    // The device link went while the dialog was open: nothing goes after it.
    Plug({"0x000C/w1=0000", "0x000C/r0=8000", "0x000C/w0=0000"});
    auto run = MakeRun(Characteristic);
    run->Continue();
    // The link object remains but its device is gone, so the run's destructor must find this out
    // and send nothing.
    device.reset();
    // Counted after the device has gone and before the run is destroyed, so a difference could
    // come only from the destructor.
    const std::size_t before = Requests().size();
    run.reset();
    EXPECT_EQ(Requests().size(), before);
}

}  // namespace
