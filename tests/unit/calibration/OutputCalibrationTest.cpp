// The output modules' calibration without its dialog, against a device that keeps each point's value and
// attributes: which points are listed and in which order, the steps and their clamps, typed values that
// are refused, the write sequence that restores a point's attributes, the point marked not editable, and
// the end command.
#include "calibration/output/OutputCalibration.h"
#include "fakes/RecordingParameterLink.h"
#include "fakes/RecordingUserInterface.h"
#include "link/DeviceOperations.h"
#include "model/AppContext.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace OutputCalibration;
using Strings = std::vector<std::string>;

// Runs the calibration against a recording link whose device map holds the points. Each
// calibration keeps a pointer to the link and a callback that captures the fixture, so it must not
// outlive the test. The log has one text per command, in the order sent, which lets the tests
// compare whole sequences.
class OutputCalibrationTest : public testing::Test {
protected:
    // Starts from device type 1 with eight analog outputs. A test then blanks or retypes the
    // outputs it wants left out.
    void SetUp() override {
        AppContext::Instance().m_deviceType = 1;
        for (int n = 0; n < 8; ++n) {
            auto type = std::make_unique<Parameter>("POUt");
            type->m_indexed = 1;
            // The linear index becomes part of the address: the parameter with index 2 is read as
            // "POUt:2".
            type->m_linearIndex = n;
            type->m_value = "Токовый";
            // The raw pointer is taken before the move. Moving a unique_ptr hands over ownership
            // without moving the object, so the pointer stays good while the vector owns it.
            outputTypes[n] = type.get();
            owned.push_back(std::move(type));
        }
    }
    // AppContext is shared by the whole process, so the device type is put back for the tests that
    // follow.
    void TearDown() override { AppContext::Instance().m_deviceType = -1; }

    // The pause is injected as a callback that adds up the requested time. The tests run without
    // sleeping and can still check how long the calibration meant to wait.
    Calibration Make() {
        return Calibration(&link, outputTypes, [this](std::chrono::milliseconds ms) { waited += ms; });
    }
    // The point chosen with the device holding `value`, and the log emptied.
    Calibration Chosen(int point, const std::string& value, std::uint8_t edit = 1, std::uint8_t owner = 0) {
        // The device entry must exist before Select, which reads it. Its fields are the value, the
        // editable mark, the owner attribute and an empty last member. The log and the boxes are
        // emptied after Select, so a test sees just what its own call causes.
        link.device["CLB.K:" + std::to_string(point)] = {value, edit, owner, {}};
        Calibration work = Make();
        work.Select(point);
        link.log.clear();
        ui.ui.boxes.clear();
        return work;
    }
    // Makes a new calibration on each call, so a change to the output types between two calls
    // shows up in the list. The point's number follows its text, to check that sorting keeps the
    // two together.
    Strings Texts() {
        Strings texts;
        for (const Point& p : Make().Points()) texts.push_back(p.text + " " + std::to_string(p.number));
        return texts;
    }

    ScopedUserInterface ui;
    RecordingParameterLink link;
    std::vector<std::unique_ptr<Parameter>> owned;
    Calibration::OutputTypes outputTypes{};
    std::chrono::milliseconds waited{0};
};

TEST_F(OutputCalibrationTest, TheAnalogOutputsPointsSortedByText) {
    for (int n = 3; n < 8; ++n) outputTypes[n] = nullptr;
    outputTypes[1]->m_value = "Дискретный";
    EXPECT_EQ(Texts(), (Strings{"K20 выхода №1 1", "K20 выхода №3 5", "K4  выхода №1 0", "K4  выхода №3 4"}));

    // An output type not read yet is read while automatic reading is on, and a discrete one has no points.
    outputTypes[2]->m_value = Resources::String(kStringNoData);
    link.device["POUt:2"].value = "Дискретный";
    EXPECT_EQ(Texts(), (Strings{"K20 выхода №1 1", "K20 выхода №3 5", "K4  выхода №1 0", "K4  выхода №3 4"}));
    EXPECT_TRUE(link.log.empty());
    ui.ui.checks[kAutoReadMenuItem] = true;
    EXPECT_EQ(Texts(), (Strings{"K20 выхода №1 1", "K4  выхода №1 0"}));
    EXPECT_EQ(link.log, Strings{"r POUt:2"});

    // The older ZEF10's device type has six outputs.
    for (int n = 0; n < 8; ++n) {
        outputTypes[n] = owned[n].get();
        owned[n]->m_value = "Токовый";
    }
    EXPECT_EQ(Texts().size(), 16u);
    AppContext::Instance().m_deviceType = 2;
    EXPECT_EQ(Texts().size(), 12u);
}

// A step that would leave the range is dropped whole, not shortened to the limit: 4090 + 10 = 4100
// leaves 4090, and 1 - 2 = -1 leaves 1. Landing on a limit is allowed, as 4085 + 10 = 4095 and 2 -
// 2 = 0 show.
TEST_F(OutputCalibrationTest, StepsStayWithin0To4095) {
    const struct {
        const char* value;
        int delta;
        int result;
        bool written;
    } cases[] = {
        {"4090", 10, 4090, false}, {"4085", 10, 4095, true}, {"1", -2, 1, false},
        {"2", -2, 0, true},        {"0", 5, 5, true},        {"4095", 2, 4095, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " " + std::to_string(c.delta));
        Calibration work = Chosen(1, c.value);
        EXPECT_EQ(work.Step(c.delta), c.written);
        EXPECT_EQ(work.Value(), c.result);
        // A dropped step causes no traffic at all, not even the read of the attributes that comes
        // before a write.
        EXPECT_EQ(link.log.empty(), !c.written);
        if (c.written) { EXPECT_EQ(link.device["CLB.K:1"].value, std::to_string(c.result)); }
    }
}

// The whole text has to be a number: spaces around it are accepted, but "12a" is refused, not cut
// to 12, and an empty text is not taken as 0.
TEST_F(OutputCalibrationTest, ATypedValueOutside0To4095IsRefusedAndNothingWritten) {
    const struct {
        const char* typed;
        bool taken;
    } cases[] = {{"4095", true}, {" 17 ", true}, {"0", true}, {"4096", false}, {"-1", false}, {"12a", false}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Calibration work = Chosen(1, "100");
        EXPECT_EQ(work.Commit(c.typed), c.taken);
        EXPECT_EQ(link.log.empty(), !c.taken);
        EXPECT_EQ(ui.ui.boxes.size(), c.taken ? 0u : 1u);
        if (!c.taken) {
            // A refused value leaves the point at its old value, so a later write cannot carry the
            // bad one.
            EXPECT_EQ(work.Value(), 100);
            EXPECT_EQ(ui.ui.boxes[0].text,
                      "Значение точки юстировки - целое число от 0 до 4095; \"" + std::string(c.typed) +
                          "\" не записано в прибор.");
        }
    }
}

TEST_F(OutputCalibrationTest, ShowingAPointWritesNothingAndTheNextWritesThePreviousWithItsAttributes) {
    link.device["CLB.K:1"] = {"100", 1, 1, {}};
    link.device["CLB.K:4"] = {"3900", 1, 0, {}};
    Calibration work = Make();
    work.Select(1);
    // There is no previous point yet, so nothing is written back. The point is read together with
    // its attributes, then its number goes to CLB.I, which drives it.
    EXPECT_EQ(link.log, (Strings{"r CLB.K:1 a1", "w CLB.I =1"}));
    EXPECT_EQ(work.Value(), 100);

    link.log.clear();
    work.Select(4);
    // Leaving point 1 comes first: its attributes are read, its value is written, and a second
    // write carries the attributes just read (editable 1, owner 1). Point 4 is read and driven
    // after that. Swapping the two halves would drive the new point before the old one is
    // finished.
    EXPECT_EQ(link.log, (Strings{
                            "r CLB.K:1 a1",
                            "w CLB.K:1 =100",
                            "w CLB.K:1 a1 e1 o1 =100",
                            "r CLB.K:4 a1",
                            "w CLB.I =4",
                        }));
    EXPECT_EQ(work.Value(), 3900);
    EXPECT_EQ(work.CurrentPoint(), 4);
    EXPECT_TRUE(ui.ui.boxes.empty());
}

TEST_F(OutputCalibrationTest, APointMarkedNotEditableIsAskedForAndItsMarkComesBackAfterEachWrite) {
    Calibration work = Make();
    // Editable 0 and owner 1: the mark that raises the question, with an owner value that has to
    // survive each write.
    link.device["CLB.K:2"] = {"50", 0, 1, {}};
    work.Select(2);
    ASSERT_EQ(ui.ui.boxes.size(), 1u);
    EXPECT_EQ(ui.ui.boxes[0].text,
              "Предупреждение:\nУ параметра CLB.K:2 установлен атрибут 'Нередактируемый'.\n\nПродолжить юстировку?");
    EXPECT_EQ(ui.ui.boxes[0].style, Mb::YesNo | Mb::IconQuestion);
    // With the question accepted, the point is made editable before it is driven; the value 50 and
    // the owner go along unchanged.
    EXPECT_EQ(link.log, (Strings{"r CLB.K:2 a1", "w CLB.K:2 a1 e1 o1 =50", "w CLB.I =2"}));

    link.log.clear();
    EXPECT_TRUE(work.Step(5));
    // The value write, 50 + 5 = 55, sits between two attribute writes: the first lifts the mark
    // (e1), the last sets it again (e0) with the new value. The owner stays 1 throughout.
    EXPECT_EQ(link.log, (Strings{
                            "r CLB.K:2 a1",
                            "w CLB.K:2 a1 e1 o1 =50",
                            "w CLB.K:2 =55",
                            "w CLB.K:2 a1 e0 o1 =55",
                        }));

    // No: the calibration ends there, and the point is neither made editable nor driven.
    link.log.clear();
    ui.ui.answers = {Mb::IdNo};
    link.device["CLB.K:3"] = {"70", 0, 0, {}};
    EXPECT_EQ(work.Select(3), Calibration::Selected::Closed);
    // The end command goes out as a read of CLB.A, and it has to be the last thing sent.
    EXPECT_EQ(link.log.back(), "r CLB.A");
    EXPECT_EQ(std::count(link.log.begin(), link.log.end(), "w CLB.I =3"), 0);
    // The total for the whole test: selecting point 2 and stepping it added no pause, so the 500
    // ms belong to the closing.
    EXPECT_EQ(waited, std::chrono::milliseconds(500));
}

TEST_F(OutputCalibrationTest, FailedCommandsAreTold) {
    const struct {
        const char* failing;
        std::string box;
    } cases[] = {
        {"r CLB.K:1", "Комманда чтения CLB.K вернула ошибку:\nнет связи"},
        {"w CLB.I", "Комманда CLB.I вернула ошибку:\nнет связи"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failing);
        ui.ui.boxes.clear();
        link.failing = {{c.failing, "нет связи"}};
        link.device["CLB.K:1"] = {"100", 1, 0, {}};
        Calibration work = Make();
        work.Select(1);
        ASSERT_EQ(ui.ui.boxes.size(), 1u);
        EXPECT_EQ(ui.ui.boxes[0].text, c.box);
    }
    // A read that failed leaves no value.
    link.failing = {{"r CLB.K:1", "нет связи"}};
    Calibration work = Make();
    work.Select(1);
    EXPECT_FALSE(work.HasValue());
    work.Commit("100");

    link.failing = {{"w CLB.K:1", "нет связи"}, {"r CLB.A", "нет ответа"}};
    ui.ui.boxes.clear();
    EXPECT_FALSE(work.Finish());
    ASSERT_EQ(ui.ui.boxes.size(), 2u);
    EXPECT_EQ(ui.ui.boxes[0].text, "Комманда записи CLB.K вернула ошибку:\nнет связи");
    EXPECT_EQ(ui.ui.boxes[1].text, "Комманда CLB.A вернула ошибку:\nнет ответа");
}

// A point whose read failed has no value and no attributes of its own: none is taken from the point
// before it, nothing is written for it until the engineer types a value, and then only as far as the
// device tells the attributes again.
TEST_F(OutputCalibrationTest, APointWhoseReadFailedKeepsNothingOfThePointBefore) {
    const struct {
        const char* what;
        bool readsAgain;          // the read before the typed value's write succeeds
        Strings afterTyping;
    } cases[] = {
        {"the device still silent", false, {"r CLB.K:3 a1", "w CLB.K:3 =77"}},
        {"the device answers again", true,
         {"r CLB.K:3 a1", "w CLB.K:3 =77", "w CLB.K:3 a1 e1 o0 =77"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        link = RecordingParameterLink();
        ui.ui.boxes.clear();
        link.device["CLB.K:2"] = {"50", 0, 1, {}};
        link.device["CLB.K:3"] = {"60", 1, 0, {}};
        Calibration work = Make();
        work.Select(2);  // not editable: asked, and made editable
        ASSERT_EQ(ui.ui.boxes.size(), 1u);
        link.failing = {{"r CLB.K:3", "нет связи"}};
        link.log.clear();
        ui.ui.boxes.clear();
        EXPECT_EQ(work.Select(3), Calibration::Selected::Shown);
        // Point 2 written back as it was; point 3 neither asked about nor given point 2's attributes.
        EXPECT_EQ(link.log, (Strings{"r CLB.K:2 a1", "w CLB.K:2 a1 e1 o1 =50", "w CLB.K:2 =50",
                                     "w CLB.K:2 a1 e0 o1 =50", "r CLB.K:3 a1", "w CLB.I =3"}));
        ASSERT_EQ(ui.ui.boxes.size(), 1u);
        EXPECT_EQ(ui.ui.boxes[0].text, "Комманда чтения CLB.K вернула ошибку:\nнет связи");
        EXPECT_FALSE(work.HasValue());
        // No value to step from.
        link.log.clear();
        EXPECT_FALSE(work.Step(2));
        EXPECT_TRUE(link.log.empty());

        if (c.readsAgain) link.failing.clear();
        EXPECT_TRUE(work.Commit("77"));
        EXPECT_EQ(link.log, c.afterTyping);
        EXPECT_EQ(link.device["CLB.K:3"].value, "77");
        EXPECT_EQ(link.device["CLB.K:3"].edit, 1);
    }
}

TEST_F(OutputCalibrationTest, FinishingWritesTheCurrentPointThenEnds) {
    // With no point selected, finishing succeeds without a single command.
    EXPECT_TRUE(Make().Finish());
    EXPECT_TRUE(link.log.empty()) << "no point driven, nothing to end";

    Calibration work = Chosen(6, "2000");
    EXPECT_TRUE(work.Finish());
    // Chosen leaves the owner at 0, hence o0 in the restoring write. The end command comes after
    // the point is fully written.
    EXPECT_EQ(link.log, (Strings{"r CLB.K:6 a1", "w CLB.K:6 =2000", "w CLB.K:6 a1 e1 o0 =2000", "r CLB.A"}));
    EXPECT_EQ(waited, std::chrono::milliseconds(500));
}

}  // namespace
