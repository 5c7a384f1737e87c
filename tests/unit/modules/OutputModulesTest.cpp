// The output and combined module models: their I/O state layout and tables, the output calibration, and
// the channel pairs of QVC-03 kept in step, in memory and after a read from the device.
#include "LineFixture.h"
#include "ModuleDocument.h"
#include "devices/modules/OutputModules.h"
#include "link/DeviceOperations.h"

namespace {

using namespace BaseDevice;

const std::string kOutputsTitle = "\nСостояние выходов";
const std::string kCombinedTitle = "\nСостояние входов и выходов";

TEST(OutputModules, StateWindowLayout) {
    const Rect untouched{1, 2, 3, 4};
    struct Case {
        const char* what;
        MakeModel make;
        bool inputs;
        const char* inputsName;
        Rect inputRect, outputRect;
        int inputStepX, outputStepX, stepY;
        const std::string& title;
    } cases[] = {
        {"QVO01", Make<CQVO01>(), false, "", untouched, {14, 22, 30, 40}, 0, 39, 25, kOutputsTitle},
        {"QVO02", Make<CQVO02>(), false, "", untouched, {14, 22, 30, 40}, 0, 59, 25, kOutputsTitle},
        {"QVO03", Make<CQVO03>(), false, "", untouched, {14, 22, 30, 40}, 0, 39, 25, kOutputsTitle},
        {"QVO04", Make<CQVO04>(), false, "", untouched, {6, 22, 22, 40}, 0, 19, 25, kOutputsTitle},
        {"QVO05", Make<CQVO05>(), false, "", untouched, {6, 18, 22, 31}, 0, 19, 14, kOutputsTitle},
        {"QVC01", Make<CQVC01>(), true, "r.Cou", {14, 22, 30, 40}, {34, 22, 50, 40}, 39, 61, 25, kCombinedTitle},
        {"QVC03", Make<CQVC03>(), true, "r.Cou", {34, 22, 50, 40}, {34, 22, 50, 40}, 61, 61, 25, kCombinedTitle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto model = c.make(nullptr);
        EXPECT_EQ(model->HasInputs(), c.inputs);
        EXPECT_TRUE(model->HasOutputs());
        EXPECT_EQ(model->GetInputsParamName(), c.inputsName);
        EXPECT_EQ(model->GetOutputsParamName(), "r.oe");
        Rect input = untouched, output = untouched;
        model->GetFirstInputRect(input);
        model->GetFirstOutputRect(output);
        EXPECT_EQ(input, c.inputRect);
        EXPECT_EQ(output, c.outputRect);
        EXPECT_EQ(model->GetInputStepX(), c.inputStepX);
        EXPECT_EQ(model->GetOutputStepX(), c.outputStepX);
        EXPECT_EQ(model->GetRowStepY(), c.stepY);
        EXPECT_EQ(model->GetStateWindowTitle(), c.title);
    }
    // QVC-02 has neither: only its polled-values tree is its own.
    const CQVC02 qvc02;
    EXPECT_FALSE(qvc02.HasInputs());
    EXPECT_FALSE(qvc02.HasOutputs());
    EXPECT_TRUE(qvc02.HasScannersTree());
}

TEST(OutputModules, OnlyTheFirstTwoCalibrate) {
    struct Case {
        const char* what;
        MakeModel make;
        bool can;
    } cases[] = {
        {"QVO01", Make<CQVO01>(), true},  {"QVO02", Make<CQVO02>(), true},  {"QVO03", Make<CQVO03>(), false},
        {"QVO04", Make<CQVO04>(), false}, {"QVO05", Make<CQVO05>(), false}, {"QVC01", Make<CQVC01>(), false},
        {"QVC02", Make<CQVC02>(), false}, {"QVC03", Make<CQVC03>(), false},
    };
    EXPECT_EQ(kOutputCalibrationDialog, 336);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedExchangeUi scoped;
        const auto model = c.make(nullptr);
        EXPECT_EQ(model->CanCalibrate(), c.can);
        EXPECT_EQ(model->Calibrate(), UserInterface::kDialogNotShown);
        EXPECT_EQ(scoped.ui.dialogs, c.can ? std::vector<int>{kOutputCalibrationDialog} : std::vector<int>{});
        EXPECT_TRUE(scoped.ui.wizards.empty());
    }
}

TEST(OutputModules, TablesOfTheStateWindow) {
    using Cell = RecordingTable::Cell;
    ModuleDocument module("output-module.tree", Make<CQVC01>());
    module.Polled("r.oe", 0)->m_value = "1";
    module.Polled("r.Cou", 1)->m_value = "250";

    RecordingTable outputs;
    module.Model().FillOutputsTable(outputs);
    EXPECT_EQ(outputs.columns, (std::vector<std::string>{"Значение:150", "Выходы:150"}));
    // An output without a value shows it as it is; each row is described by its parameter.
    EXPECT_EQ(outputs.rows, (std::vector<std::string>{"0=1", "1=Нет данных", "2=Нет данных", "3=Нет данных"}));
    EXPECT_EQ(outputs.cells.front(), (Cell{0, 1, "Выход 1", IoStateTable::CellReadOnly}));
    EXPECT_EQ(outputs.cells.back(), (Cell{3, 1, "Выход 4", IoStateTable::CellReadOnly}));
    EXPECT_EQ(outputs.objects.front().parameter, module.Polled("r.oe", 0));
    EXPECT_EQ(outputs.objects.front().flags, 0u);

    RecordingTable inputs;
    module.Model().FillInputsTable(inputs);
    EXPECT_EQ(inputs.rows, (std::vector<std::string>{"0=0", "1=250"}));
    EXPECT_EQ(inputs.cells[2], (Cell{1, 1, "Счетчик 2", 0}));
}

// ---- the channel pairs of QVC-03 ----

// The items of the fixture's "Log" enumeration; 3, 4 and 7 are the modes of a pair.
const char* const kItems[] = {"Выкл",   "Счет",   "Счет с фильтром", "Пара реверс", "Пара квадратура",
                              "Частота", "Период", "Пара фаза",       "Особый"};

TEST(OutputModules, ChannelPairsKeptInStep) {
    ModuleDocument module("output-module.tree", Make<CQVC03>());
    auto& qvc03 = module.ModelAs<CQVC03>();
    const std::string noData = "Нет данных";
    struct Case {
        const char* what;
        int channel;
        std::string value;    // given to the channel
        std::string partner;  // the partner's value before
        std::string after;    // the partner's value after
        bool returned;
    } cases[] = {
        // Modes of a pair go to the partner: from an even channel to the next, from an odd one to the one before.
        {"even to next", 2, kItems[4], kItems[0], kItems[4], true},
        {"odd to previous", 3, kItems[3], kItems[0], kItems[3], true},
        {"pair mode 7", 0, kItems[7], kItems[1], kItems[7], true},
        // Already the same: nothing changed, nothing to write again.
        {"partner already in the mode", 0, kItems[7], kItems[7], kItems[7], false},
        // Leaving a pair mode puts the partner back to the first item.
        {"leaving the pair", 2, kItems[1], kItems[4], kItems[0], true},
        {"leaving from the odd side", 1, kItems[6], kItems[7], kItems[0], true},
        {"single modes on both", 3, kItems[1], kItems[0], kItems[0], false},
        {"single mode, partner single", 0, kItems[5], kItems[2], kItems[2], false},
        {"first item, partner in pair mode 3", 1, kItems[0], kItems[3], kItems[0], true},
        // Modes above 7 leave the partner alone.
        {"mode above 7", 0, kItems[8], kItems[4], kItems[4], false},
        // A value that is no item, or a partner without one.
        {"no item", 2, noData, kItems[4], kItems[4], false},
        {"typed text", 2, "Пара", kItems[4], kItems[4], false},
        {"partner without a value", 1, kItems[2], noData, noData, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Parameter* channel = module.Main("Log", c.channel);
        Parameter* partner = module.Main("Log", c.channel % 2 == 0 ? c.channel + 1 : c.channel - 1);
        ASSERT_NE(channel, nullptr);
        ASSERT_NE(partner, nullptr);
        channel->m_value = c.value;
        partner->m_value = c.partner;
        EXPECT_EQ(qvc03.SyncPairedParameter(*channel), c.returned ? partner : nullptr);
        EXPECT_EQ(partner->m_value, c.after);
        EXPECT_EQ(channel->m_value, c.value);
        EXPECT_EQ(partner->m_changed, 0) << "only the value text changes";
    }

    // A channel without a partner in the tree.
    Parameter lone(*module.Main("Log", 3));
    lone.m_linearIndex = 5;
    lone.m_value = kItems[4];
    EXPECT_EQ(qvc03.SyncPairedParameter(lone), nullptr);
    // The other models keep no pairs.
    EXPECT_EQ(CQVC01(&module.Doc()).SyncPairedParameter(*module.Main("Log", 0)), nullptr);
}

// A "Log" read from the device brings its partner along.
class OutputModuleOnLine : public LineFixture {};

TEST_F(OutputModuleOnLine, ReadChannelModeUpdatesThePartner) {
    ModuleDocument module("output-module.tree", Make<CQVC03>());
    Attach(module.Doc().m_device);
    Parameter* channel = module.Main("Log", 0);
    Parameter* partner = module.Main("Log", 1);
    partner->m_value = kItems[1];
    // "Log" read as hexadecimal gives register 0; the device answers item 4.
    slave.Set(0, {4});
    ASSERT_EQ(ReadParameterFromDevice(channel, false), 0);
    EXPECT_EQ(channel->m_value, kItems[4]);
    EXPECT_EQ(partner->m_value, kItems[4]);
    const auto requests = slave.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].function, 3);
    EXPECT_EQ(requests[0].address, 0);
}

}  // namespace
