// The tare weight without its dialog, on a strain-gauge module's trees: which instance each channel
// addresses, how the weight reads, that it is read on a copy of the polled value, and a tare write or an
// initialisation that failed.
#include "calibration/tare/TareWeight.h"
#include "fakes/RecordingParameterLink.h"
#include "fakes/RecordingUserInterface.h"
#include "fakes/TareDocument.h"

#include <gtest/gtest.h>

namespace {

using Strings = std::vector<std::string>;

// The answer bytes for 12.34567, which the tests expect to read as "12.346", rounded to three
// decimals.
const std::vector<std::uint8_t> k12_34567{0x41, 0x45, 0x87, 0xDD};

// Each test gets a fresh fixture, but the cases looped over inside one test share it, so they
// clear whatever the previous case left behind.
class TareWeightTest : public testing::Test {
protected:
    // A fatal failure here keeps the test body from running on a tree that did not load.
    void SetUp() override { ASSERT_TRUE(document.Loaded()); }

    ScopedUserInterface ui;
    TareDocument document{ZEF_CALIBRATION_FIXTURES "/tare-weight.tree"};
    RecordingParameterLink link;
};

// Without the four-channel flag the weight and the tare go by their bare names even for channel 2,
// and p.wgh takes instance 0; with the flag all three carry the channel as their instance.
TEST_F(TareWeightTest, EachChannelAddressesItsOwnInstances) {
    const struct {
        bool four;
        int channel;
        Strings log;
    } cases[] = {
        {false, 2, {"r Rd.fF", "w U.Wgh =", "r p.wgh:0"}},
        {true, 2, {"r Rd.fF:2", "w U.Wgh:2 =", "r p.wgh:2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.four);
        link.log.clear();
        link.device[c.four ? "Rd.fF:2" : "Rd.fF"].answer = k12_34567;
        TareWeight tare(document, link, c.four);
        EXPECT_EQ(tare.ReadWeight(c.channel), "12.346");
        EXPECT_TRUE(tare.TakeTare(c.channel));
        EXPECT_EQ(link.log, c.log);
    }
    // The count runs on over both cases: one INIT for each successful TakeTare.
    EXPECT_EQ(document.initCommands, 2);
    EXPECT_TRUE(ui.ui.boxes.empty());
}

// Three outcomes stay distinct: an empty text blanks the field, a failed read gives a message, and
// nullopt leaves the field as it was.
TEST_F(TareWeightTest, TheWeightAsTheFieldShowsIt) {
    TareWeight tare(document, link, true);
    link.device["Rd.fF:1"].answer = {0xFF, 0xFF, 0xFF, 0xFF};
    link.failing = {{"r Rd.fF:2", "Таймаут при передаче данных (нет связи)"}};
    EXPECT_EQ(tare.ReadWeight(1), "") << "an answer that is no number";
    EXPECT_EQ(tare.ReadWeight(2), "Нет данных");
    EXPECT_EQ(tare.ReadWeight(4), std::nullopt) << "no such polled value: the field stays";
}

// The polling thread reads the tree's polled value on copies of its own; the dialog must not exchange the
// tree's parameter under it.
TEST_F(TareWeightTest, TheWeightIsReadOnACopyOfThePolledValue) {
    Parameter* polled = document.ScannersTree()->FindParameter("Rd.fF", 3);
    ASSERT_NE(polled, nullptr);
    const std::string before = polled->m_value;
    link.device["Rd.fF:3"].answer = k12_34567;
    TareWeight tare(document, link, true);
    EXPECT_EQ(tare.ReadWeight(3), "12.346");
    // Must be fatal, since the next line indexes the first entry.
    ASSERT_EQ(link.handed.size(), 1u);
    EXPECT_NE(link.handed[0], polled);
    EXPECT_EQ(polled->m_value, before);
}

// TakeTare returns whether the dialog may close. A failed write ends the sequence at once: no
// INIT, no read of p.wgh, result false. A failed INIT comes after the tare was written, so the
// result is still true and the error only goes to a box.
TEST_F(TareWeightTest, AFailedTareWriteKeepsTheDialogAndAFailedInitIsTold) {
    const struct {
        const char* what;
        bool writeFails;
        std::string initError;
        bool closes;
        Strings log;
        Strings boxes;
    } cases[] = {
        {"the write failed", true, "", false, {"w U.Wgh:1 ="}, {"Не удалось записать вес тары!"}},
        {"INIT failed", false, "нет связи", true, {"w U.Wgh:1 =", "r p.wgh:1"},
         {"Комманда INIT вернула ошибку:\nнет связи"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        link.log.clear();
        ui.ui.boxes.clear();
        document.initCommands = 0;
        document.initError = c.initError;
        link.failing.clear();
        // The key is the direction and the parameter name, so only the write of channel 1 fails.
        if (c.writeFails) link.failing["w U.Wgh:1"] = "отказ";
        TareWeight tare(document, link, true);
        EXPECT_EQ(tare.TakeTare(1), c.closes);
        EXPECT_EQ(link.log, c.log);
        EXPECT_EQ(document.initCommands, c.writeFails ? 0 : 1);
        Strings boxes;
        for (const auto& box : ui.ui.boxes) boxes.push_back(box.text);
        // Comparing the whole list also proves that no second box appeared.
        EXPECT_EQ(boxes, c.boxes);
    }
}

}  // namespace
