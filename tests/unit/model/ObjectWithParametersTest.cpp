/*
 * Checks how an object holding a list of parameters reads, compares and writes them through a
 * device link, finds them by name, reports a linear index, fills tree rows and survives an archive
 * round trip. Real elements run against fakes: the link records calls, log lines and progress, and
 * can return a chosen result or raise its stop flag during a chosen parameter. Tree rows, message
 * boxes and settings are likewise kept in memory for inspection. Table-driven tests build a new
 * fake for each row, so recorded calls cannot leak from one case to the next. Exchange results are
 * pairs: parameters handled, then failures or differences.
 */
#include "fakes/FakeDeviceLink.h"
#include "fakes/FakeTreeRows.h"
#include "fakes/RecordingUserInterface.h"
#include "model/AppContext.h"
#include "model/Archive.h"
#include "model/CommonParams.h"
#include "model/InvisibleElement.h"
#include "model/Text.h"

#include <gtest/gtest.h>

#include "Version.h"

namespace {

using Op = FakeDeviceLink::Op;
using Call = FakeDeviceLink::Call;
using Counts = ObjectWithParameters::Counts;

// The owner holds the parameter through a unique_ptr, so the returned reference stays valid when
// later calls make the vector grow. Tests rely on this when they keep several references at once.
Parameter& Add(ObjectWithParameters& owner, const std::string& name, const std::string& value = "1") {
    auto p = std::make_unique<Parameter>(name);
    p->m_type = "int";
    p->m_value = value;
    owner.m_parameters.push_back(std::move(p));
    return *owner.m_parameters.back();
}

// Three parameters A, B, C.
struct ThreeParameters : ::testing::Test {
    void SetUp() override {
        element.m_name = "Канал 1";
        for (const char* name : {"A", "B", "C"}) Add(element, name);
    }
    Elements::InvisibleElement element;
    FakeDeviceLink link;
};

// Differs from a plain element only in IsBranch, so a difference in UpdateBranchRow results comes
// from that answer.
class TestBranch : public Elements::InvisibleElement {
public:
    bool IsBranch() const override { return true; }
};

// Used by the archive test to load a record while the values already in the parameters stay.
class KeepingElement : public Elements::InvisibleElement {
public:
    bool KeepsValuesOnLoad() const override { return true; }
};

}  // namespace

// ---- read ----

TEST_F(ThreeParameters, ReadCountsAndStops) {
    // A failed parameter normally enters both counts: B failing gives {3, 1}. If the stop flag is
    // up after a failure, the loop ends before the first count grows, so a stop in a failed read
    // of B gives {1, 1}: A handled, B only failed. After a successful read the flag is not acted
    // on, and all three parameters are still read.
    struct Case {
        const char* what;
        bool stopBefore;
        std::vector<std::pair<std::string, int>> results;
        std::string stopDuring;
        Counts counts;
        std::size_t calls;
    };
    const Case cases[] = {
        {"all read", false, {}, "", {3, 0}, 3},
        {"a failure is counted", false, {{"B", 2}}, "", {3, 1}, 3},
        {"stop during a failed first read", false, {{"A", 2}}, "A", {0, 1}, 1},
        {"stop during a successful read goes on", false, {}, "A", {3, 0}, 3},
        {"stop during a failed second read", false, {{"B", 3}}, "B", {1, 1}, 2},
        {"stopped before", true, {}, "", {0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeDeviceLink fake;
        fake.stop = c.stopBefore;
        for (const auto& [name, result] : c.results) fake.SetResult(Op::Read, name, result);
        if (!c.stopDuring.empty()) fake.StopDuring(Op::Read, c.stopDuring);
        // The qualified call picks the base version and bypasses the element's own one, which adds
        // the log line. That is why the log must stay empty here.
        EXPECT_EQ(element.ObjectWithParameters::ReadFromDevice(fake), c.counts);
        ASSERT_EQ(fake.calls.size(), c.calls);
        for (const Call& call : fake.calls) EXPECT_EQ(call.mode, 1);  // time-outs count towards the stop
        EXPECT_TRUE(fake.log.empty());
    }
}

TEST_F(ThreeParameters, ElementReadLogsItsName) {
    EXPECT_EQ(element.ReadFromDevice(link), (Counts{3, 0}));
    EXPECT_EQ(link.log, std::vector<std::string>{"Читаем ветвь 'Канал 1'"});
    EXPECT_EQ(link.calls, (std::vector<Call>{{Op::Read, "A", 1}, {Op::Read, "B", 1}, {Op::Read, "C", 1}}));

    FakeDeviceLink stopped;
    stopped.stop = true;
    // A stop raised beforehand suppresses the log line as well as the reads.
    EXPECT_EQ(element.ReadFromDevice(stopped), (Counts{0, 0}));
    EXPECT_TRUE(stopped.log.empty());
}

// ---- compare ----

TEST_F(ThreeParameters, CompareCountsProgressAndStops) {
    // Unlike reading, comparing stops after an equal result too. With a stop during B, progress is
    // 2 because B was compared, but the first count stays 1. A difference in B still enters the
    // second count, giving {1, 1}.
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, int>> results;
        std::string stopDuring;
        Counts counts;
        int progress;
    };
    const Case cases[] = {
        {"all equal", {}, "", {3, 0}, 3},
        {"a difference fails", {{"A", 2}, {"C", 5}}, "", {3, 2}, 3},
        {"stop after an equal one", {}, "B", {1, 0}, 2},
        {"stop after a different one", {{"B", 2}}, "B", {1, 1}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeDeviceLink fake;
        for (const auto& [name, result] : c.results) fake.SetResult(Op::Compare, name, result);
        if (!c.stopDuring.empty()) fake.StopDuring(Op::Compare, c.stopDuring);
        EXPECT_EQ(element.CompareWithDevice(fake), c.counts);
        EXPECT_EQ(fake.progressDone, c.progress);
        EXPECT_EQ(fake.log, std::vector<std::string>{"Сравниваем ветвь 'Канал 1'"});
    }
    FakeDeviceLink stopped;
    stopped.stop = true;
    EXPECT_EQ(element.CompareWithDevice(stopped), (Counts{0, 0}));
    EXPECT_TRUE(stopped.log.empty());
    EXPECT_EQ(stopped.progressDone, 0);
}

// ---- write ----

TEST(ObjectWithParametersWrite, ModesSelectTheParameters) {
    // A editable and changed; B editable with an initial value; C read-only, changed, with an initial value;
    // D editable and untouched.
    Elements::InvisibleElement element;
    // C must appear in none of the expected lists: being read-only outweighs both its change mark
    // and its initial value.
    element.m_name = "Сеть";
    Add(element, "A").m_changed = 1;
    Add(element, "B").m_initialValue = "5";
    Parameter& c = Add(element, "C");
    c.m_editable = 0;
    c.m_attrChanged = 1;
    c.m_initialValue = "5";
    Add(element, "D");

    // Mode 1 takes the editable parameters, 0 the changed ones among them, and -1 those with an
    // initial value.
    struct Case {
        int mode;
        std::vector<Call> calls;
    };
    const Case cases[] = {
        {1, {{Op::Write, "A", 1}, {Op::Write, "B", 1}, {Op::Write, "D", 1}}},
        {0, {{Op::Write, "A", 0}}},
        {-1, {{Op::Write, "B", -1}}},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.mode);
        FakeDeviceLink link;
        link.SetResult(Op::Write, "B", 2);
        // B is set to fail, and a failed write still counts as handled. Mode 1 therefore expects
        // {3, 1} and mode -1 expects {1, 1}, while mode 0 never reaches B and expects {1, 0}.
        Counts expected{static_cast<int>(cs.calls.size()), cs.mode != 0 ? 1 : 0};
        EXPECT_EQ(element.WriteToDevice(link, cs.mode), expected);
        EXPECT_EQ(link.calls, cs.calls);
        EXPECT_EQ(link.log, std::vector<std::string>{"Пишем ветвь 'Сеть'"});
    }
}

TEST(ObjectWithParametersWrite, NothingSelectedWritesNoLogLine) {
    // The log line is dropped only when there are parameters and the mode selects none of them. An
    // empty list is logged even in mode 0.
    struct Case {
        const char* what;
        int parameters;
        int mode;
        std::size_t logLines;
    };
    const Case cases[] = {
        {"changed only, none changed", 2, 0, 0},
        {"defaults, none with an initial value", 2, -1, 0},
        {"all: logged even if nothing is written", 0, 1, 1},
        {"no parameters at all: logged", 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Elements::InvisibleElement element;
        for (int i = 0; i < c.parameters; ++i) Add(element, Text::Format("P%d", i));
        FakeDeviceLink link;
        EXPECT_EQ(element.WriteToDevice(link, c.mode), (Counts{0, 0}));
        EXPECT_TRUE(link.calls.empty());
        EXPECT_EQ(link.log.size(), c.logLines);
    }
}

// The parameter being written when the stop arrives is counted as handled, unlike in a comparison:
// A and B give 2, and C is not sent.
TEST_F(ThreeParameters, WriteStopsAfterTheParameterDuringWhichStopWasSet) {
    link.StopDuring(Op::Write, "B");
    EXPECT_EQ(element.WriteToDevice(link, 1), (Counts{2, 0}));
    EXPECT_EQ(link.calls.size(), 2u);

    FakeDeviceLink stopped;
    stopped.stop = true;
    EXPECT_EQ(element.WriteToDevice(stopped, 1), (Counts{0, 0}));
    EXPECT_TRUE(stopped.calls.empty());
}

// ---- values by name ----

TEST_F(ThreeParameters, GetAndSetByName) {
    Parameter& a = *element.m_parameters[0];
    a.m_value = "abc";
    // Names are found regardless of case. A value that differs only in case is stored but is no
    // change, so "abc" to "ABC" leaves m_changed and the change state at 0, while "xyz" sets them
    // to 1 and 2.
    EXPECT_EQ(element.SetValue("a", "ABC"), 1);
    EXPECT_EQ(a.m_value, "ABC");
    EXPECT_EQ(a.m_changed, 0);
    EXPECT_EQ(element.GetChangeState(), 0);
    EXPECT_EQ(element.SetValue("A", "xyz"), 1);
    EXPECT_EQ(a.m_changed, 1);
    EXPECT_EQ(element.GetChangeState(), 2);
    // An unknown name returns 0 on setting and yields the "no data" text on getting.
    EXPECT_EQ(element.SetValue("Z", "1"), 0);
    EXPECT_EQ(element.GetValue("b"), "1");
    EXPECT_EQ(element.GetValue("Z"), "Нет данных");
    EXPECT_EQ(element.FindParameter("c"), element.m_parameters[2].get());

    // This name belongs to no parameter of the fixture: it renames the element itself, which the
    // separate return value 3 reports. The display name is built from the new name plus the kind
    // in brackets.
    EXPECT_EQ(element.SetValue("Название", "Канал 2"), 3);
    EXPECT_EQ(element.m_name, "Канал 2");
    EXPECT_EQ(element.GetDisplayName(), "Канал 2 (Невизуальный элемент)");
}

TEST_F(ThreeParameters, ResetAndErrors) {
    Parameter& b = *element.m_parameters[1];
    // This text reports a differing device value, which counts as an error only when the argument
    // is true. The text put on C below counts with either argument.
    b.m_errorText = "Знач-е в приборе: 2";
    EXPECT_FALSE(element.HasExchangeErrors(false));
    EXPECT_TRUE(element.HasExchangeErrors(true));
    element.m_parameters[2]->m_errorText = "Некорректный ответ";
    EXPECT_TRUE(element.HasExchangeErrors(false));

    // These fields get values other than those expected after the reset, so the checks below prove
    // that ResetValues really restores them.
    b.m_editAttr = 0;
    b.m_ownerAttr = 1;
    b.m_changedReserved = 1;
    element.ResetValues();
    for (const auto& p : element.m_parameters) {
        EXPECT_EQ(p->m_value, "Нет данных");
        EXPECT_EQ(p->m_errorText, "");
        EXPECT_EQ(p->m_editAttr, 1);
        EXPECT_EQ(p->m_ownerAttr, 0);
        EXPECT_FALSE(p->IsChanged());
    }
    EXPECT_FALSE(element.HasExchangeErrors(true));
}

// ---- linear index ----

TEST(ObjectWithParametersIndex, SuspiciousIndexesWarnFromTheSecondAsk) {
    ScopedUserInterface ui;
    ObjectWithParameters owner;
    EXPECT_EQ(owner.GetLinearIndex(), -1);
    Parameter& plain = Add(owner, "P");
    // The 9 must never show up as a result, because parameters without m_indexed are ignored.
    plain.m_linearIndex = 9;
    EXPECT_EQ(owner.GetLinearIndex(), -1);  // nothing indexed

    Parameter& first = Add(owner, "A");
    first.m_indexed = 1;
    first.m_linearIndex = 2;
    Parameter& odd = Add(owner, "B");
    odd.m_indexed = 1;
    odd.m_linearIndex = 5;
    odd.m_comment = "Вход";

    // The first ask has no known index yet, so it takes 2 from A and shows nothing. The second ask
    // compares against the known 2 and reports B, whose index is 5. Warnings are not remembered,
    // so a third ask brings the total to two boxes.
    EXPECT_EQ(owner.GetLinearIndex(), 2);
    EXPECT_TRUE(ui.ui.boxes.empty());
    EXPECT_EQ(owner.GetLinearIndex(), 2);
    ASSERT_EQ(ui.ui.boxes.size(), 1u);
    EXPECT_EQ(ui.ui.boxes[0].text, "Параметр 'B' (Вход) имеет подозрительный линейный индекс.");
    EXPECT_EQ(ui.ui.boxes[0].caption, "Предупреждение");
    EXPECT_EQ(ui.ui.boxes[0].style, 0x30u);
    owner.GetLinearIndex();
    EXPECT_EQ(ui.ui.boxes.size(), 2u);

    // Setting the index rewrites the indexed parameters and the known index together, so the next
    // ask finds no mismatch and the box count stays at 2. The parameter that is not indexed keeps
    // its 9.
    owner.SetLinearIndex(7);
    EXPECT_EQ(first.m_linearIndex, 7);
    EXPECT_EQ(odd.m_linearIndex, 7);
    EXPECT_EQ(plain.m_linearIndex, 9);
    EXPECT_EQ(owner.GetLinearIndex(), 7);
    EXPECT_EQ(ui.ui.boxes.size(), 2u);
}

TEST(ObjectWithParametersIndex, AKnownIndexWarnsForEveryMismatch) {
    ScopedUserInterface ui;
    ObjectWithParameters owner;
    for (int index : {4, 1, 2}) {
        Parameter& p = Add(owner, Text::Format("P%d", index));
        p.m_indexed = 1;
        p.m_linearIndex = index;
    }
    // With the index known beforehand, even the first ask warns: P4 matches, P1 and P2 do not,
    // which makes two boxes in list order. P2 has no comment, so the message carries a placeholder
    // in its place.
    owner.m_linearIndex = 4;
    EXPECT_EQ(owner.GetLinearIndex(), 4);
    ASSERT_EQ(ui.ui.boxes.size(), 2u);
    EXPECT_EQ(ui.ui.boxes[1].text, "Параметр 'P2' (<неизвестный параметр>) имеет подозрительный линейный индекс.");
}

// ---- rows ----

TEST_F(ThreeParameters, FillTreeHonoursTheRowLimit) {
    struct Case {
        int limit;
        int shown;
    };
    // A negative limit means no limit, and a limit above the parameter count shows just the three
    // that exist.
    const Case cases[] = {{1, 1}, {0, 0}, {10, 3}, {-1, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        FakeTreeRows rows;
        TreeList::Item row = element.FillTree(rows, nullptr, c.limit, false);
        ASSERT_TRUE(row);
        FakeTreeRows::Row* r = FakeTreeRows::RowOf(row);
        EXPECT_EQ(r->texts[0], "Канал 1");
        EXPECT_EQ(r->object, &element);
        EXPECT_FALSE(r->editBox || r->dropDown);
        // The same element serves all cases and ends each with m_rowsShown at 3, so this also
        // proves that FillTree starts its count afresh.
        EXPECT_EQ(element.m_rowsShown, c.shown);
        ASSERT_EQ(r->children.size(), static_cast<std::size_t>(c.shown));
        // Adds only what the limit held back: with limit 1 it appends B and C after A. Three
        // children in parameter order show that nothing is duplicated or skipped.
        element.FillRemainingRows(rows, row, false);
        ASSERT_EQ(r->children.size(), 3u);
        EXPECT_EQ(element.m_rowsShown, 3);
        for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(r->children[i]->object, element.m_parameters[i].get());
    }
}

TEST(ObjectWithParametersRows, BranchRowShowsIndexAndMismatch) {
    struct Case {
        const char* what;
        bool branch, indexed, showIndex, mismatch;
        std::string column1;
        TreeList::Colour colour;
    };
    // A colour that UpdateBranchRow does not set itself, so finding it afterwards proves the row
    // colour was left alone.
    constexpr TreeList::Colour kUntouched = 0x123456;
    // Colour depends on being a branch: red with a mismatch, black without, and untouched for an
    // element even if a mismatch is reported. Column 1 depends on the parameter being indexed:
    // "(3)" with the flag, cleared without it, and the earlier "-" kept when nothing is indexed.
    const Case cases[] = {
        {"branch with a mismatch", true, false, false, true, "-", TreeList::Colours::Red},
        {"branch without", true, false, false, false, "-", TreeList::Colours::Black},
        {"indexed branch with the flag", true, true, true, false, "(3)", TreeList::Colours::Black},
        {"indexed branch without the flag", true, true, false, false, "", TreeList::Colours::Black},
        {"an element is no branch", false, true, true, true, "(3)", kUntouched},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Elements::InvisibleElement> element =
            c.branch ? std::make_unique<TestBranch>() : std::make_unique<Elements::InvisibleElement>();
        Parameter& p = Add(*element, "A");
        p.m_indexed = c.indexed;
        p.m_linearIndex = 3;
        FakeTreeRows rows;
        rows.mismatch = c.mismatch;
        TreeList::Item row = rows.InsertItemFast(element.get(), "row", 0, 0, false, false, nullptr);
        rows.SetItemText(row, 1, "-");
        rows.SetItemColor(row, kUntouched, false);
        element->UpdateBranchRow(rows, row, c.showIndex);
        EXPECT_EQ(rows.GetItemText(row, 1), c.column1);
        EXPECT_EQ(FakeTreeRows::RowOf(row)->colour, c.colour);
    }
}

// ---- element record ----

TEST(InvisibleElementArchive, RecordRoundTrip) {
    Elements::InvisibleElement stored;
    stored.m_name = "Эл";
    Add(stored, "A", "7");
    Add(stored, "B", "8").m_changed = 1;
    ArchiveWriter w;
    stored.Serialize(w);
    // Built from a character list because the bytes include a zero, at which a plain literal would
    // end. The '\xFF' form keeps the list valid where char is signed, since 0xFF would be a
    // narrowing conversion.
    const std::string head = {'\xFF', '\xFF', 0x03, 0x00, 0x10, 0x00};
    EXPECT_EQ(w.Bytes().substr(0, head.size()), head);
    EXPECT_EQ(w.Bytes().substr(6, 16), "InvisibleElement");
    // Follows the 6 head bytes and the 16 characters of the class name, hence offset 22. The
    // explicit length 7 is needed because the expected bytes contain zeros.
    EXPECT_EQ(w.Bytes().substr(22, 7), std::string("\x02\xDD\xEB\x02\x00\x00\x00", 7));

    struct Case {
        const char* what;
        bool keeps;
        std::string a, b;
    };
    const Case cases[] = {{"values loaded", false, "7", "8"}, {"values kept", true, "old", "old"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Elements::InvisibleElement> loaded =
            c.keeps ? std::make_unique<KeepingElement>() : std::make_unique<Elements::InvisibleElement>();
        // Old values and an old error text are planted so that each case shows what loading
        // replaces. The error text is cleared and B's change mark is loaded in both cases; only
        // the values depend on KeepsValuesOnLoad.
        Add(*loaded, "A", "old").m_errorText = "stale";
        Add(*loaded, "B", "old");
        ArchiveReader r(w.Bytes());
        loaded->Serialize(r);
        // Matters most for the keeping element: it must still consume the stored values it
        // ignores, or whatever follows in the archive would be read from the wrong position.
        EXPECT_TRUE(r.AtEnd());
        EXPECT_EQ(loaded->m_name, "Эл");
        EXPECT_EQ(loaded->m_parameters[0]->m_value, c.a);
        EXPECT_EQ(loaded->m_parameters[1]->m_value, c.b);
        EXPECT_EQ(loaded->m_parameters[0]->m_errorText, "");
        EXPECT_EQ(loaded->m_parameters[1]->m_changed, 1);
    }
}

// ---- service parameters ----

TEST(CommonParams, VersionTextsAndRegistration) {
    MemorySettingsStore store;
    AppContext& app = AppContext::Instance();
    // The application context is a shared instance while the store is local to this test, so the
    // pointer is taken back after the set-up calls and cannot outlive the store.
    app.SetSettings(&store);
    Elements::CommonParams common;
    common.InitParameters();
    common.InitParameters();  // a second run starts over
    app.SetSettings(nullptr);

    const std::string version = Text::Format("%d.%d.%d.0", Version::Major, Version::Minor, Version::Patch);
    EXPECT_EQ(common.m_name, "Сервисные параметры программы");
    EXPECT_EQ(common.GetKindName(), "Сервисные параметры программы");
    EXPECT_EQ(common.GetImageIndex(), 20);
    ASSERT_EQ(common.m_parameters.size(), 3u);
    // The names are one, two and three spaces: they look blank but remain distinct.
    const char* names[] = {" ", "  ", "   "};
    const char* comments[] = {"Версия", "Копирайт", "Операционная система"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Parameter& p = *common.m_parameters[i];
        EXPECT_EQ(p.m_name, names[i]);
        EXPECT_EQ(p.m_comment, comments[i]);
        EXPECT_EQ(p.m_editable, 0);
        EXPECT_EQ(p.m_attributes, 0);
        EXPECT_FALSE(p.IsChanged());
    }
    EXPECT_EQ(common.m_parameters[0]->m_value, version);
    EXPECT_EQ(common.m_parameters[1]->m_value, Version::LegalNotice);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // It ties the test to running on Linux.
    EXPECT_EQ(common.m_parameters[2]->m_value.rfind("Linux ", 0), 0u) << common.m_parameters[2]->m_value;
    EXPECT_EQ(app.m_fileVersion, version);
    EXPECT_EQ(app.m_productName, Version::ProductName);
    EXPECT_EQ(app.m_legalNotice, Version::LegalNotice);
    EXPECT_EQ(store.Read(SettingsStore::Scope::Machine, "name"), "QVP01");
    EXPECT_EQ(store.Read(SettingsStore::Scope::Machine, "version"), version);
    // The version is registered for the machine only, so the user scope must hold no entry.
    EXPECT_FALSE(store.Read(SettingsStore::Scope::User, "version"));
}
