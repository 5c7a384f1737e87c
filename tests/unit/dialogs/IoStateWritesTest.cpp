/*
 * Runs a counter reset, the write of an edited output and the switching of all outputs against a
 * scripted link, then compares what was sent, what the parameter holds and which message boxes
 * appeared. A write hands back an outcome, and Tell turns a failed outcome into a box. Where a
 * test runs several cases, each gets its own link and user interface, so calls and boxes never
 * carry over from one case to the next.
 */
#include "FakeIoState.h"

#include "fakes/RecordingUserInterface.h"

#include "app/dialogs/IoStateWrites.h"

#include <gtest/gtest.h>

#include <memory>

using namespace IoStateFakes;

namespace {

constexpr const char* kTimeout = "Таймаут при передаче данных (нет связи)";

// The index tells instances apart in the link's log, as in "write r.oe:0=1", while the comment
// text counts from one: index 0 gives "Выход 1", which the refusal message quotes.
std::unique_ptr<Parameter> Output(int index, const std::string& value, const std::string& type = "int") {
    auto p = std::make_unique<Parameter>("r.oe");
    p->m_linearIndex = index;
    p->m_type = type;
    p->m_value = value;
    p->m_comment = "Выход " + std::to_string(index + 1);
    return p;
}

}  // namespace

TEST(IoStateWrites, ACounterResetWritesZeroAndTellsAFailure) {
    ScopedUserInterface scoped;
    ScriptedLink link;
    auto counter = Output(2, "17");
    counter->m_name = "rEAd";
    // Set beforehand so that the later check for 0 shows the reset clearing the edit mark; it is
    // set again before the failing reset for the same reason.
    counter->m_changed = 1;
    IoState::WriteOutcome outcome = IoState::ResetCounter(link, *counter);
    EXPECT_TRUE(outcome.written);
    EXPECT_EQ(link.Calls(), (std::vector<std::string>{"write rEAd:2=0"}));
    EXPECT_EQ(counter->m_changed, 0);
    IoState::Tell(outcome);
    EXPECT_TRUE(scoped.ui.boxes.empty());

    link.Fails(*counter, kTimeout);
    counter->m_changed = 1;
    outcome = IoState::ResetCounter(link, *counter);
    EXPECT_FALSE(outcome.written);
    EXPECT_EQ(counter->m_changed, 0);
    EXPECT_TRUE(scoped.ui.boxes.empty());  // told where the dialog is, not where the write was made
    IoState::Tell(outcome);
    ASSERT_EQ(scoped.ui.boxes.size(), 1u);
    EXPECT_EQ(scoped.ui.boxes[0].text, kTimeout);
    EXPECT_EQ(scoped.ui.boxes[0].caption, "Ошибка параметра \"rEAd\"");
    EXPECT_EQ(scoped.ui.boxes[0].style, Mb::IconWarning);
}

TEST(IoStateWrites, AnEditedOutputIsCheckedThenWritten) {
    struct Case {
        const char* typed;
        const char* failure;      // the link's error text, or null
        const char* modelText;    // the model's own failure text, or ""
        bool written;
        const char* value;        // the parameter's value afterwards
        std::string call;         // "" when nothing is sent
        std::string box;          // "" when none
    };
    // Refused text ("abc", or "5" outside 0 to 1) never reaches the link and leaves the value at
    // "0". Once a write is tried and fails, the model's own text, if there is one, takes the place
    // of the link's.
    const Case cases[] = {
        {"1", nullptr, "", true, "1", "write r.oe:0=1", ""},
        {"abc", nullptr, "", false, "0", "",
         "Параметру 'r.oe' (Выход 1)\nне может быть присвоено значение 'abc'.\n "},
        {"5", nullptr, "", false, "0", "", "Параметру 'r.oe' (Выход 1)\nне может быть присвоено значение '5'.\n "},
        // A failed write keeps the value that was tried.
        {"1", kTimeout, "", false, "1", "write r.oe:0=1", kTimeout},
        {"1", kTimeout, "Не удалось записать параметр!", false, "1", "write r.oe:0=1", "Не удалось записать параметр!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ScopedUserInterface scoped;
        ScriptedLink link;
        auto output = Output(0, "0");
        output->m_min = 0;
        output->m_max = 1;
        if (c.failure) link.Fails(*output, c.failure);
        output->m_changed = 1;  // being edited
        const auto edited = IoState::WriteEditedValue(link, *output, c.typed, c.modelText);
        IoState::Tell(edited);
        EXPECT_EQ(edited.written, c.written);
        EXPECT_EQ(output->m_value, c.value);
        if (c.written) {
            EXPECT_EQ(edited.shown, c.value);
        }
        EXPECT_EQ(link.Calls(), c.call.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.call});
        if (c.box.empty()) {
            EXPECT_TRUE(scoped.ui.boxes.empty());
        } else {
            ASSERT_EQ(scoped.ui.boxes.size(), 1u);
            EXPECT_EQ(scoped.ui.boxes[0].text, c.box);
            EXPECT_EQ(scoped.ui.boxes[0].caption, "Ошибка параметра \"r.oe\"");
        }
        // The mark must go in the refused and failed cases too: the poller does not read a row
        // whose parameter is still marked as edited, so a leftover mark would keep its value from
        // being refreshed.
        EXPECT_EQ(output->m_changed, 0);
    }
}

TEST(IoStateWrites, ToggleAllSwitchesEveryOutputTheSameWay) {
    struct Case {
        std::vector<std::string> before;
        std::string after;
    };
    // One output that is off is enough to switch all of them on; only when none is off do they all
    // go to 0. "0.5" counts as on, so {"0.5", "1"} gives "0".
    const Case cases[] = {
        {{"1", "0", "1"}, "1"},
        {{"1", "1", "1"}, "0"},
        {{"0.5", "1"}, "0"},
        {{"Нет данных", "1"}, "1"},  // a value never read counts as off
        {{"0", "0"}, "1"},
    };
    for (const Case& c : cases) {
        ScopedUserInterface scoped;
        ScriptedLink link;
        std::vector<std::unique_ptr<Parameter>> outputs;
        std::vector<Parameter*> rows;
        std::vector<std::string> expected;
        for (std::size_t i = 0; i < c.before.size(); ++i) {
            outputs.push_back(Output(static_cast<int>(i), c.before[i]));
            rows.push_back(outputs.back().get());
            // A write is expected for each row, even one already at the target: {"1", "0", "1"}
            // sends three writes of 1.
            expected.push_back("write r.oe:" + std::to_string(i) + "=" + c.after);
        }
        const auto outcome = IoState::ToggleAllOutputs(link, rows);
        EXPECT_TRUE(outcome.written);
        EXPECT_TRUE(outcome.message.empty());
        EXPECT_EQ(link.Calls(), expected);
    }
}

TEST(IoStateWrites, ToggleAllTellsItsFirstFailedWriteOnceAllWereTried) {
    ScopedUserInterface scoped;
    ScriptedLink link;
    std::vector<std::unique_ptr<Parameter>> outputs;
    std::vector<Parameter*> rows;
    for (int i = 0; i < 4; ++i) {
        // All four start on, so the common target is 0.
        outputs.push_back(Output(i, "1"));
        outputs.back()->m_name = "out" + std::to_string(i);
        rows.push_back(outputs.back().get());
    }
    link.Fails(*outputs[1], kTimeout);
    // A different text from the first failure, so the single box shows which of the two was kept;
    // the write to out3 shows that the round goes on after both.
    link.Fails(*outputs[2], "Не могу раскодировать ответ");
    IoState::Tell(IoState::ToggleAllOutputs(link, rows));
    EXPECT_EQ(link.Calls(), (std::vector<std::string>{"write out0:0=0", "write out1:1=0", "write out2:2=0",
                                                      "write out3:3=0"}));
    ASSERT_EQ(scoped.ui.boxes.size(), 1u);
    EXPECT_EQ(scoped.ui.boxes[0].text, kTimeout);
    EXPECT_EQ(scoped.ui.boxes[0].caption, "Ошибка параметра \"out1\"");
    EXPECT_EQ(scoped.ui.boxes[0].style, Mb::IconWarning);
}
