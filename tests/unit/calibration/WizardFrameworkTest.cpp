// The wizards' pieces without widgets: the sheet's timers on a clock that a test moves, the polling thread
// (its start, the copies it reads into and hands on, its cooperative stop and the port's abort), the access
// codes of the settings, and the device steps of the generic pages against a scripted link.
#include "FakeClock.h"
#include "FakeDocument.h"
#include "ScriptedLink.h"
#include "calibration/wizard/AccessCode.h"
#include "calibration/wizard/CommandWrite.h"
#include "calibration/wizard/OffsetSlopeSteps.h"
#include "calibration/wizard/PollingReader.h"
#include "calibration/wizard/SheetTimers.h"
#include "fakes/RecordingUserInterface.h"
#include "model/AppContext.h"
#include "model/Text.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Exchange = ScriptedLink::Exchange;

// ---- timers ----

TEST(SheetTimers, FireEachPeriodUntilKilled) {
    // Time passes only when the test advances this clock, so periods of two minutes cost no
    // waiting.
    FakeClock clock;
    Wizard::SheetTimers timers(clock);
    timers.Set(1, 120000ms);
    timers.Set(2, 2000ms);
    struct Step {
        std::chrono::milliseconds advance;
        std::vector<int> due;
        // Zero means that nothing is killed after this step; the timers here are numbered from 1.
        int killAfter = 0;
    } steps[] = {
        {1999ms, {}},
        {1ms, {2}},               // 2000: timer 2's first period
        {1999ms, {}},             // its next period runs from when it fired
        {1ms, {2}},               // 4000
        {10000ms, {2}, 2},        // taken late it fires once, not five times; then killed
        {105999ms, {}},           // 119999
        {1ms, {1}},               // 120000
        {119999ms, {}},
        {1ms, {1}},
    };
    for (const Step& s : steps) {
        clock.Advance(s.advance);
        // Taking the due timers also starts their next period. At 14000 timer 2 has missed several
        // periods since 4000 but is listed once, and after its kill only timer 1 is left to fire,
        // at 120000 and 240000.
        EXPECT_EQ(timers.TakeDue(), s.due);
        if (s.killAfter) timers.Kill(s.killAfter);
    }
    // A timer that fired stays set; only Kill removes it.
    EXPECT_FALSE(timers.IsSet(2));
    EXPECT_TRUE(timers.IsSet(1));
    // Setting a timer again starts its period anew.
    clock.Advance(100000ms);
    timers.Set(1, 120000ms);
    // Timer 1 last fired at 240000, so its old period would have ended at 360000. It was set again
    // at 340000, and the clock now stands at 440000: past the old end, but short of the new one at
    // 460000.
    clock.Advance(100000ms);
    EXPECT_TRUE(timers.TakeDue().empty());
}

// ---- the polling thread ----

class PollingReaderTest : public testing::Test {
protected:
    // The two parameters stand for what the tree shows. Their starting values differ from the
    // scripted answers, so a test can tell whether a read went into the parameter itself or into a
    // copy.
    void SetUp() override {
        AppContext::Instance().SetUi(&ui);
        value = document.AddPolled("Rd.Rs", "float", "7.00");
        value->m_register = 0x0120;
        value->m_registerCount = 2;
        temperature = document.AddPolled("Rd.Tm", "float", "25.0");
    }
    void TearDown() override { AppContext::Instance().SetUi(nullptr); }

    // Builds the reader that the fixture owns; a further call would replace it and leave the
    // earlier reference dangling. The callback runs on the polling thread, hence the lock around
    // the list.
    Wizard::PollingReader& Reader(std::chrono::milliseconds pause = 1ms) {
        reader = std::make_unique<Wizard::PollingReader>(
            link,
            [this](Wizard::Reading r) {
                std::lock_guard hold(lock);
                readings.push_back(std::move(r));
                // The hook is called with the lock held, so it must not call Readings() or
                // AwaitReadings(), which take the same non-recursive mutex. It has to be set
                // before Start, because the polling thread reads it.
                if (onReading) onReading(readings.back());
            },
            &abort, pause);
        return *reader;
    }
    // Returns a copy, so that a test can look through it while the polling thread goes on adding.
    std::vector<Wizard::Reading> Readings() {
        std::lock_guard hold(lock);
        return readings;
    }
    // Waits (a while at most) until at least `count` readings came.
    bool AwaitReadings(std::size_t count) {
        for (int i = 0; i < 2000 && Readings().size() < count; ++i) std::this_thread::sleep_for(1ms);
        return Readings().size() >= count;
    }
    // Polls a condition up to 2000 times with a sleep of 1 ms between, then asks once more for the
    // result. A test that fails thus ends after some seconds instead of hanging.
    static bool Await(const std::function<bool()>& done) {
        for (int i = 0; i < 2000 && !done(); ++i) std::this_thread::sleep_for(1ms);
        return done();
    }

    RecordingUserInterface ui;
    FakeDocument document;
    ScriptedLink link;
    // With manual reset the event stays set once signalled, so the read on the line and the
    // polling thread can both see the same abort.
    Event abort{Event::ResetMode::Manual, false};
    Parameter* value = nullptr;
    Parameter* temperature = nullptr;
    std::mutex lock;
    std::vector<Wizard::Reading> readings;
    std::function<void(const Wizard::Reading&)> onReading;
    // Declared last and so destroyed first, before the link, the abort event, the lock and the
    // list that its thread works with.
    std::unique_ptr<Wizard::PollingReader> reader;
};

TEST_F(PollingReaderTest, ReadsCopiesInListOrderAndHandsOnTheirTexts) {
    link.Answer("Rd.Rs", {"6.50", "6.90"});
    link.Answer("Rd.Tm", {"24.5"});
    Wizard::PollingReader& r = Reader();
    r.AddReading({1353, value});
    r.AddReading({0, nullptr});  // a record without a parameter is left out
    r.AddReading({1355, temperature});
    r.Start();
    // Four readings are two passes over the two parameters. The second pass brings the next
    // scripted value of Rd.Rs, while Rd.Tm, with a single answer, gives 24.5 again.
    ASSERT_TRUE(AwaitReadings(4));
    r.Stop();

    const auto got = Readings();
    struct Expected {
        int field;
        const Parameter* source;
        const char* name;
        const char* value;
    } expected[] = {
        {1353, value, "Rd.Rs", "6.50"},
        {1355, temperature, "Rd.Tm", "24.5"},
        {1353, value, "Rd.Rs", "6.90"},
        {1355, temperature, "Rd.Tm", "24.5"},
    };
    // Only the first four are compared, since more passes may have been made before the stop.
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].field, expected[i].field);
        // A reading points back to the parameter it was registered with, although the value was
        // read into a copy.
        EXPECT_EQ(got[i].source, expected[i].source);
        EXPECT_EQ(got[i].name, expected[i].name);
        EXPECT_EQ(got[i].value, expected[i].value);
        EXPECT_EQ(got[i].result, 0);
    }
    // The parameters the tree shows were never read into.
    EXPECT_EQ(value->m_value, "7.00");
    EXPECT_EQ(temperature->m_value, "25.0");
    // The copies exchange as the parameters do, and their time-outs do not count.
    const auto reads = link.Reads();
    ASSERT_FALSE(reads.empty());
    EXPECT_EQ(reads[0], (Exchange{'r', "Rd.Rs", "float", {}, 2}));
    EXPECT_EQ(link.countedReads, 0);
}

TEST_F(PollingReaderTest, AFailedReadKeepsTheValueThePreviousReadLeft) {
    link.Answer("Rd.Rs", {"6.50"});
    Wizard::PollingReader& r = Reader();
    // This runs on the polling thread between the first read and the next, so exactly one read
    // succeeds and the later ones fail, whatever the timing.
    onReading = [this](const Wizard::Reading& reading) {
        if (reading.result == 0) link.Fail('r', "Rd.Rs");
    };
    r.AddReading({1353, value});
    r.Start();
    ASSERT_TRUE(AwaitReadings(3));
    r.Stop();
    const auto got = Readings();
    EXPECT_EQ(got[0].value, "6.50");
    for (std::size_t i = 1; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(got[i].result, 0);
        EXPECT_EQ(got[i].errorText, ScriptedLink::kTimeoutText);
        // The failed readings carry 6.50 and not the 7.00 of the parameter: the copy lives on from
        // pass to pass and a failure leaves its value alone.
        EXPECT_EQ(got[i].value, "6.50");
    }
}

TEST_F(PollingReaderTest, CopiesStartFromTheValuesAtStart) {
    link.Fail('r', "Rd.Rs");
    Wizard::PollingReader& r = Reader();
    r.AddReading({1353, value});
    // Changed after the parameter was added but before the start. As the read fails, the reading
    // shows what the copy began with: 7.25 means that it was made at Start, 7.00 would mean at
    // AddReading.
    value->m_value = "7.25";
    r.Start();
    ASSERT_TRUE(AwaitReadings(1));
    r.Stop();
    EXPECT_EQ(Readings()[0].value, "7.25");
}

TEST_F(PollingReaderTest, StopWaitsForTheReadOnTheLineAndNothingAfterIt) {
    Wizard::PollingReader& r = Reader();
    r.AddReading({1353, value});
    r.AddReading({1355, temperature});
    link.HoldNextRead("Rd.Rs");
    r.Start();
    // The stop must come while the read is on the line; without this wait it could come before the
    // first read.
    ASSERT_TRUE(Await([this] { return link.IsHolding(); }));
    // Stop blocks until the held read ends, so it runs in a task of its own while this thread
    // checks that it waits and then releases the read.
    auto stopped = std::async(std::launch::async, [&r] { r.Stop(); });
    EXPECT_EQ(stopped.wait_for(100ms), std::future_status::timeout) << "the thread is never killed";
    link.Release();
    stopped.get();
    // The read that was on the line was the last one: the rest of the pass is not read.
    EXPECT_EQ(link.Reads().size(), 1u);
    ASSERT_EQ(Readings().size(), 1u);
    // Handed on after the stop, it belongs to no run that goes on.
    EXPECT_FALSE(r.IsCurrent(Readings()[0]));
}

TEST_F(PollingReaderTest, ThePortsAbortEndsTheReadAndTheThread) {
    Wizard::PollingReader& r = Reader(50ms);
    r.AddReading({1353, value});
    // The held read is given the same event as the reader, so setting it ends both.
    link.HoldNextRead("Rd.Rs", &abort);
    r.Start();
    ASSERT_TRUE(Await([this] { return link.IsHolding(); }));
    abort.Set();
    ASSERT_TRUE(AwaitReadings(1));
    // The aborted read is still handed on, as a failed one.
    EXPECT_NE(Readings()[0].result, 0);
    // Four times the pause of 50 ms: a thread that had gone on would have read again by now.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(link.Reads().size(), 1u) << "no read after the abort";
    auto stopped = std::async(std::launch::async, [&r] { r.Stop(); });
    EXPECT_EQ(stopped.wait_for(1s), std::future_status::ready);
}

// The pause is ten seconds and the stop is allowed one, so a Stop that waited for the pause to run
// out would fail here.
TEST_F(PollingReaderTest, StopEndsThePauseAtOnce) {
    Wizard::PollingReader& r = Reader(10s);
    r.AddReading({1353, value});
    r.Start();
    ASSERT_TRUE(AwaitReadings(1));
    auto stopped = std::async(std::launch::async, [&r] { r.Stop(); });
    EXPECT_EQ(stopped.wait_for(1s), std::future_status::ready);
}

TEST_F(PollingReaderTest, RunsAreToldApartAndStartOnlyOnce) {
    link.Answer("Rd.Rs", {"6.50"});
    Wizard::PollingReader& r = Reader();
    r.AddReading({1353, value});
    r.Start();
    r.Start();  // a run goes on: nothing more
    ASSERT_TRUE(AwaitReadings(1));
    // Kept beyond its run, to check later that a reading of the first run is not taken for one of
    // the second.
    const Wizard::Reading first = Readings()[0];
    EXPECT_TRUE(r.IsCurrent(first));
    // A list changed while running takes effect at the next start.
    r.RemoveAllReadings();
    r.AddReading({1355, temperature});
    r.Stop();
    EXPECT_FALSE(r.IsRunning());
    {
        // Drops what the first run brought, so that the readings awaited below can only come from
        // the second.
        std::lock_guard hold(lock);
        readings.clear();
    }
    r.Start();
    ASSERT_TRUE(AwaitReadings(1));
    EXPECT_EQ(Readings()[0].name, "Rd.Tm");
    EXPECT_TRUE(r.IsCurrent(Readings()[0]));
    EXPECT_FALSE(r.IsCurrent(first));
    r.Stop();
    for (const auto& reading : Readings()) EXPECT_EQ(reading.name, "Rd.Tm");
}

// ---- access codes ----

TEST(AccessCode, EachWizardsCodeHoldsByDefaultUntilZEFConfSetsThreeDigitsOfItsOwn) {
    using Verdict = Wizard::AccessCode::Verdict;
    const Wizard::AccessCodeSetting* settings[] = {&Wizard::kOffsetSlopeAccessCode, &Wizard::kPhAccessCode,
                                                   &Wizard::kStrainGaugeAccessCode, &Wizard::kInductanceAccessCode};
    // In the same order as the settings above; the loop pairs the two arrays by index.
    const char* defaults[] = {"706", "582", "258", "149"};
    constexpr const char* kWrong = "Код доступа не верен!";
    constexpr const char* kNotACode =
        "Код доступа к юстировке в ZEF.conf (значение %s = \"%s\") должен состоять из трёх десятичных цифр.\n"
        "Юстировка не может быть продолжена.";
    struct Case {
        const char* what;
        const char* stored;  // null: missing
        const char* typed;   // null: the default
        Verdict verdict;
        bool notACode;  // the box names the setting and its value; else "Код доступа не верен!" or none
    } cases[] = {
        {"not set: the default", nullptr, nullptr, Verdict::Right, false},
        {"not set: another code", nullptr, "123", Verdict::Wrong, false},
        {"not set: the default compared exactly", nullptr, "0706", Verdict::Wrong, false},
        {"a code of ZEF.conf", "731", "731", Verdict::Right, false},
        {"which replaces the default", "731", nullptr, Verdict::Wrong, false},
        {"blanks around it", " 731 ", "731", Verdict::Right, false},
        {"nothing typed", "731", "", Verdict::Wrong, false},
        {"four digits", "4711", "4711", Verdict::Invalid, true},
        {"two digits", "73", "73", Verdict::Invalid, true},
        {"not digits", "7a1", "7a1", Verdict::Invalid, true},
        {"a value that is no code opens nothing, not even by the default", "", nullptr, Verdict::Invalid, true},
    };
    for (std::size_t w = 0; w < std::size(settings); ++w) {
        const Wizard::AccessCodeSetting& setting = *settings[w];
        EXPECT_STREQ(setting.byDefault, defaults[w]);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << setting.name << ": " << c.what);
            // A new interface and a new store for each case, so that no box or stored value
            // carries over from the one before.
            ScopedUserInterface scoped;
            MemorySettingsStore store;
            if (c.stored) store.Write(SettingsStore::Scope::User, setting.name, c.stored);
            AppContext::Instance().SetSettings(&store);
            const std::string typed = c.typed ? c.typed : defaults[w];
            EXPECT_EQ(Wizard::AccessCode(setting).Check(typed), c.verdict);
            std::vector<std::string> boxes;
            for (const auto& box : scoped.ui.boxes) boxes.push_back(box.text);
            std::vector<std::string> expected;
            // The message quotes the value without the blanks around it. Each case that expects
            // this box has a stored value, so Trim is not given a null pointer here.
            if (c.notACode) expected.push_back(Text::Format(kNotACode, setting.name, Text::Trim(c.stored).c_str()));
            if (c.verdict == Verdict::Wrong) expected.push_back(kWrong);
            EXPECT_EQ(boxes, expected);
            // The store is local to the loop body, so the context must let go of it before the
            // case ends.
            AppContext::Instance().SetSettings(nullptr);
        }
    }
}

// ---- the generic pages' device steps ----

class OffsetSlopeStepsTest : public testing::Test {
protected:
    void SetUp() override { AppContext::Instance().SetUi(&ui); }
    void TearDown() override { AppContext::Instance().SetUi(nullptr); }
    // Expects exactly one box, so a test that provokes a second failure must clear the list in
    // between. The ASSERT leaves only this helper, not the calling test.
    void ExpectBox(const std::string& text) {
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].text, text);
        EXPECT_EQ(ui.boxes[0].caption, "Ошибка юстировки");
        EXPECT_EQ(ui.boxes[0].style, Mb::IconWarning);
    }
    RecordingUserInterface ui;
    ScriptedLink link;
};

// Kind 0 writes to 0x0034 and kind 1 to 0x0036, each as a float of two registers. The typed text
// goes out as text, with only a comma changed to a point.
TEST_F(OffsetSlopeStepsTest, TheReferenceGoesToTheRegisterOfTheKind) {
    struct Case {
        int kind;
        const char* typed;
        Exchange written;
    } cases[] = {
        {0, "12.5", {'w', "0x0034", "float", "12.5", 2}},
        {1, "1.02", {'w', "0x0036", "float", "1.02", 2}},
        // A comma is the decimal point: "0,98" must not reach the device as 0.
        {1, "0,98", {'w', "0x0036", "float", "0.98", 2}},
        {0, "-3", {'w', "0x0034", "float", "-3", 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        link.Forget();
        EXPECT_TRUE(OffsetSlope::WriteReference(link, c.kind, c.typed));
        EXPECT_EQ(link.Exchanges(), std::vector<Exchange>{c.written});
    }
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(OffsetSlopeStepsTest, AFailedWriteIsToldWithItsReason) {
    link.Fail('w', "0x0034", "Прибор: недопустимое значение");
    EXPECT_FALSE(OffsetSlope::WriteReference(link, 0, "12.5"));
    ExpectBox("Прибор: недопустимое значение");
    ui.boxes.clear();
    link.Fail('w', "JuSc");
    EXPECT_FALSE(OffsetSlope::StartScale(link));
    ExpectBox(ScriptedLink::kTimeoutText);
    // The link records a write even when it is scripted to fail, so the refused command can still
    // be checked.
    EXPECT_EQ(link.Writes().back(), (Exchange{'w', "JuSc", "int", "0", 1}));
}

// The result follows the UApl write alone: a refused Prmn gives a box, yet UApl is still sent and
// Store returns true.
TEST_F(OffsetSlopeStepsTest, StoreWritesPrmnThenUAplAndOnlyATakenStoreCounts) {
    const std::vector<Exchange> both = {{'w', "Prmn", "int", "0", 1}, {'w', "UApl", "неизвестен", "", 1}};
    struct Case {
        const char* what;
        const char* failing;  // null: none
        bool stored;
        std::size_t boxes;
    } cases[] = {
        {"both taken", nullptr, true, 0},
        {"Prmn refused: told, the store still goes", "Prmn", true, 1},
        {"the store refused: told, and the wizard stays", "UApl", false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A link of its own for each case, since a scripted failure would otherwise last into the
        // next one.
        ScriptedLink fresh;
        if (c.failing) fresh.Fail('w', c.failing);
        ui.boxes.clear();
        EXPECT_EQ(OffsetSlope::Store(fresh), c.stored);
        EXPECT_EQ(fresh.Exchanges(), both);
        EXPECT_EQ(ui.boxes.size(), c.boxes);
        if (c.boxes) {
            EXPECT_EQ(ui.boxes[0].text, ScriptedLink::kTimeoutText);
        }
    }
}

TEST_F(OffsetSlopeStepsTest, TheKindGoesIntoInTWhenTheTreeHasIt) {
    FakeDocument document;
    OffsetSlope::WriteCorrectionKind(link, &document, "Коррекция наклона");
    EXPECT_TRUE(link.Exchanges().empty()) << "no 'in-t': nothing is written";

    Parameter* kind = document.AddMain("IN-T", "Коррекция_смещения:Коррекция_наклона", "Нет данных");
    OffsetSlope::WriteCorrectionKind(link, &document, "Коррекция наклона");
    // Here the tree's own parameter takes the new value, unlike in polling, which works on copies.
    EXPECT_EQ(kind->m_value, "Коррекция наклона");
    EXPECT_EQ(link.Writes(), (std::vector<Exchange>{{'w', "IN-T", kind->m_type, "Коррекция наклона", 1}}));
    EXPECT_TRUE(ui.boxes.empty());

    // The failure is scripted in lower case and still hits IN-T: names are matched without regard
    // to case. The box then names the parameter instead of giving the link's time-out text.
    link.Fail('w', "in-t");
    OffsetSlope::WriteCorrectionKind(link, &document, "Коррекция смещения");
    ExpectBox("Не удалось записать значение в параметр IN-T");
}

TEST(CommandWrite, AFailureAlwaysSaysWhy) {
    class Silent : public ScriptedLink {
    public:
        int result = 2;
        int WriteParameterToDevice(Parameter& parameter, int) override {
            // Leaves the result code as the only sign of failure, so the text must come from
            // WriteCommand itself: 2 gives the decoding message, -1 the one about opening the
            // port, and 0 is no failure.
            parameter.m_errorText.clear();
            return result;
        }
    } link;
    EXPECT_EQ(Wizard::WriteCommand(link, "UApl", nullptr, "").errorText, "Не могу раскодировать ответ");
    link.result = -1;
    EXPECT_EQ(Wizard::WriteCommand(link, "UApl", nullptr, "").errorText, "Ошибка открытия порта");
    link.result = 0;
    EXPECT_FALSE(Wizard::WriteCommand(link, "UApl", nullptr, "").Failed());
}

}  // namespace
