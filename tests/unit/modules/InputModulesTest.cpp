// The input-module models: their I/O state layout, the calibration each asks for, their status rows with
// the bits behind them, the address and network-parameter rules, the tables and indicators of the I/O
// state window on a real tree, the tare-weight menu item, and the factory reset against a device.
#include "LineFixture.h"
#include "ModuleDocument.h"
#include "devices/modules/InputModules.h"
#include "devices/modules/OutputModules.h"
#include "fakes/FakeTreeRows.h"
#include "link/DeviceOperations.h"
#include "resources/StringTable.h"

#include <atomic>

namespace {

using namespace BaseDevice;

// Both titles begin with a line break, and the window text is compared with it included. They are
// named objects because the layout table below keeps references to them, not copies.
const std::string kInputsTitle = "\nСостояние входов";
const std::string kCombinedTitle = "\nСостояние входов и выходов";

// A module maker in these tables takes just the document, while this constructor also needs the
// channel count as a flag. These two wrappers fix that flag, so both forms of the module can stand
// in a table beside the plain Make entries.
std::unique_ptr<CQVI11> FourChannels(DocumentAccess* document) { return std::make_unique<CQVI11>(true, document); }
std::unique_ptr<CQVI11> OneChannel(DocumentAccess* document) { return std::make_unique<CQVI11>(false, document); }

// The layout has to be right both for models that draw their inputs and for those that don't.
// HasInputs and the title are separate answers: QVI04 has inputs, yet carries the combined title
// of the models without them.
TEST(InputModules, StateWindowLayout) {
    struct Case {
        const char* what;
        MakeModel make;
        bool inputs;
        const char* inputsName;
        // {1, 2, 3, 4} here means that the model must leave the caller's rectangle untouched; it
        // is the value the loop puts in before the call.
        Rect rect;
        int stepX, stepY;
        const std::string& title;
    } cases[] = {
        {"QVI01", Make<CQVI01>(), true, "rEAd", {14, 22, 30, 40}, 39, 25, kInputsTitle},
        {"QVI02", Make<CQVI02>(), true, "r.Cou", {10, 22, 26, 40}, 18, 25, kInputsTitle},
        {"QVI03", Make<CQVI03>(), false, "", {1, 2, 3, 4}, 0, 25, kCombinedTitle},
        {"QVI04", Make<CQVI04>(), true, "rEAd", {34, 32, 60, 60}, 70, 25, kCombinedTitle},
        {"QVI05", Make<CQVI05>(), true, "r.Cou", {14, 22, 30, 40}, 39, 25, kInputsTitle},
        {"QVI06", Make<CQVI06>(), false, "", {1, 2, 3, 4}, 0, 25, kCombinedTitle},
        {"QVI07", Make<CQVI07>(), true, "r.Cou", {6, 18, 22, 31}, 19, 14, kInputsTitle},
        {"QVI08", Make<CQVI08>(), false, "", {1, 2, 3, 4}, 0, 25, kCombinedTitle},
        {"QVI09", Make<CQVI09>(), false, "", {1, 2, 3, 4}, 0, 25, kCombinedTitle},
        {"QVI11", FourChannels, false, "", {1, 2, 3, 4}, 0, 25, kCombinedTitle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The model is made without a document, so none of these layout answers may depend on a
        // loaded tree.
        const auto model = c.make(nullptr);
        EXPECT_EQ(model->HasInputs(), c.inputs);
        EXPECT_FALSE(model->HasOutputs());
        EXPECT_EQ(model->GetInputsParamName(), c.inputsName);
        EXPECT_EQ(model->GetOutputsParamName(), "");
        // Filled with recognisable numbers first, because GetFirstInputRect writes through the
        // reference. For QVI03 the rectangle must come back as 1, 2, 3, 4, while QVI07 must
        // replace it with 6, 18, 22, 31.
        Rect rect{1, 2, 3, 4};
        model->GetFirstInputRect(rect);
        EXPECT_EQ(rect, c.rect);
        EXPECT_EQ(model->GetInputStepX(), c.stepX);
        EXPECT_EQ(model->GetRowStepY(), c.stepY);
        EXPECT_EQ(model->GetStateWindowTitle(), c.title);
    }
}

// Calibrate hands its request to the user interface, so the test reads what was recorded there. A
// model asks for one dialog, one wizard or, when CanCalibrate is false, nothing. The three that
// cannot calibrate, QVI02, QVI05 and QVI07, are those whose inputs parameter is "r.Cou".
TEST(InputModules, EachCalibrationAsksForItsDialogOrWizard) {
    using Wizard = UserInterface::Wizard;
    struct Case {
        const char* what;
        MakeModel make;
        bool can;
        std::vector<int> dialogs;
        // Empty when no wizard may open. That covers the models that ask for a dialog as well as
        // those that ask for nothing.
        std::optional<Wizard> wizard;
    } cases[] = {
        {"QVI01", Make<CQVI01>(), true, {kInputCalibrationDialog}, std::nullopt},
        {"QVI02", Make<CQVI02>(), false, {}, std::nullopt},
        {"QVI03", Make<CQVI03>(), true, {}, Wizard::OffsetSlope},
        {"QVI04", Make<CQVI04>(), true, {kInputCalibrationDialog}, std::nullopt},
        {"QVI05", Make<CQVI05>(), false, {}, std::nullopt},
        {"QVI06", Make<CQVI06>(), true, {}, Wizard::MutualInductance},
        {"QVI07", Make<CQVI07>(), false, {}, std::nullopt},
        {"QVI08", Make<CQVI08>(), true, {}, Wizard::OffsetSlope},
        {"QVI09", Make<CQVI09>(), true, {}, Wizard::Ph},
        {"QVI11", OneChannel, true, {}, Wizard::StrainGauge},
    };
    // The table uses the constant by name and would follow a change to it unnoticed, so the number
    // itself is pinned here.
    EXPECT_EQ(kInputCalibrationDialog, 334);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, so the dialogs and wizards recorded for one model can't be
        // counted for the next.
        ScopedExchangeUi scoped;
        const auto model = c.make(nullptr);
        EXPECT_EQ(model->CanCalibrate(), c.can);
        // The result is the same whether a dialog, a wizard or nothing was asked for, so it can't
        // tell the cases apart; the recorded lists below do that.
        EXPECT_EQ(model->Calibrate(), UserInterface::kDialogNotShown);
        EXPECT_EQ(scoped.ui.dialogs, c.dialogs);
        if (c.wizard) {
            // The wizard gets the model itself and a count of 0. The meter models pass their
            // number of steps in that last place instead.
            const UserInterface::WizardRequest asked{*c.wizard, model.get(), 0};
            EXPECT_EQ(scoped.ui.wizards, std::vector<UserInterface::WizardRequest>{asked});
        } else {
            EXPECT_TRUE(scoped.ui.wizards.empty());
        }
    }
}

// The three answers vary independently and none can be derived from another: QVI03 has a scanners
// tree but no model flag, QVI01 the reverse, and QVI06 has both and also needs an init after a
// write, as QVI09 does without the flag.
TEST(InputModules, ModelAnswers) {
    struct Case {
        const char* what;
        MakeModel make;
        bool modelFlag, scanners, initAfterWrite;
    } cases[] = {
        {"QVI01", Make<CQVI01>(), true, false, false}, {"QVI02", Make<CQVI02>(), true, false, false},
        {"QVI03", Make<CQVI03>(), false, true, false}, {"QVI04", Make<CQVI04>(), true, true, false},
        {"QVI05", Make<CQVI05>(), true, false, false}, {"QVI06", Make<CQVI06>(), true, true, true},
        {"QVI07", Make<CQVI07>(), true, false, false}, {"QVI08", Make<CQVI08>(), false, true, false},
        {"QVI09", Make<CQVI09>(), false, true, true},  {"QVI11", OneChannel, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto model = c.make(nullptr);
        EXPECT_EQ(model->GetModelFlag(), c.modelFlag);
        EXPECT_EQ(model->HasScannersTree(), c.scanners);
        EXPECT_EQ(model->NeedsInitAfterWrite(), c.initAfterWrite);
    }
}

// QVI-01 shows its values with one decimal, the others with three, whatever the process locale.
TEST(InputModules, ValueFormat) {
    // While this object lives the process locale writes a decimal comma, so a formatter that
    // followed the locale would give "12,3" and fail the checks below.
    ScopedCommaLocale comma;
    EXPECT_EQ(CQVI01().FormatValue(12.34f), "12.3");
    // Shows that the value is rounded, not cut: -0.06 to one decimal is -0.1, where cutting would
    // leave -0.0.
    EXPECT_EQ(CQVI01().FormatValue(-0.06f), "-0.1");
    EXPECT_EQ(CQVI04().FormatValue(12.34f), "12.340");
}

// ---- status rows ----

// Every row of the model for one status word, as "name: text", asked in order as the view asks them.
std::vector<std::string> StatusRows(const CBaseDevice& model, int status) {
    std::vector<std::string> rows;
    // The loop has no bound of its own. It ends at the first row without a name, so a model must
    // number its rows from 0 without gaps and return no name after the last one.
    for (int row = 0;; ++row) {
        auto name = model.GetStatusBitName(row);
        if (!name) {
            // The text must also be empty for the row that ended the loop, whatever the status
            // word is.
            EXPECT_EQ(model.GetStatusBitText(row, status), "") << "past the last row";
            return rows;
        }
        rows.push_back(*name + ": " + model.GetStatusBitText(row, status));
    }
}

// Each status word is checked against the full list of rows, so a missing, extra or misplaced row
// fails as well as a wrong text. Words come in pairs where possible: 0x2D sets bits 0, 2, 3 and 5
// for the four QVI09 rows, and 0xD2 is the rest of that byte and must leave them all clear.
TEST(InputModules, StatusRowsWithTheirBits) {
    const CQVI06 qvi06;
    const CQVI09 qvi09;
    // The two forms use the same bits differently. With one channel bit 2 is the adjustment error,
    // so 0x05 sets rows 0 and 2; with four channels bit 2 is the sensor of channel 2, and the
    // adjustment errors start at bit 5.
    const CQVI11 one(false, nullptr), four(true, nullptr);
    // Shared by two cases, since 0x10 must read exactly like 0x00. The seven rows use bits 0 to 3
    // and 5 to 7, which together make 0xEF.
    const std::vector<std::string> qvi06Clear = {
        "Состояние последнего измерения: измерение успешно",
        "Готовность данных: данные готовы",
        "Измеренное значение слишком велико: значение допустимо",
        "Измеренное значение слишком мало: значение допустимо",
        "Состояние перемычки сетевых настроек: не установлена",
        "Срабатывание компаратора аварийной сигнализации: нет срабатывания",
        "Ошибка калибровки: нет ошибки",
    };
    struct Case {
        const char* what;
        // A reference, so the models declared above must outlive the table, and the virtual calls
        // reach the derived class.
        const CBaseDevice& model;
        // The four-channel form has nine rows, row n testing bit n, so its status needs more than
        // one byte. 0x0AA sets bits 1, 3, 5 and 7, and 0x155 sets bits 0, 2, 4, 6 and 8, so every
        // row is seen both set and clear.
        int status;
        std::vector<std::string> rows;
    } cases[] = {
        {"QVI06 clear", qvi06, 0x00, qvi06Clear},
        // 0x10 has no row.
        {"QVI06 bit without a row", qvi06, 0x10, qvi06Clear},
        {"QVI06 every row set", qvi06, 0xEF,
         {"Состояние последнего измерения: значение измерения неверно", "Готовность данных: данные не готовы",
          "Измеренное значение слишком велико: значение слишком велико",
          "Измеренное значение слишком мало: значение слишком мало",
          "Состояние перемычки сетевых настроек: установлена",
          "Срабатывание компаратора аварийной сигнализации: срабатывание", "Ошибка калибровки: ошибка"}},
        {"QVI09 set", qvi09, 0x2D,
         {"Состояние перемычки сетевых настроек: установлена", "Состояние  датчика температуры: отказ",
          "Ошибка юстировки: ошибка", "Статус измерения канала pH: значение не корректно"}},
        {"QVI09 bits without rows", qvi09, 0xD2,
         {"Состояние перемычки сетевых настроек: не установлена", "Состояние  датчика температуры: норма",
          "Ошибка юстировки: нет ошибки", "Статус измерения канала pH: значение корректно"}},
        {"QVI11 one channel", one, 0x05,
         {"Состояние перемычки сетевых настроек: установлена", "Состояние датчика канала: норма",
          "Ошибка юстировки в канале: ошибка"}},
        {"QVI11 four channels, odd bits", four, 0x0AA,
         {"Состояние перемычки сетевых настроек: не установлена", "Состояние датчика 1 канала: отказ",
          "Состояние датчика 2 канала: норма", "Состояние датчика 3 канала: отказ",
          "Состояние датчика 4 канала: норма", "Ошибка юстировки в 1 канале: ошибка",
          "Ошибка юстировки во 2 канале: нет ошибки", "Ошибка юстировки в 3 канале: ошибка",
          "Ошибка юстировки в 4 канале: нет ошибки"}},
        {"QVI11 four channels, even bits", four, 0x155,
         {"Состояние перемычки сетевых настроек: установлена", "Состояние датчика 1 канала: норма",
          "Состояние датчика 2 канала: отказ", "Состояние датчика 3 канала: норма",
          "Состояние датчика 4 канала: отказ", "Ошибка юстировки в 1 канале: нет ошибки",
          "Ошибка юстировки во 2 канале: ошибка", "Ошибка юстировки в 3 канале: нет ошибки",
          "Ошибка юстировки в 4 канале: ошибка"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(StatusRows(c.model, c.status), c.rows);
    }
}

// A row asked alone tests its own bit: nothing depends on the rows asked before it.
TEST(InputModules, FourChannelRowAskedAloneTestsItsOwnBit) {
    const CQVI11 four(true, nullptr);
    struct Case {
        // The pairs set the row's own bit and then a different one. Row 5 is the adjustment error
        // of channel 1: 0x020 is its bit, while 0x002 belongs to the sensor of the same channel
        // and must not show as an error.
        int row, status;
        const char* text;
    } cases[] = {
        {5, 0x020, "ошибка"}, {5, 0x002, "нет ошибки"}, {1, 0x002, "отказ"},
        {8, 0x100, "ошибка"}, {8, 0x080, "нет ошибки"}, {4, 0x010, "отказ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " of " << c.status);
        EXPECT_EQ(four.GetStatusBitText(c.row, c.status), c.text);
        // A repeated question must give the same answer, so the first call may not leave behind a
        // shifted mask or a row counter.
        EXPECT_EQ(four.GetStatusBitText(c.row, c.status), c.text) << "asked twice";
    }
}

// Made without its channel count (as its creation function makes it), QVI-11 has one channel.
TEST(InputModules, StrainGaugeWithoutChannelCountHasOneChannel) {
    // This is the way to make a model when just its class is known, so no channel count can be
    // passed.
    const auto made = CQVI11::classCQVI11.create();
    // A cast to a reference throws when the created object is of another class, so the test fails
    // here and doesn't go on with a null pointer.
    const auto& qvi11 = dynamic_cast<const CQVI11&>(*made);
    EXPECT_FALSE(qvi11.HasFourChannels());
    // The three rows are the network jumper, the sensor and the adjustment error; the four-channel
    // form would give nine.
    EXPECT_EQ(StatusRows(qvi11, 0).size(), 3u);
    EXPECT_FALSE(CQVI11().HasFourChannels());
}

// The rows under the status parameter of a loaded tree come from the current model.
TEST(InputModules, StatusRowsInTheTree) {
    struct Case {
        const char* what;
        MakeModel make;
        std::size_t rows;
        // Null when the model has no status rows, which also keeps the loop from asking for the
        // last of no children.
        const char* last;
    } cases[] = {
        {"four channels", FourChannels, 9, "Ошибка юстировки в 4 канале"},
        {"one channel", OneChannel, 3, "Ошибка юстировки в канале"},
        {"QVI06", Make<CQVI06>(), 7, "Ошибка калибровки"},
        {"QVI01 has none", Make<CQVI01>(), 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModuleDocument module("input-module.tree", c.make);
        FakeTreeRows rows;
        // The view has to be filled before the parameter is looked up, because m_row is what leads
        // from the parameter to its row in the fake view.
        module.Doc().m_root->InsertIntoView(rows, nullptr, false);
        Parameter* status = module.Main("Rd.St");
        ASSERT_NE(status, nullptr);
        const auto* row = FakeTreeRows::RowOf(status->m_row);
        ASSERT_NE(row, nullptr);
        // Fatal on a mismatch, so that the last child is read below only when the expected number
        // of rows is there.
        ASSERT_EQ(row->children.size(), c.rows);
        if (c.last) {
            EXPECT_EQ(row->children.back()->texts[0], c.last);
        }
    }
}

// ---- network settings ----

TEST(InputModules, AddressRulesAtTheirEdges) {
    // The address rule depends on the length text. With "11" the limits seen here are 1 to 2036
    // without 255, so 254 and 256 pass and 2037 does not; with "8" they are 1 to 254. Other
    // lengths put no limit on the address, which is why 70000 passes with "16".
    const CQVI11 qvi11(true, nullptr);
    const CQVI01 qvi01;
    struct Case {
        const char* length;
        int address;
        bool valid;
    } cases[] = {
        {"11", 0, false},  {"11", 1, true},   {"11", 254, true},  {"11", 255, false}, {"11", 256, true},
        {"11", 2036, true}, {"11", 2037, false}, {"8", 0, false},  {"8", 1, true},     {"8", 254, true},
        {"8", 255, false}, {"8", 256, false}, {"16", 0, true},    {"16", 70000, true},
        // The length texts are compared as they stand.
        {" 8", 255, true}, {"08", 300, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.address << " with length '" << c.length << "'");
        EXPECT_EQ(qvi11.IsAddressValid(c.address, c.length), c.valid);
        // Checked for the refused pairs too: QVI01 must accept address 0 or 255 even with length
        // "8".
        EXPECT_TRUE(qvi01.IsAddressValid(c.address, c.length)) << "the others take every address";
    }
}

// QVI09 and QVI11 add "Rs.dL" to the names that the base rule already takes, the ones beginning
// with "0x". Case is ignored in both, but the added name must match as a whole, so "Rs.dL2" is
// refused.
TEST(InputModules, NetworkParameters) {
    const CQVI09 qvi09;
    const CQVI11 qvi11(false, nullptr);
    const CQVI01 qvi01;
    struct Case {
        const char* name;
        bool withDelay, base;
    } cases[] = {
        {"Rs.dL", true, false}, {"RS.DL", true, false}, {"0x0004", true, true}, {"0X0007", true, true},
        {"Rs.dL2", false, false}, {"Addr", false, false}, {"", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qvi09.IsNetworkParam(c.name), c.withDelay);
        EXPECT_EQ(qvi11.IsNetworkParam(c.name), c.withDelay);
        EXPECT_EQ(qvi01.IsNetworkParam(c.name), c.base);
    }
}

// ---- the I/O state window on a real tree ----

// The inputs of the fixture: values by linear index ("Нет данных" left where none is given).
void SetInputs(ModuleDocument& module, const char* name, std::vector<const char*> values) {
    // A null entry skips its index and keeps the later ones in place: {"1", "0", nullptr, "1"}
    // sets inputs 0, 1 and 3. The tree must hold a parameter for each value given, because the
    // pointer is used unchecked.
    for (std::size_t i = 0; i < values.size(); ++i)
        if (values[i]) module.Polled(name, static_cast<int>(i))->m_value = values[i];
}

// The table is compared as recorded: columns as "name:width", rows as "index=value". An input
// without data is shown as 0, so the third input, left unset, gives "2=0", and so does the second
// counter, as "1=0".
TEST(InputModules, InputsTables) {
    using Cell = RecordingTable::Cell;
    constexpr unsigned ro = IoStateTable::CellReadOnly;
    struct Case {
        const char* what;
        const char* fixture;
        MakeModel make;
        std::vector<std::string> columns, rows;
        // Just the cells beside the value in the first row. Here the counters table differs: its
        // name cell carries no flags and a reset button follows it, while the other two have one
        // read-only name.
        std::vector<Cell> firstRowCells;
    } cases[] = {
        {"QVI01: value and input",
         "input-module.tree",
         Make<CQVI01>(),
         {"Значение:150", "Входы:150"},
         {"0=1", "1=0", "2=0", "3=1"},
         {{0, 1, "Вход №1", ro}}},
        {"QVI04: value and meter",
         "input-module.tree",
         Make<CQVI04>(),
         {"Значение:180", "Счетчики:120"},
         {"0=1", "1=0", "2=0", "3=1"},
         {{0, 1, "Измеритель 1", ro}}},
        {"QVI02: the counters table",
         "input-module.tree",
         Make<CQVI02>(),
         {"Значение:100", "Счетчики:100", "Обнуление:100"},
         {"0=17", "1=0"},
         {{0, 1, "Счетчик 1", 0}, {0, 2, "Сброс", IoStateTable::CellButton}}},
        {"QVI01 without its inputs in the tree",
         "output-module.tree",
         Make<CQVI01>(),
         {"Значение:150", "Входы:150"},
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModuleDocument module(c.fixture, c.make);
        // The last case loads a tree without these inputs, so the values are set only where the
        // parameter is found. The table must then still be styled and have its columns, but no
        // rows.
        if (module.Polled("rEAd")) SetInputs(module, "rEAd", {"1", "0", nullptr, "1"});
        if (module.Polled("r.Cou")) SetInputs(module, "r.Cou", {"17"});
        RecordingTable table;
        module.Model().FillInputsTable(table);
        EXPECT_TRUE(table.styled);
        EXPECT_EQ(table.columns, c.columns);
        EXPECT_EQ(table.rows, c.rows);
        std::vector<Cell> firstRow;
        for (const Cell& cell : table.cells)
            if (cell.row == 0) firstRow.push_back(cell);
        EXPECT_EQ(firstRow, c.firstRowCells);
        if (!c.rows.empty()) {
            const std::string name = module.Model().GetInputsParamName();
            ASSERT_FALSE(table.objects.empty());
            // The value cell is bound to the parameter itself. Checking the last one shows that
            // the index advances with the rows: four rows must end at the parameter with index 3.
            EXPECT_EQ(table.objects.back().parameter, module.Polled(name, static_cast<int>(c.rows.size()) - 1));
            EXPECT_EQ(table.objects.back().flags, ro);
        }
        // Widths are expected for the table without rows too.
        EXPECT_EQ(table.widths.size(), c.columns.size());
    }
}

// Each indicator takes the value of its input row, except while that value is being edited; rows beyond
// the indicators are left alone.
TEST(InputModules, IndicatorsShowTheInputValues) {
    for (MakeModel make : {Make<CQVI01>(), Make<CQVI04>()}) {
        ModuleDocument module("input-module.tree", make);
        SetInputs(module, "rEAd", {"1", "0", "1", "1"});
        // Marks the third input as being edited. Its value is "1" and its indicator shows "0", so
        // without this mark the indicator would change.
        module.Polled("rEAd", 2)->m_changed = 1;
        RecordingIndicators window;
        // Four rows meet three indicators on purpose: the fourth input has none, and the refresh
        // must not reach past the end of the texts.
        for (int i = 0; i < 4; ++i) window.inputRows.push_back(module.Polled("rEAd", i));
        window.texts = {"0", "0", "0"};
        module.Model().RefreshInputIndicators(window);
        EXPECT_EQ(window.texts, (std::vector<std::string>{"1", "0", "0"}));
        // Indicator 0 goes from "0" to "1" and is redrawn. Indicator 1 already shows its value and
        // indicator 2 is held back by the edit, so neither is redrawn.
        EXPECT_EQ(window.redrawn, std::vector<int>{0});
    }
}

// ---- the tare-weight item ----

TEST(InputModules, TareWeightMenuItem) {
    ScopedExchangeUi scoped;
    CQVI11(true, nullptr).AddModelMenuItems();
    using Item = ExchangeUserInterface::MenuItem;
    EXPECT_EQ(scoped.ui.menuItems, (std::vector<Item>{{3, 32824, 111, "Измерение веса тары"}}));

    // Without this the item added by QVI11 would still be in the list and hide what QVI01 does.
    scoped.ui.menuItems.clear();
    CQVI01().AddModelMenuItems();
    EXPECT_TRUE(scoped.ui.menuItems.empty());
    // Set after the QVI01 check, so that its empty list is due to the model and not to a missing
    // main window. With no main window even QVI11 must add nothing.
    scoped.ui.mainWindow = false;
    CQVI11(true, nullptr).AddModelMenuItems();
    EXPECT_TRUE(scoped.ui.menuItems.empty());
}

// ---- the factory reset ----

class InputModuleOnLine : public LineFixture {
protected:
    // The writes the device saw, as "register=value".
    std::vector<std::string> Writes() {
        std::vector<std::string> writes;
        for (const auto& r : slave.Requests()) {
            // Function 6 is the Modbus write of a single register; a read or a multiple write sent
            // during the reset would fail here.
            EXPECT_EQ(r.function, 6);
            // A request without values is written as -1, which can't match the expected "0=0" and
            // avoids reading an empty list.
            writes.push_back(std::to_string(r.address) + "=" + std::to_string(r.values.empty() ? -1 : r.values[0]));
        }
        return writes;
    }
};

// "S.Def" is a command without data; its register is its name read as hexadecimal, which gives 0, and the
// channel's index does not reach the line, so each channel's write looks the same on the wire.
TEST_F(InputModuleOnLine, ResetByTheDeviceCommand) {
    const std::string resetDone = Resources::String(172);
    const std::string timeout = "Таймаут при передаче данных (нет связи)";
    enum class Line { Answers, SilentFromThirdWrite, Refuses };
    struct Case {
        const char* what;
        MakeModel make;
        Line line;
        // Counts what reaches the device, resends included. A refusal is an answer, so it is not
        // followed by a resend and the count stays 1.
        std::size_t requests;
        std::string box, caption;
        unsigned style;
        bool readAll;
    } cases[] = {
        {"QVI06", Make<CQVI06>(), Line::Answers, 1, resetDone, "", Mb::YesNo | Mb::IconQuestion, true},
        {"QVI09", Make<CQVI09>(), Line::Answers, 1, resetDone, "", Mb::YesNo | Mb::IconQuestion, true},
        {"QVI11, one channel", OneChannel, Line::Answers, 1, resetDone, "", Mb::YesNo | Mb::IconQuestion, true},
        {"QVI11, four channels", FourChannels, Line::Answers, 4, resetDone, "", Mb::YesNo | Mb::IconQuestion, true},
        // The third channel's write and its resend go unanswered; the fourth is not sent.
        {"QVI11, third channel silent", FourChannels, Line::SilentFromThirdWrite, 4, timeout,
         "Ошибка сброса параметров", Mb::IconWarning, false},
        // A refusal leaves the text of an undecodable answer, but the device did not reset.
        {"QVI06 refused", Make<CQVI06>(), Line::Refuses, 1, "Не могу раскодировать ответ",
         "Ошибка сброса параметров", Mb::IconWarning, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModuleDocument module("input-module.tree", c.make);
        Attach(module.Doc().m_device);
        // The fixture is shared by all the cases, so what the previous one left in the boxes,
        // posted commands and requests is dropped first.
        ui.boxes.clear();
        ui.posted.clear();
        slave.ClearRequests();
        // The filter stays installed after the iteration ends, so it holds its own share of the
        // counter. The counter is atomic because the device may serve its requests on another
        // thread.
        auto writes = std::make_shared<std::atomic<int>>(0);
        slave.SetFilter([line = c.line, writes](const LibmodbusSlave::Request&) {
            const int n = ++*writes;
            if (line == Line::Refuses) return LibmodbusSlave::Action::Refuse;
            // Writes 1 and 2 are answered, write 3 and its resend are not, which gives four
            // requests. A full four-channel reset gives four as well, so the message box is what
            // tells the two cases apart.
            if (line == Line::SilentFromThirdWrite && n >= 3) return LibmodbusSlave::Action::Silence;
            return LibmodbusSlave::Action::Answer;
        });
        module.Model().ResetToDefaults();
        EXPECT_EQ(Writes(), std::vector<std::string>(c.requests, "0=0"));
        // One box for the whole reset, even when four channels were written.
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].text, c.box);
        EXPECT_EQ(ui.boxes[0].caption, c.caption);
        EXPECT_EQ(ui.boxes[0].style, c.style);
        // Reading everything again is asked for only after a successful reset; after a failure
        // nothing may be posted.
        EXPECT_EQ(ui.posted, c.readAll ? std::vector<int>{kReadAllCommand} : std::vector<int>{});
    }
}

}  // namespace
