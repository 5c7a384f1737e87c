// The bulk operations behind the exchange dialog: read, write, write changed, compare and initialise, on
// the whole tree and on one branch, run by the exchange thread against a device on the line; their ends,
// the abort button and stopping the threads in the middle of a walk.
#include "LineFixture.h"
#include "resources/StringIds.h"
#include "link/DeviceOperations.h"
#include "link/ExchangeOperation.h"
#include "model/DeviceModelHooks.h"
#include "model/ExitStatus.h"
#include "platform/Event.h"
#include "resources/StringTable.h"

#include <algorithm>

namespace {

using Action = LibmodbusSlave::Action;

// Keeps the order on the line and any repeats, so a register sent twice is listed twice. Functions
// 6 and 16 are the Modbus writes of one and of several registers. An INIT, being a function 6
// write to address 0, would show up here as 0.
std::vector<int> WrittenRegisters(const std::vector<LibmodbusSlave::Request>& requests) {
    std::vector<int> registers;
    for (const auto& r : requests)
        if (r.function == 6 || r.function == 16) registers.push_back(r.address);
    return registers;
}

// INIT is recognised as a single-register write to address 0; the value written is not looked at.
bool SawInit(const std::vector<LibmodbusSlave::Request>& requests) {
    return std::any_of(requests.begin(), requests.end(),
                       [](const auto& r) { return r.function == 6 && r.address == 0; });
}

TEST_F(DocumentOnLine, ReadAllFillsTheTree) {
    ASSERT_TRUE(Run(Dev().ReadBranch(Root())));
    EXPECT_FALSE(ui.closedByGiveUp);
    EXPECT_EQ(ui.operations, std::vector<int>{ExchangeOperation::ReadBranch});
    EXPECT_EQ(ui.titles[0], "Идет чтение параметров из прибора");
    EXPECT_EQ(ui.closes, 1);
    // One request for each parameter: neighbouring registers are not merged into one read, and
    // nothing is repeated on a line without faults.
    EXPECT_EQ(slave.RequestCount(), static_cast<std::size_t>(kTreeParameters));

    struct Case {
        const char* name;
        int index;
        const char* value;
    } cases[] = {
        {"0x0001", 0, "ZEF10"},   {"0x0004", 0, "16"},      {"0x0005", 0, "9600"},   {"0x0015", 0, "8"},
        {"0x0018", 0, "100.000"}, {"0x001A", 0, "-40.000"}, {"0x0028", 0, "100.000"}, {"0x0030", 1, "5"},
    };
    // The index picks the instance of a name that occurs more than once in the tree: 0x0030 is
    // there twice, and index 1 is the second.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(P(c.name, c.index).m_value, c.value);
        EXPECT_EQ(P(c.name, c.index).m_errorText, "");
    }
    EXPECT_EQ(ui.counter, "14 из 14");
    EXPECT_EQ(ui.total, kTreeParameters);
    // Stops the test here if the log is too short, because the checks below take its front, its
    // back and the line before the last.
    ASSERT_GE(ui.lines.size(), 3u);
    EXPECT_EQ(ui.lines.front(), "Читаем ветвь 'Прибор'");
    EXPECT_NE(std::find(ui.lines.begin(), ui.lines.end(), "  Чтение: 0x0030:1 = 5"), ui.lines.end());
    EXPECT_EQ(ui.lines[ui.lines.size() - 2], "");
    EXPECT_EQ(ui.lines.back(), "Задание выполнено. Окно будет закрыто автоматически.");
    EXPECT_TRUE(described.doc->IsModified());
}

TEST_F(DocumentOnLine, ReadOneBranch) {
    ASSERT_TRUE(Run(Dev().ReadBranch(Branch("Диапазон"))));
    std::vector<int> read;
    for (const auto& r : slave.Requests()) read.push_back(r.address);
    // The walk stays inside the branch and follows the order of its parameters, with one request
    // for each of the five.
    EXPECT_EQ(read, (std::vector<int>{0x15, 0x16, 0x18, 0x1A, 0x1C}));
    EXPECT_EQ(P("0x0015").m_value, "8");
    // A parameter outside the branch keeps the no-data text it had before any reading.
    EXPECT_EQ(P("0x0004").m_value, Resources::String(kStringNoData));
    EXPECT_EQ(ui.total, 5);
}

TEST_F(DocumentOnLine, WriteAllWritesEveryEditableParameter) {
    ReadAll();
    ASSERT_EQ(P("0x0030", 1).SetValueFromText("9", false), 1);
    ASSERT_EQ(P("0x0026").SetValueFromText("2.5", false), 1);
    ASSERT_TRUE(Run(Dev().WriteBranch(Root())));
    EXPECT_EQ(ui.operations.back(), ExchangeOperation::WriteAll);
    // Eleven of the 14 tree parameters are written. 0x0001, 0x001A and 0x001C are read with the
    // tree but left out here, and 0x0030 comes twice because each of its two instances is written.
    EXPECT_EQ(WrittenRegisters(slave.Requests()),
              (std::vector<int>{0x04, 0x05, 0x15, 0x16, 0x18, 0x26, 0x28, 0x2A, 0x2C, 0x30, 0x30}));
    // Both instances of 0x0030 go to the same address, so the last write decides what the device
    // holds: the 9 set in the second instance.
    EXPECT_EQ(slave.Get(0x30, 1), std::vector<std::uint16_t>{9});
    // 2.5 as a 32-bit float is 0x40200000; the high word goes into the lower register.
    EXPECT_EQ(slave.Get(0x26, 2), (std::vector<std::uint16_t>{0x4020, 0x0000}));
    EXPECT_FALSE(P("0x0026").IsChanged());
    EXPECT_FALSE(SawInit(slave.Requests()));
}

TEST_F(DocumentOnLine, WriteChangedOnTheTreeAndOnOneBranch) {
    struct Case {
        const char* what;
        bool wholeTree;
        std::vector<int> written;
        int networkApplies;
        bool rangeQuestion;
    } cases[] = {
        {"whole tree", true, {0x04, 0x16}, 1, true},
        {"one branch", false, {0x16}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReadAll();
        // The records add up over the rounds and the reading above may add to them, so they are
        // emptied here to hold only what the write causes.
        ui.networkApplies = 0;
        ui.boxes.clear();
        ui.posted.clear();
        ui.exchangeLockFree.clear();
        ASSERT_EQ(P("0x0004").SetValueFromText("17", false), 1);
        ASSERT_EQ(P("0x0016").SetValueFromText("-5", false), 1);
        // Both rounds edit 0x0004 and 0x0016. The branch round leaves 0x0004 alone because it lies
        // outside the branch, and so the network settings are not applied either.
        ASSERT_TRUE(Run(Dev().WriteChangedBranch(c.wholeTree ? Root() : Branch("Диапазон"))));
        EXPECT_EQ(ui.titles.back(), "Идет запись измененных значений параметров в прибор");
        EXPECT_EQ(WrittenRegisters(slave.Requests()), c.written);
        EXPECT_FALSE(P("0x0016").IsChanged());
        // A written network parameter asks the main window to apply the new settings.
        EXPECT_EQ(ui.networkApplies, c.networkApplies);
        // A written range parameter recomputes the output scale and offers to read the device again.
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].text, Resources::String(302));
        // Asked once the operation had given the exchange lock back.
        EXPECT_EQ(ui.exchangeLockFree, std::vector<bool>{true});
        EXPECT_EQ(ui.posted, std::vector<int>{kReadAllCommand});
        // The new lower bound of -5 becomes the minimum of 0x0026, and the upper bound stays 100.
        // The span is then 105, and the maximum of 0x002A is a quarter of it: 105 / 4 = 26.25.
        EXPECT_DOUBLE_EQ(P("0x0026").m_min, -5.0);
        EXPECT_DOUBLE_EQ(P("0x0028").m_max, 100.0);
        EXPECT_DOUBLE_EQ(P("0x002A").m_max, 26.25);
        slave.ClearRequests();
    }
}

TEST_F(DocumentOnLine, CompareNotesTheDifferences) {
    ReadAll();
    // Changed on the device only, after the document has read 16 and 5, so the comparison finds
    // both registers different.
    slave.Set(0x0004, {17});
    slave.Set(0x0030, {7});
    // A value that cannot be read is an exchange error, not a difference.
    Treat(0x0026, Action::Refuse);
    ASSERT_TRUE(Run(Dev().CompareBranch(Root())));
    EXPECT_EQ(ui.operations.back(), ExchangeOperation::Compare);
    EXPECT_EQ(Dev().m_diffCount, 3);  // 0x0004 and both instances of 0x0030
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].caption, "Результат сравнения");
    EXPECT_EQ(ui.boxes[0].style, Mb::IconInformation);
    EXPECT_TRUE(ui.boxes[0].text.starts_with("Отличия: 3:\n\n1) Параметер '0x0004 (Сетевой адрес)' в конфигурации: "
                                             "значение=16, Редактируемый, принадлежность: Пользователь; в приборе: "
                                             "значение=17, Редактируемый, принадлежность: Пользователь.\n"))
        << ui.boxes[0].text;
    // The device's value is noted in the parameter's error text, the same field that holds the
    // exchange error of 0x0026 below; a parameter that matches has it empty.
    EXPECT_EQ(P("0x0004").m_errorText, "Знач-е в приборе: '17',РедактируемыйПользователь");
    EXPECT_EQ(P("0x0026").m_errorText, Resources::String(196));
    EXPECT_EQ(P("0x0028").m_errorText, "");
    EXPECT_NE(std::find(ui.lines.begin(), ui.lines.end(), "  Сравниваем: 0x0030=5:1<>7"), ui.lines.end());
    // The refused parameter still counts as done, so the counter reaches its end.
    EXPECT_EQ(ui.counter, "14 из 14");
    // The configuration keeps its own values.
    EXPECT_EQ(P("0x0004").m_value, "16");
}

TEST_F(DocumentOnLine, CompareReportsTheFirstTenDifferences) {
    ReadAll();
    slave.Set(0x0004, {17});
    slave.Set(0x0005, {19200});
    slave.Set(0x0015, {3});
    SetFloat(0x0016, 1.0f);
    SetFloat(0x0018, 99.0f);
    SetFloat(0x001A, -41.0f);
    SetFloat(0x001C, 61.0f);
    SetFloat(0x0026, 1.0f);
    SetFloat(0x0028, 99.0f);
    SetFloat(0x002A, 1.0f);
    SetFloat(0x002C, 2.0f);
    slave.Set(0x0030, {6});
    ASSERT_TRUE(Run(Dev().CompareBranch(Root())));
    // Every tree parameter but 0x0001 now differs: eleven single registers and the two instances
    // of 0x0030 make 13.
    EXPECT_EQ(Dev().m_diffCount, 13);
    ASSERT_EQ(ui.boxes.size(), 1u);
    const std::string& text = ui.boxes[0].text;
    EXPECT_TRUE(text.starts_with("Отличия: 13 (показанны только первые 10):\n")) << text;
    // The line break in front ties the number to the start of an entry, so digits inside a value
    // cannot match.
    EXPECT_NE(text.find("\n10) Параметер"), std::string::npos);
    EXPECT_EQ(text.find("\n11) Параметер"), std::string::npos);
    int noted = 0;
    for (const char* name : {"0x0004", "0x0005", "0x0015", "0x0016", "0x0018", "0x001A", "0x001C", "0x0026", "0x0028",
                             "0x002A", "0x002C"})
        noted += P(name).m_errorText.starts_with("Знач-е в приборе:");
    noted += P("0x0030", 0).m_errorText.starts_with("Знач-е в приборе:");
    noted += P("0x0030", 1).m_errorText.starts_with("Знач-е в приборе:");
    // The limit of ten holds for the notes on the parameters as well as for the message, while the
    // difference count goes on to 13.
    EXPECT_EQ(noted, 10);
}

TEST_F(DocumentOnLine, CompareWithoutDifferences) {
    ReadAll();
    ASSERT_TRUE(Run(Dev().CompareBranch(Branch("Выход"))));
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "Отличий не обнаружено");
    // Only the four reads of the comparison are counted, so this relies on ReadAll leaving the
    // request log empty.
    EXPECT_EQ(slave.RequestCount(), 4u);
}

TEST_F(DocumentOnLine, InitialiseNeedsTheRight) {
    Dev().m_canInitialise = false;
    // Run succeeds although no dialog opens: the refusal is told by a message box, and the empty
    // operation list shows that nothing was started.
    ASSERT_TRUE(Run(Dev().InitialiseBranch(Root())));
    EXPECT_TRUE(ui.operations.empty());
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_TRUE(ui.boxes[0].text.starts_with("Авторизация относится к устаревшим функциям."));

    Dev().m_canInitialise = true;
    ASSERT_TRUE(Run(Dev().InitialiseBranch(Root())));
    EXPECT_EQ(ui.titles.back(), "Идет инициализация прибора");
    // Initialising writes only three of the eleven registers that a full write sends.
    EXPECT_EQ(WrittenRegisters(slave.Requests()), (std::vector<int>{0x04, 0x05, 0x15}));
    EXPECT_EQ(slave.Get(0x15, 1), std::vector<std::uint16_t>{0});
    // The document takes over the initial value too, so it agrees with the device without another
    // read.
    EXPECT_EQ(P("0x0015").m_value, "0");
}

// INIT follows an operation as its end says.
TEST_F(DocumentOnLine, InitAfterWrites) {
    // Stands in for the ZEF model so that each case can choose whether the model asks for INIT
    // after a write.
    struct InitModel : DeviceModelHooks {
        Parameter* SyncPairedParameter(Parameter&) override { return nullptr; }
        bool NeedsInitAfterWrite() const override { return wanted; }
        bool wanted = false;
    } model;
    AppContext& app = AppContext::Instance();
    // The previous model is kept because the replacement is a local object; the end of the test
    // puts it back.
    DeviceModelHooks* zef = app.m_currentDevice.exchange(&model);
    ReadAll();

    struct Case {
        const char* what;
        int operation;
        bool modelWantsInit;
        int refused;  // register refused by the device, 0 none
        bool init;
    } cases[] = {
        {"write all", ExchangeOperation::WriteAll, true, 0, true},
        {"write all, model without INIT", ExchangeOperation::WriteAll, false, 0, false},
        {"write all with a failure", ExchangeOperation::WriteAll, true, 0x28, false},
        {"write one", ExchangeOperation::WriteOne, true, 0, true},
        {"write one refused", ExchangeOperation::WriteOne, true, 0x04, false},
        {"group write, one written", ExchangeOperation::WriteGroup, false, 0x04, true},
        {"group write, none written", ExchangeOperation::WriteGroup, false, -1, false},
        {"read all", ExchangeOperation::ReadBranch, true, 0, false},
        {"read one", ExchangeOperation::ReadOne, true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        model.wanted = c.modelWantsInit;
        slave.ClearRequests();
        // A negative value refuses every request and a positive one only that register. Zero
        // removes the filter, since the one set by an earlier case would otherwise stay in force.
        if (c.refused < 0) slave.SetFilter([](const auto&) { return Action::Refuse; });
        else if (c.refused) Treat(c.refused, Action::Refuse);
        else slave.SetFilter(nullptr);
        switch (c.operation) {
        case ExchangeOperation::WriteAll: ASSERT_TRUE(Run(Dev().WriteBranch(Root()))); break;
        case ExchangeOperation::ReadBranch: ASSERT_TRUE(Run(Dev().ReadBranch(Root()))); break;
        case ExchangeOperation::WriteOne:
        case ExchangeOperation::ReadOne:
            // The dialog is run directly here, so the test itself supplies the parameter and the
            // progress total. The end of the operation sets the pointer back to null.
            Dev().m_singleParameter = &P("0x0004");
            g_progressTotal = 1;
            ASSERT_TRUE(Run(Dev().RunExchangeDialog(c.operation)));
            EXPECT_EQ(Dev().m_singleParameter.load(), nullptr);
            break;
        case ExchangeOperation::WriteGroup:
            // With 0x0004 refused, 0x0030 still gets written, and that one success is enough for
            // INIT even though the model does not ask for it. A full write is stricter: one
            // refused register is enough to leave INIT out.
            Dev().m_groupList = {&P("0x0004"), &P("0x0030", 1)};
            g_progressTotal = 2;
            ASSERT_TRUE(Run(Dev().RunExchangeDialog(c.operation)));
            EXPECT_EQ(Dev().m_groupMode, 0);
            break;
        }
        EXPECT_FALSE(ui.closedByGiveUp);
        EXPECT_EQ(SawInit(slave.Requests()), c.init);
    }
    app.m_currentDevice = zef;
}

TEST_F(DocumentOnLine, GroupReadInListOrder) {
    // The list runs against the tree order on purpose: 0x0030 must be read before 0x0004.
    Dev().m_groupList = {&P("0x0030", 1), &P("0x0004")};
    g_progressTotal = 2;
    ASSERT_TRUE(Run(Dev().RunExchangeDialog(ExchangeOperation::ReadGroup)));
    EXPECT_EQ(ui.titles.back(), "Идет чтение группы параметров из прибора");
    std::vector<int> read;
    for (const auto& r : slave.Requests()) read.push_back(r.address);
    EXPECT_EQ(read, (std::vector<int>{0x30, 0x04}));
    EXPECT_EQ(P("0x0004").m_value, "16");
}

// The abort button only asks; the operation stops at its next parameter and its own end closes the
// dialog and runs the follow-ups, once.
TEST_F(DocumentOnLine, AbortStopsTheWalkAndEndsOnce) {
    AppContext& app = AppContext::Instance();
    // In batch mode the end of the operation also saves to the command file and sets the batch
    // event, which lets the test count the follow-ups.
    app.m_options.flags = CommandLineOptions::Batch | CommandLineOptions::Read;
    Event batchDone;
    app.m_batchDoneEvent = &batchDone;
    // Slow answers keep the walk of 14 parameters running long enough for the abort to land in its
    // middle.
    slave.SetAnswerDelayMs(20);
    ui.abortAtLine = 3;
    ASSERT_TRUE(Run(Dev().ReadBranch(Root())));
    app.m_batchDoneEvent = nullptr;
    EXPECT_FALSE(ui.closedByGiveUp);
    EXPECT_EQ(ui.closes, 1);
    EXPECT_EQ(ui.saves, 1);
    EXPECT_TRUE(batchDone.IsSet());
    EXPECT_EQ(app.m_exitStatus, ExitStatus::Aborted);
    // The bound leaves room for requests sent between the third log line and the moment the walk
    // notices the stop.
    EXPECT_LT(slave.RequestCount(), 6u);
    EXPECT_EQ(std::count(ui.lines.begin(), ui.lines.end(), "Задание выполнено. Окно будет закрыто автоматически."), 1);
    // The operation's end took the stop request back.
    EXPECT_FALSE(Dev().IsStopRequested());
}

// An operation the thread does not run ends only by the abort button.
TEST_F(DocumentOnLine, AbortClosesADialogNothingRuns) {
    // Zero is reached with an empty log, so the button is pressed as soon as the dialog is open;
    // with nothing running, no line would ever arrive to trigger it.
    ui.abortAtLine = 0;
    ASSERT_TRUE(Run(Dev().RunExchangeDialog(ExchangeOperation::Reserved)));
    EXPECT_FALSE(ui.closedByGiveUp);
    EXPECT_EQ(ui.closes, 1);
    EXPECT_EQ(slave.RequestCount(), 0u);
    // The stop request stays until the next dialog opens, which then runs normally.
    EXPECT_TRUE(Dev().IsStopRequested());
    // Turns the scripted abort off, or the reading below would be aborted at once too.
    ui.abortAtLine = -1;
    ReadAll();
    EXPECT_EQ(P("0x0004").m_value, "16");
}

// Stopping the threads while a walk runs: the transfer on the line ends at once, every further one at
// its first wait, the walk ends, its dialog closes and no lock stays held.
TEST_F(DocumentOnLine, StopThreadsDuringAWalk) {
    slave.SetAnswerDelayMs(30);
    // This runs on the dialog's thread with the dialog's own lock released, so the walk can still
    // add lines and close the dialog while StopThreads is at work.
    ui.whileOpen = [this] {
        ASSERT_TRUE(slave.WaitForRequests(3, 5000));
        Dev().StopThreads();
    };
    ASSERT_TRUE(Run(Dev().ReadBranch(Root())));
    EXPECT_FALSE(ui.closedByGiveUp);
    EXPECT_FALSE(Dev().IsTransmitThreadRunning());
    // Three requests were seen before the stop, and at most one more may slip out.
    EXPECT_LE(slave.RequestCount(), 4u);
    AppContext& app = AppContext::Instance();
    // Trying the lock makes one left held fail the test instead of hanging it.
    ASSERT_TRUE(app.m_deviceLock.try_lock());
    app.m_deviceLock.unlock();
    ASSERT_TRUE(Dev().m_portLock.try_lock());
    Dev().m_portLock.unlock();
    EXPECT_FALSE(Dev().m_port.m_abortEvent.IsSet());
    // The follow-ups that would ask the user are left out while stopping.
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(DocumentOnLine, StopThreadsWithNothingRunning) {
    Dev().StopThreads();
    EXPECT_FALSE(Dev().IsTransmitThreadRunning());
    // A second stop in a row must do no harm, and the thread must start and read normally
    // afterwards.
    Dev().StopThreads();
    ASSERT_TRUE(Dev().StartTransmitThread());
    ReadAll();
    EXPECT_EQ(P("0x0004").m_value, "16");
}

TEST_F(DocumentOnLine, NoMainWindowNoDialog) {
    ui.mainWindow = false;
    // Without a main window the call itself reports failure, before any dialog is opened or any
    // request is sent.
    EXPECT_FALSE(Dev().ReadBranch(Root()));
    EXPECT_TRUE(ui.operations.empty());
    EXPECT_EQ(slave.RequestCount(), 0u);
}

}  // namespace
