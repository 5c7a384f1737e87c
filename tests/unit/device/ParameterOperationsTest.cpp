// Reading, writing and comparing one parameter: the log lines, the error log, the five-failures stops and
// the refusals that send nothing.
#include "LineFixture.h"
#include "link/DeviceOperations.h"
#include "link/ErrorLog.h"
#include "link/ExchangeOperation.h"
#include "model/ExitStatus.h"
#include "model/Text.h"
#include "resources/StringTable.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using Action = LibmodbusSlave::Action;

// With the default index of -1 the parameter keeps the index fields its constructor gave it, and
// its log lines name it without a suffix. An index of 0 or more marks it as indexed, so "0x0005"
// with index 2 is logged as "0x0005:2".
std::unique_ptr<Parameter> Make(const std::string& name, const std::string& type, int registers, int index = -1) {
    auto p = std::make_unique<Parameter>(name);
    p->m_type = type;
    p->m_registerCount = static_cast<std::uint8_t>(registers);
    if (index >= 0) {
        p->m_indexed = 1;
        p->m_linearIndex = index;
    }
    return p;
}

// A file that does not exist reads as an empty string, because the stream fails to open and
// nothing is copied. Tests rely on this to expect "" when no error was logged.
std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ParameterOnLine : public DocumentOnLine {
protected:
    // One parameter through the read-one or write-one operation, so that its log line shows.
    int RunOne(int operation, Parameter& p) {
        // The device gets a bare pointer, so the parameter must outlive the exchange. Run waits
        // for the operation to settle before it returns, which lets callers pass a parameter local
        // to their loop.
        Dev().m_singleParameter = &p;
        // This total is the second number of the dialog's counter, as in "1 из 1".
        g_progressTotal = 1;
        // EXPECT rather than ASSERT, since a fatal assertion returns without a value and cannot be
        // used in a function that returns int.
        EXPECT_TRUE(Run(Dev().RunExchangeDialog(operation)));
        return static_cast<int>(ui.lines.size());
    }
    std::string LogPath() const { return (std::filesystem::temp_directory_path() / "zef-device-errors.log").string(); }
};

TEST_F(ParameterOnLine, ReadLogLinesAndErrorLog) {
    AppContext::Instance().m_errorLogPath = LogPath();
    std::filesystem::remove(LogPath());
    struct Case {
        const char* what;
        int index;
        Action action;
        const char* line;
        const char* logged;  // the error-log line, "" none
    } cases[] = {
        {"indexed", 2, Action::Answer, "  Чтение: 0x0005:2 = 9600", ""},
        {"not indexed", -1, Action::Answer, "  Чтение: 0x0005 = 9600", ""},
        // A failed read says so with its reason, never with the value the parameter had before.
        {"refused", 2, Action::Refuse, "  Чтение: 0x0005:2 - не прочитано: Не могу раскодировать ответ",
         "0x0005:2 - Не могу раскодировать ответ\n"},
        {"silent", -1, Action::Silence, "  Чтение: 0x0005 - не прочитано: Таймаут при передаче данных (нет связи)",
         "0x0005 - Таймаут при передаче данных (нет связи)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The log is appended to, so a line left by the previous case would show up in this case's
        // comparison.
        std::filesystem::remove(LogPath());
        Treat(0x0005, c.action);
        auto p = Make("0x0005", "1200:2400:4800:9600", 1, c.index);
        RunOne(ExchangeOperation::ReadOne, *p);
        // Stops the test before front() is called on an empty list, which would be undefined
        // behaviour.
        ASSERT_GE(ui.lines.size(), 1u);
        EXPECT_EQ(ui.lines.front(), c.line);
        // The error log is code page 1251, as it always was.
        EXPECT_EQ(Text::Cp1251ToUtf8(FileText(LogPath())), c.logged);
    }
}

// Five parameters at two requests each make the 10 requests expected here. The tree holds 14
// parameters, so a walk that missed the stop would go on well past that count.
TEST_F(ParameterOnLine, FiveReadTimeoutsStopTheWalk) {
    SilenceAll();
    // Ticked beforehand so that the check after the read can see the stop untick it.
    ui.checks[kAutoReadMenuItem] = true;
    ASSERT_TRUE(Run(Dev().ReadBranch(Root())));
    // Each silent read is sent twice (one resend after a time-out).
    EXPECT_EQ(slave.RequestCount(), 10u);
    ASSERT_EQ(ui.boxes.size(), 1u);
    const std::string& text = ui.boxes[0].text;
    EXPECT_TRUE(text.starts_with("Так как прошло 5 неудачных попыток чтения параметров подряд,\nпохоже что прибор ЗЕФ10 "
                                 "не подключен"))
        << text;
    EXPECT_NE(text.find(" - Режим автоматического чтения параметров был отключен."), std::string::npos);
    EXPECT_TRUE(text.ends_with(" - Операции обмена были приостановлены."));
    EXPECT_EQ(ui.boxes[0].style, Mb::IconStop | Mb::TopMost);
    // Told when the read had given the exchange lock back.
    EXPECT_EQ(ui.exchangeLockFree, std::vector<bool>{true});
    EXPECT_FALSE(ui.checks[kAutoReadMenuItem]);
    // The stop itself clears the counter; otherwise the very next time-out would already be past
    // the limit.
    EXPECT_EQ(g_timeoutCount, 0);

    // The next time-out counts from one again; one without the stop counts nothing.
    auto p = Make("0x0004", "int", 1);
    // Result 2 is a time-out. The second argument decides whether it is counted: with true the
    // counter goes from 0 to 1, with false it stays at 1.
    EXPECT_EQ(ReadParameterFromDevice(p.get(), true), 2);
    EXPECT_EQ(g_timeoutCount, 1);
    EXPECT_EQ(ReadParameterFromDevice(p.get(), false), 2);
    EXPECT_EQ(g_timeoutCount, 1);
    // Without a filter the slave answers again, and one successful read takes the counter from 1
    // back to 0. Only failures in a row therefore add up to a stop.
    slave.SetFilter(nullptr);
    EXPECT_EQ(ReadParameterFromDevice(p.get(), true), 0);
    EXPECT_EQ(g_timeoutCount, 0);
}

TEST_F(ParameterOnLine, FiveFailedWritesStopTheGroup) {
    // The parameters need values first, because a write without data is refused before anything is
    // sent and would never time out. The slave must still answer at this point, so silence comes
    // after. ReadAll also clears the request list, which leaves only the writes in the count
    // below.
    ReadAll();
    SilenceAll();
    // Seven parameters, two more than the limit: the stop after the fifth gives 5 x 2 = 10
    // requests, where the whole group would give 14.
    Dev().m_groupList = {&P("0x0004"), &P("0x0005"), &P("0x0015"), &P("0x0016"),
                         &P("0x0018"), &P("0x0026"), &P("0x0028")};
    g_progressTotal = 7;
    ASSERT_TRUE(Run(Dev().RunExchangeDialog(ExchangeOperation::WriteGroup)));
    EXPECT_EQ(slave.RequestCount(), 10u);
    EXPECT_NE(std::find(ui.lines.begin(), ui.lines.end(), "Прошло 5 безуспешных попыток записи!"), ui.lines.end());
    EXPECT_EQ(AppContext::Instance().m_exitStatus, ExitStatus::NoAnswer);
    // Unlike the stop of a read walk, this one is told in the log lines and the exit status,
    // without a message box.
    EXPECT_TRUE(ui.boxes.empty());
}

// Both refusals happen before the line is touched: result 5 for a parameter that still holds the
// "no data" text, with an error text, and result 6 for a negative linear index, with none.
TEST_F(ParameterOnLine, WritesThatSendNothing) {
    struct Case {
        const char* what;
        std::string value;
        int index;
        int result;
        const char* error;
    } cases[] = {
        {"no data", "Нет данных", 0, 5, "Значение не записано, так как параметр не инициализирован"},
        {"no linear index", "5", -1, 6, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto p = Make("0x0004", "int", 1);
        p->m_value = c.value;
        p->m_linearIndex = c.index;
        // The progress counter runs on from case to case, so it is compared with its value just
        // before the call. A refused write still advances it by one; otherwise the progress of a
        // group would never reach its total.
        const int before = g_progressDone;
        EXPECT_EQ(WriteParameterToDevice(p.get(), 1), c.result);
        EXPECT_EQ(p->m_errorText, c.error);
        EXPECT_EQ(g_progressDone, before + 1);
    }
    EXPECT_EQ(slave.RequestCount(), 0u);
    // Reading and comparing refuse a negative linear index with the same result 6, also without a
    // request.
    auto p = Make("0x0004", "int", 1);
    p->m_linearIndex = -1;
    EXPECT_EQ(ReadParameterFromDevice(p.get(), true), 6);
    EXPECT_EQ(CompareParameterWithDevice(p.get()), 6);
    EXPECT_EQ(slave.RequestCount(), 0u);
}

// A write that failed says so with its reason; the counter counts only what was written, and the last line
// says how many failed and how many had no value to write.
TEST_F(ParameterOnLine, TheLogSaysWhatWasNotWritten) {
    struct Case {
        const char* what;
        Action action;
        const char* line;
        const char* counter;
        const char* last;
    } cases[] = {
        {"written", Action::Answer, "  Запись: 0x0004 = 5 [новое значение]", "1 из 1",
         "Задание выполнено. Окно будет закрыто автоматически."},
        {"refused", Action::Refuse, "  Запись: 0x0004 = 5 - не записано: Не могу раскодировать ответ", "0 из 1",
         "Задание выполнено; ошибок обмена: 1 из 1. Окно будет закрыто автоматически."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Leaves only this case's lines, so that front() is its write and back() its closing
        // message.
        ui.lines.clear();
        Treat(0x0004, c.action);
        auto p = Make("0x0004", "int", 1);
        p->m_value = "5";
        RunOne(ExchangeOperation::WriteOne, *p);
        ASSERT_GE(ui.lines.size(), 2u);
        EXPECT_EQ(ui.lines.front(), c.line);
        EXPECT_EQ(ui.counter, c.counter);
        EXPECT_EQ(ui.lines.back(), c.last);
    }
}

// Writing everything of a document that holds no values sends nothing, and says so at the end.
TEST_F(ParameterOnLine, WritingValuesThatAreNotThereIsToldAtTheEnd) {
    // No ReadAll comes first, so the tree's parameters hold no values and each write is skipped.
    ASSERT_TRUE(Run(Dev().WriteBranch(Root())));
    EXPECT_EQ(slave.RequestCount(), 0u);
    ASSERT_FALSE(ui.lines.empty());
    const std::string& last = ui.lines.back();
    EXPECT_TRUE(last.starts_with("Задание выполнено; без данных, не записано: ")) << last;
    EXPECT_TRUE(last.ends_with(". Окно будет закрыто автоматически.")) << last;
    // The message must not report a count of zero. The leading colon and space matter: a count of
    // 10 gives ": 10.", which does not match.
    EXPECT_EQ(last.find(": 0."), std::string::npos) << last;
}

// The same initial value 100 is sent in different forms: clb.k with index 3 sends 4095 (0x0FFF,
// seen with its bytes swapped as 0xFF0F), clb.k with index 2 sends 0, and 0x0030 sends plain 100.
// The log line shows 100 in each case, not the register value.
TEST_F(ParameterOnLine, InitialisingWritesTheInitialValue) {
    struct Case {
        const char* name;
        int index;
        std::uint16_t registerValue;  // "CLB.K" goes high byte first: 4095 arrives as 0xFF0F
        const char* line;
    } cases[] = {
        {"clb.k", 3, 0xFF0F, "  Запись: clb.k:3 = 100 [новое значение]"},
        {"clb.k", 2, 0, "  Запись: clb.k:2 = 100 [новое значение]"},
        {"0x0030", 1, 100, "  Запись: 0x0030:1 = 100 [новое значение]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << ":" << c.index);
        slave.ClearRequests();
        auto p = Make(c.name, "int", 1, c.index);
        p->m_initialValue = "100";
        // Mode -1 takes the value from m_initialValue; m_value is not set here.
        ASSERT_EQ(Dev().WriteParameterToDevice(*p, -1), 0) << p->m_errorText;
        ASSERT_EQ(slave.RequestCount(), 1u);
        EXPECT_EQ(slave.Requests()[0].values, std::vector<std::uint16_t>{c.registerValue});
    }
    // The log line shows the value chosen for the write.
    DescBranch branch("Ветвь", 1, 1, 0, 0);
    // The branch owns the parameter and lives on this stack frame, so it must stay until Run has
    // seen the operation end.
    branch.m_parameters.push_back(Make("clb.k", "int", 1, 3));
    branch.m_parameters.back()->m_initialValue = "100";
    Dev().m_canInitialise = true;
    ASSERT_TRUE(Run(Dev().InitialiseBranch(&branch)));
    EXPECT_NE(std::find(ui.lines.begin(), ui.lines.end(), std::string(cases[0].line)), ui.lines.end());
}

// The write goes out only when the value has changed, the menu item is ticked and there is a main
// window. Each of the last three cases drops one condition and expects 1000 with no request sent.
TEST_F(ParameterOnLine, ImmediateWrite) {
    struct Case {
        const char* what;
        bool changed, checked, mainWindow;
        int result;
        std::size_t requests;
    } cases[] = {
        {"written", true, true, true, 0, 1},
        {"not changed", false, true, true, 1000, 0},
        {"mode off", true, false, true, 1000, 0},
        {"no main window", true, true, false, 1000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        slave.ClearRequests();
        auto p = Make("0x0004", "int", 1);
        p->m_value = "21";
        p->m_changed = c.changed;
        p->m_errorText = "old";
        ui.checks[kImmediateWriteMenuItem] = c.checked;
        ui.mainWindow = c.mainWindow;
        EXPECT_EQ(WriteParameterIfImmediate(p.get()), c.result);
        EXPECT_EQ(slave.RequestCount(), c.requests);
    }
    // The fixture put 16 in this register, so 21 proves that the first case's write reached the
    // device.
    EXPECT_EQ(slave.Get(0x0004, 1), std::vector<std::uint16_t>{21});
}

// The comparison reads into a parameter of the same layout: a value with decimals compares as itself.
TEST_F(ParameterOnLine, CompareKeepsTheDecimals) {
    // With two decimals the register 1234 reads as "12.34". If the parameter used for reading
    // lacked the decimals, it would hold a different text and be counted as a difference.
    slave.Set(0x0040, {1234});
    auto p = Make("0x0040", "stored_dot", 1);
    p->m_decimals = 2;
    p->m_value = "12.34";
    EXPECT_EQ(CompareParameterWithDevice(p.get()), 0);
    EXPECT_EQ(Dev().m_diffCount, 0);
    EXPECT_EQ(p->m_errorText, "");
    // With a stop requested the comparison returns 3, even though the values are equal.
    Dev().m_stopEvent.Set();
    EXPECT_EQ(CompareParameterWithDevice(p.get()), 3);
    // The event stays set until it is reset, so the stop must not outlast this check.
    Dev().m_stopEvent.Reset();
}

TEST(ErrorLog, OneLinePerFailure) {
    const std::string path = (std::filesystem::temp_directory_path() / "zef-error-log-test.log").string();
    std::filesystem::remove(path);
    Parameter p("0x0005");
    p.m_indexed = 1;
    p.m_linearIndex = 2;
    p.m_errorText = "Таймаут";
    EXPECT_TRUE(ErrorLog::Append(path, p));
    p.m_errorText.clear();
    // An empty error text counts as success but adds no line, which is why the file ends up with
    // two lines after three calls.
    EXPECT_TRUE(ErrorLog::Append(path, p));  // nothing to say
    // The linear index is still 2, yet the next line has no ":2": the suffix depends on m_indexed
    // alone.
    p.m_indexed = 0;
    p.m_errorText = "Ошибка";
    EXPECT_TRUE(ErrorLog::Append(path, p));
    EXPECT_EQ(Text::Cp1251ToUtf8(FileText(path)), "0x0005:2 - Таймаут\n0x0005 - Ошибка\n");
    // The folder does not exist, so the file cannot be opened, and the failure comes back as
    // false.
    EXPECT_FALSE(ErrorLog::Append("/nonexistent-folder/log", p));
    std::filesystem::remove(path);
}

}  // namespace
