// The wizards' commands and polls on a real line: a real device link on a pseudo-terminal and a libmodbus
// slave playing the module. What a wizard makes by name must go out as the device takes it (a float as two
// registers, a status or mode word as one) and come back decoded, or nothing reaches the device while the
// wizard goes on as if it had.
#include "ModuleOnLine.h"
#include "calibration/meter/MeterCalibration.h"
#include "calibration/ph/PhCalibration.h"
#include "calibration/wizard/PollingReader.h"
#include "devices/modules/InputModules.h"
#include "devices/modules/MeterModels.h"
#include "fakes/RecordingUserInterface.h"
#include "model/AppContext.h"
#include "model/SettingsStore.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace {

using Request = ModuleSlave::Request;
using Words = std::vector<std::uint16_t>;

std::unique_ptr<DeviceModelHooks> PhModule(DocumentAccess* d) { return std::make_unique<BaseDevice::CQVI09>(d); }

// The defaults serve the pH wizard; the meter test reuses the fixture for its line and brings its
// own models. SetUp ends a test at once if the line did not come up.
class OnLine : public testing::Test {
protected:
    explicit OnLine(const char* fixture = "ph.tree", ModuleOnLine::Make make = PhModule) : module(fixture, std::move(make)) {}
    void SetUp() override {
        AppContext::Instance().SetSettings(&settings);
        ASSERT_TRUE(module.Ready());
    }
    // The context holds the address of a member, so it must let go of it before the fixture is
    // destroyed.
    void TearDown() override { AppContext::Instance().SetSettings(nullptr); }
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const auto& b : ui.ui.boxes) texts.push_back(b.text);
        return texts;
    }

    // Destruction runs in reverse order: the module goes first, while the settings and the user
    // interface still exist.
    ScopedUserInterface ui;
    MemorySettingsStore settings;
    ModuleOnLine module;
};

using PhWizardOnLine = OnLine;

// Each case builds a new wizard object, sets its mode directly and writes one typed value. Mode 0,
// step 1 with "4.01" must give exactly one Modbus request: function 16 (write several registers),
// address 0, two registers holding 4.01f.
TEST_F(PhWizardOnLine, BufferValuesReachTheDeviceAsFloatsOfTwoRegisters) {
    struct Case {
        int mode;
        int step;
        const char* typed;
        float value;
    } cases[] = {
        {0, 1, "4.01", 4.01f},  {1, 1, "4.01", 4.01f},  {1, 2, "9.18", 9.18f},
        {2, 1, "250", 250.0f},  {3, 1, "-120.5", -120.5f}, {3, 2, "475", 475.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", step " << c.step);
        module.slave.ClearRequests();
        CalibrationPH::PhCalibration ph(module.Dev(), &module.Doc());
        ph.m_mode = c.mode;
        ph.WriteBuffer(c.step, c.typed);
        EXPECT_EQ(module.slave.Requests(), (std::vector<Request>{{16, 0, 2, ModuleSlave::FloatRegisters(c.value)}}));
        // The streamed text is evaluated only when the expectation fails, that is when there is at
        // least one box, so front() has an element to return.
        EXPECT_TRUE(ui.ui.boxes.empty()) << BoxTexts().front();
    }
}

TEST_F(PhWizardOnLine, TheSlopeIsReadBackAsAFloat) {
    struct Case {
        float slope;
        std::string box;
    } cases[] = {
        {1.02f, "Числовое значение отклонения крутизны водородной характеристики: 1.02"},
        {0.90f, "Числовое значение отклонения крутизны водородной характеристики: 0.90.\n\nПараметры электродной пары "
                "выходят за допустимые пределы. Рекомендуется заменить электроды."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slope);
        ui.ui.boxes.clear();
        module.slave.ClearRequests();
        // The status word and the slope are both read from address 0; the two answers are told
        // apart by the number of registers asked for, one or two.
        module.slave.AnswerReads(0, 1, {{0}});
        module.slave.AnswerReads(0, 2, {ModuleSlave::FloatRegisters(c.slope)});
        CalibrationPH::PhCalibration ph(module.Dev(), &module.Doc());
        EXPECT_EQ(ph.Save(), CalibrationPH::PhCalibration::Store::Done);
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.box});
        // The store, the status word, the slope, then the electrode pair again.
        const auto requests = module.slave.Requests();
        ASSERT_GE(requests.size(), 3u);
        EXPECT_EQ(requests[1], (Request{3, 0, 1, {}}));
        EXPECT_EQ(requests[2], (Request{3, 0, 2, {}}));
    }
}

using MeterWizardOnLine = OnLine;

// For the QVM-01 the mode code 256 goes out as one register by function 6; the poll then reads one
// register by function 3 and gets 0x02, which Judge must take as step 1 done. The QVI-10 and
// QVM-03 use 16 and 0x08 instead.
TEST_F(MeterWizardOnLine, EachMetersModeWordIsPolledAsOneRegister) {
    BaseDevice::CQVM01 qvm01;
    BaseDevice::CQVM02 qvm02;
    BaseDevice::CQVI10 qvi10;
    BaseDevice::CQVM03 qvm03;
    struct Case {
        const char* what;
        BaseDevice::CDeviceQVM& model;
        std::uint16_t code;       // the mode code
        std::uint16_t firstDone;  // the mode word of the first step done
    } cases[] = {{"QVM-01", qvm01, 256, 0x02}, {"QVM-02", qvm02, 256, 0x02}, {"QVI-10", qvi10, 16, 0x08},
                 {"QVM-03", qvm03, 16, 0x08}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        module.slave.ClearRequests();
        CalibrationQVM::MeterCalibration meter(module.Dev(), c.model);
        ASSERT_EQ(meter.WriteModeCode(), std::nullopt);
        // The meter reports the first step done.
        module.slave.AnswerReads(0, 1, {{c.firstDone}});
        // The polling thread reaches these three through references, so they are declared before
        // the reader and outlive it.
        std::mutex lock;
        std::condition_variable came;
        std::vector<Wizard::Reading> readings;
        Wizard::PollingReader poll(module.Dev(), [&](Wizard::Reading r) {
            std::lock_guard hold(lock);
            readings.push_back(std::move(r));
            came.notify_all();
        });
        poll.AddReading({0, &meter.ModeParameter()});
        poll.Start();
        {
            // The block gives the lock back before Stop is called: Stop waits for the polling
            // thread, which may itself be waiting for this lock in the callback.
            std::unique_lock hold(lock);
            ASSERT_TRUE(came.wait_for(hold, std::chrono::seconds(5), [&] { return !readings.empty(); }));
        }
        poll.Stop();
        EXPECT_EQ(readings.front().result, 0) << readings.front().errorText;
        EXPECT_EQ(meter.Judge(readings.front(), 1), CalibrationQVM::MeterCalibration::Answer::StepDone);
        const auto requests = module.slave.Requests();
        // The poll may have gone round several times before it was stopped, so only the first two
        // requests are fixed.
        ASSERT_GE(requests.size(), 2u);
        EXPECT_EQ(requests[0], (Request{6, 0, 1, {c.code}}));
        EXPECT_EQ(requests[1], (Request{3, 0, 1, {}}));
    }
}

}  // namespace
