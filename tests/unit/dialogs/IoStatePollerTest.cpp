#include "FakeIoState.h"

#include "app/dialogs/IndicatorField.h"
#include "app/dialogs/IndicatorLayout.h"
#include "app/dialogs/IoStatePoller.h"
#include "app/dialogs/IoStateWrites.h"
#include "link/Device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using IoState::IoStatePoller;
using IoState::PolledRow;
using IoState::Side;
using namespace IoStateFakes;

namespace {

using Events = std::vector<std::string>;

// A module with three input counters and two outputs, all read as they are scripted.
class Poller : public ::testing::Test {
protected:
    // Parameters of one side share a name, so the index in the logged call is what tells the rows
    // apart. The scripted values all differ, and none equals the starting "0", so an event shows
    // which row was read.
    Poller() {
        for (int i = 0; i < 3; ++i) inputs.push_back(Instance("rEAd", i));
        for (int i = 0; i < 2; ++i) outputs.push_back(Instance("r.oe", i));
        link.ReadGives(*inputs[0], "5");
        link.ReadGives(*inputs[1], "6");
        link.ReadGives(*inputs[2], "7");
        link.ReadGives(*outputs[0], "1");
        link.ReadGives(*outputs[1], "0.5");
    }

    static std::unique_ptr<Parameter> Instance(const char* name, int index) {
        auto p = std::make_unique<Parameter>(name);
        p->m_linearIndex = index;
        p->m_value = "0";
        return p;
    }
    // The rows hold plain pointers. The vectors of the fixture keep ownership, so they must
    // outlive the poller that is given these rows.
    static std::vector<PolledRow> Rows(const std::vector<std::unique_ptr<Parameter>>& parameters) {
        std::vector<PolledRow> rows;
        for (std::size_t i = 0; i < parameters.size(); ++i) rows.push_back({static_cast<int>(i), parameters[i].get()});
        return rows;
    }
    IoStatePoller& Make(std::vector<PolledRow> in, std::vector<PolledRow> out) {
        // Both sizes are taken before the rows are moved into the poller below; after the move the
        // vectors could no longer tell them. The fields come first because the poller is given
        // references to them.
        inputField = std::make_unique<IoState::IndicatorField>(Side::Inputs, static_cast<int>(in.size()), observer);
        outputField = std::make_unique<IoState::IndicatorField>(Side::Outputs, static_cast<int>(out.size()), observer);
        poller = std::make_unique<IoStatePoller>(link, std::move(in), std::move(out), *inputField, *outputField,
                                                 observer, 5);
        return *poller;
    }
    IoStatePoller& Make() { return Make(Rows(inputs), Rows(outputs)); }

    // Members are destroyed in reverse order: the poller goes first, then the fields, the model,
    // the observer and the link, and the parameters last. Moving the poller up would leave it
    // holding references to objects already gone.
    std::vector<std::unique_ptr<Parameter>> inputs, outputs;
    ScriptedLink link;
    RecordingObserver observer;
    FakeModel model{true, true};
    // Makes the fixture's model the current one. A test that needs other sides sets a second
    // ScopedModel over it for its own scope.
    ScopedModel current{&model};
    std::unique_ptr<IoState::IndicatorField> inputField, outputField;
    std::unique_ptr<IoStatePoller> poller;
};

}  // namespace

TEST_F(Poller, SidesTakeTurnsAndEachRowItsTurnWithinItsSide) {
    IoStatePoller& p = Make();
    struct Tick {
        Side side;
        Events shown;
        std::string call;
    };
    // The sides colour their rows differently: an input turn ends by turning the next row green,
    // while an output turn marks its own row before the read. With three inputs and two outputs,
    // the outputs are back at row 0 in the sixth tick and the inputs in the seventh.
    const Tick ticks[] = {
        {Side::Inputs, {"in 0 = 5", "in 0 black", "in 1 green"}, "read rEAd:0"},
        // The output read last is black again before the next one turns green; its cell takes the value.
        {Side::Outputs, {"out 0 green", "out 0 = 1", "out indicator 0"}, "read r.oe:0"},
        {Side::Inputs, {"in 1 = 6", "in 1 black", "in 2 green"}, "read rEAd:1"},
        {Side::Outputs, {"out 0 black", "out 1 green", "out 1 = 0.5", "out indicator 1"}, "read r.oe:1"},
        {Side::Inputs, {"in 2 = 7", "in 2 black", "in 0 green"}, "read rEAd:2"},
        // Back at the first output: its value has not changed, so its cell is not painted again.
        {Side::Outputs, {"out 1 black", "out 0 green", "out 0 = 1"}, "read r.oe:0"},
        {Side::Inputs, {"in 0 = 5", "in 0 black", "in 1 green"}, "read rEAd:0"},
    };
    std::size_t calls = 0;
    for (const Tick& t : ticks) {
        SCOPED_TRACE(t.call);
        // Turn names the side that the coming Tick will serve, so it is asked before the tick.
        ASSERT_EQ(p.Turn(), t.side);
        p.Tick();
        // Take hands over the events and empties the record, so each tick is compared with its own
        // events alone. The link's calls pile up instead, hence the running count.
        EXPECT_EQ(observer.Take(), t.shown);
        const auto made = link.Calls();
        // One tick makes exactly one exchange. The ASSERT also guards back() against an empty
        // list.
        ASSERT_EQ(made.size(), calls + 1);
        EXPECT_EQ(made.back(), t.call);  // and with the exchange lock held
        calls = made.size();
    }
    EXPECT_EQ(outputField->IndicatorText(0), "1");
    EXPECT_EQ(outputField->IndicatorText(1), "0.5");
    // Every input turn ends with the model's indicator refresh, under the exchange lock too.
    EXPECT_EQ(model.refreshes, Events(4, "refresh"));
    EXPECT_EQ(model.refreshedCount, 3);
}

TEST_F(Poller, ARowBeingEditedIsNeitherReadNorMovedOn) {
    IoStatePoller& p = Make();
    // A nonzero m_changed marks a value under edit; a read would put the value from the line over
    // it.
    inputs[0]->m_changed = 1;
    outputs[0]->m_changed = 1;
    p.Tick();
    // The edited input keeps its cell; its row goes black, but the next row is not marked as next.
    EXPECT_EQ(observer.Take(), (Events{"in 0 black"}));
    EXPECT_EQ(model.refreshes.size(), 1u);
    // The output side is quieter than the input side: an edited output changes no colour at all,
    // where the edited input still went black and the model was refreshed.
    p.Tick();
    EXPECT_EQ(observer.Take(), Events{});
    EXPECT_TRUE(link.Calls().empty());
    EXPECT_EQ(outputField->IndicatorText(0), "");

    // The next turns go on with the following rows.
    p.Tick();
    EXPECT_EQ(observer.Take(), (Events{"in 1 = 6", "in 1 black", "in 2 green"}));
    // Output 0 is turned black although it never became green, as the row before the current one
    // is blackened without regard to what happened in its turn.
    p.Tick();
    EXPECT_EQ(observer.Take(), (Events{"out 0 black", "out 1 green", "out 1 = 0.5", "out indicator 1"}));
    EXPECT_EQ(link.Calls(), (Events{"read rEAd:1", "read r.oe:1"}));
}

TEST_F(Poller, AFailedReadShowsItsReasonAndEmptiesTheOutputsCell) {
    IoStatePoller& p = Make();
    link.Fails(*inputs[0], "Таймаут при передаче данных (нет связи)");
    link.Fails(*outputs[0], "Таймаут при передаче данных (нет связи)");
    // Gives the cell a text to lose. Starting from an empty cell, the check below would pass even
    // if a failed read left it alone, and there would be no change to repaint.
    outputField->SetIndicatorText(0, "1");
    p.Tick();
    EXPECT_EQ(observer.Take()[0], "in 0 = Таймаут при передаче данных (нет связи)");
    p.Tick();
    EXPECT_EQ(observer.Take(), (Events{"out 0 green", "out 0 = Таймаут при передаче данных (нет связи)",
                                       "out indicator 0"}));
    EXPECT_EQ(outputField->IndicatorText(0), "");
    EXPECT_EQ(outputs[0]->m_value, "0");  // the value read before stays
}

TEST_F(Poller, SidesWithoutRowsOrWithoutTheModelsLeaveAreReadNowhere) {
    struct Case {
        const char* what;
        bool modelInputs, modelOutputs;
        bool inputRows, outputRows;
        bool currentModel;
    };
    const Case cases[] = {
        {"no rows on either side", true, true, false, false, true},
        {"the model has neither side", false, false, true, true, true},
        {"no current model", true, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeModel sides(c.modelInputs, c.modelOutputs);
        // Replaces the fixture's model for this case; the null pointer stands for no current
        // model.
        ScopedModel scoped(c.currentModel ? &sides : nullptr);
        ScriptedLink silent;
        RecordingObserver seen;
        IoState::IndicatorField in(Side::Inputs, 3, seen), out(Side::Outputs, 2, seen);
        IoStatePoller p(silent, c.inputRows ? Rows(inputs) : std::vector<PolledRow>{},
                        c.outputRows ? Rows(outputs) : std::vector<PolledRow>{}, in, out, seen);
        // Four ticks would give each side two chances to read. The turn is at the inputs
        // afterwards whether the sides alternated or stood still.
        for (int i = 0; i < 4; ++i) p.Tick();
        EXPECT_TRUE(silent.Calls().empty());
        EXPECT_TRUE(seen.Take().empty());
        EXPECT_EQ(p.Turn(), Side::Inputs);
    }
}

TEST_F(Poller, RowsWithoutAParameterAreSkipped) {
    // A grid row whose first cell carries nothing, between two that do.
    IoStatePoller& p =
        Make({{0, inputs[0].get()}, {1, nullptr}, {2, inputs[2].get()}}, {{0, nullptr}, {1, outputs[1].get()}});
    // Three turns for each side. The inputs go 0, 2, 0: the empty row is jumped within the turn
    // and costs none. The outputs have only row 1 to read, so it comes up every time, the first
    // included.
    for (int i = 0; i < 6; ++i) p.Tick();
    EXPECT_EQ(link.Calls(), (Events{"read rEAd:0", "read r.oe:1", "read rEAd:2", "read r.oe:1", "read rEAd:0",
                                    "read r.oe:1"}));
    // The empty row is not even marked as the next one: after input 0 the green goes straight to
    // input 2.
    for (const std::string& event : observer.Take()) EXPECT_EQ(event.find("in 1"), std::string::npos) << event;
}

TEST_F(Poller, OutputsPastTheLastIndicatorStillShowTheirValues) {
    std::vector<std::unique_ptr<Parameter>> many;
    std::vector<PolledRow> rows;
    for (int i = 0; i < 40; ++i) {
        many.push_back(Instance("r.oe", i));
        link.ReadGives(*many.back(), "1");
        // The vector may move its unique_ptrs as it grows, but the parameters themselves stay in
        // place, so the pointers taken here remain valid.
        rows.push_back({i, many.back().get()});
    }
    FakeModel onlyOutputs(false, true);
    ScopedModel scoped(&onlyOutputs);
    RecordingObserver seen;
    IoState::IndicatorField in(Side::Inputs, 0, seen), out(Side::Outputs, IoState::kMaxIndicators, seen);
    IoStatePoller p(link, {}, rows, in, out, seen);
    Events last;
    // Two ticks for each of the 40 outputs, enough to reach row 39 when every second turn belongs
    // to the inputs, which have nothing to read here.
    for (int i = 0; i < 80; ++i) {
        p.Tick();
        last = seen.Take();
    }
    // Row 39 is coloured and shows its value, but no indicator event follows, because the cells
    // end at index 31.
    EXPECT_EQ(last, (Events{"out 38 black", "out 39 green", "out 39 = 1"}));
    EXPECT_EQ(out.IndicatorText(31), "1");
    EXPECT_EQ(out.IndicatorText(39), "");
}

TEST_F(Poller, TheWorkerEndsOnlyAfterItsTickAndThenAsksForTheCloseAgain) {
    IoStatePoller& p = Make();
    // Must come before Start, or the first read could be over before it is held.
    link.HoldReads();
    p.Start();
    // Without this wait the close might be asked for before the first tick, and the test would not
    // see a worker stopped in the middle of a read.
    ASSERT_TRUE(link.WaitForReads(1));  // a read on the line
    // First pass: the close is only asked for.
    EXPECT_FALSE(p.RequestClose());
    EXPECT_FALSE(p.HasEnded());
    // Gives a close that comes too early time to show itself. The held read keeps the worker in
    // its tick, so the count stays 0 however long this takes.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(observer.Closes(), 0);
    link.Release();
    ASSERT_TRUE(observer.WaitForClose());
    // By the time the close is asked for again the worker must already count as ended, or the
    // second request would be refused like the first.
    EXPECT_TRUE(p.HasEnded());
    // Second pass: carried out.
    EXPECT_TRUE(p.RequestClose());
    EXPECT_EQ(link.Calls().size(), 1u);  // no tick after the stop
    EXPECT_EQ(observer.Take().back(), "close");
    EXPECT_EQ(model.refreshes.size(), 1u);  // the tick ran to its end
}

// A write asked for while a read is on the line is taken at once and made by the worker right after that
// read, before the next; one asked for just before the close is still made, and its outcome comes back
// before the close; without a worker it is made on the asking thread.
TEST_F(Poller, WritesAreMadeByTheWorkerBetweenItsReads) {
    IoStatePoller& p = Make();
    const auto counterReset = [this](std::vector<std::string>& outcomes) {
        return IoState::WriteRequest{[this](DeviceLink& line) { return IoState::ResetCounter(line, *inputs[2]); },
                                     [&outcomes](const IoState::WriteOutcome& o) {
                                         outcomes.push_back(o.written ? "written" : o.message);
                                     }};
    };
    std::vector<std::string> outcomes;
    p.QueueWrite(counterReset(outcomes));
    EXPECT_EQ(link.Calls(), (Events{"write rEAd:2=0"}));  // no worker yet: made at once
    EXPECT_EQ(outcomes, Events{"written"});

    link.HoldReads();
    p.Start();
    ASSERT_TRUE(link.WaitForReads(1));
    const auto asked = std::chrono::steady_clock::now();
    p.QueueWrite(counterReset(outcomes));
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(link.Calls().size(), 2u);  // the read still on the line
    link.Release();
    ASSERT_TRUE(link.WaitForReads(2));
    const auto calls = link.Calls();
    EXPECT_EQ(calls[1], "read rEAd:0");
    EXPECT_EQ(calls[2], "write rEAd:2=0");
    EXPECT_EQ(calls[3], "read r.oe:0");

    // The close asked for with a write still waiting: made, handed back, then the close.
    link.HoldReads();
    const auto made = link.Calls();
    const auto reads = std::count_if(made.begin(), made.end(), [](const std::string& c) { return c.starts_with("read"); });
    ASSERT_TRUE(link.WaitForReads(static_cast<std::size_t>(reads) + 1));
    p.QueueWrite(counterReset(outcomes));
    EXPECT_FALSE(p.RequestClose());
    link.Release();
    ASSERT_TRUE(observer.WaitForClose());
    const auto events = observer.Take();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[events.size() - 2], "handed back");
    EXPECT_EQ(events.back(), "close");
    EXPECT_EQ(link.Calls().back(), "write rEAd:2=0");
    EXPECT_EQ(outcomes, (Events{"written", "written", "written"}));
}

TEST_F(Poller, AWorkerNeverStartedIsClosedAtOnce) {
    IoStatePoller& p = Make();
    // There is no thread to wait for, so the first request is granted and the observer is not
    // asked to close again.
    EXPECT_TRUE(p.RequestClose());
    EXPECT_EQ(observer.Closes(), 0);
}

TEST_F(Poller, ThePollingThreadIsHeldOffWhileTheWorkerExists) {
    // A known start value for a global that other code shares. Making the poller raises it, even
    // without Start, and destroying the poller brings it back to 0.
    g_pauseScan = 0;
    Make();
    EXPECT_EQ(int{g_pauseScan}, 1);
    poller.reset();
    EXPECT_EQ(int{g_pauseScan}, 0);
}

TEST(IndicatorField, ListsTheInputRowsAndNoCellThatDoesNotExist) {
    RecordingObserver observer;
    Parameter first("rEAd"), third("rEAd");
    // Three rows but only two cells: the rows are counted by the list, the cells by the size
    // given.
    IoState::IndicatorField field(Side::Inputs, 2, observer, {&first, nullptr, &third});
    EXPECT_EQ(field.InputRowCount(), 3);
    EXPECT_EQ(field.InputRowParameter(0), &first);
    // A row without a parameter and a row out of range both give null, so the result alone does
    // not tell them apart; InputRowCount does.
    EXPECT_EQ(field.InputRowParameter(1), nullptr);
    EXPECT_EQ(field.InputRowParameter(3), nullptr);
    EXPECT_EQ(field.InputRowParameter(-1), nullptr);
    // The third row has no cell of its own.
    field.SetIndicatorText(2, "1");
    field.RedrawIndicator(2);
    EXPECT_EQ(field.IndicatorText(2), "");
    EXPECT_TRUE(observer.Take().empty());
    // The same two calls on an existing cell keep the text and cause one repaint event.
    field.SetIndicatorText(1, "1");
    field.RedrawIndicator(1);
    EXPECT_EQ(field.IndicatorText(1), "1");
    EXPECT_EQ(observer.Take(), (std::vector<std::string>{"in indicator 1"}));
}
