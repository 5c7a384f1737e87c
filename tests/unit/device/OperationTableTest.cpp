// The exchange operations as the exchange thread dispatches them, and the answers of the ZEF model.
#include "ExchangeUserInterface.h"
#include "devices/DeviceModels.h"
#include "devices/QVP01.h"
#include "link/ExchangeOperation.h"
#include "model/Parameter.h"
#include "resources/StringTable.h"

#include <gtest/gtest.h>

namespace {

using Walk = ExchangeOperationRow::Walk;
using End = ExchangeOperationRow::End;

// The operations that differ from the others of their kind: the rows a slip in the table would turn into a
// wrong exchange (the plain reads and the compare walk their tree and end with zero, as most do).
TEST(ExchangeOperations, DispatchTable) {
    struct Case {
        int code;
        int waitIndex;
        const char* title;
        Walk walk;
        int mode;
        End end;
    } cases[] = {
        // Writing the changed values walks as writing all does, over the changed ones only (mode 0).
        {5, 4, "Идет запись измененных значений параметров в прибор", Walk::WriteBranch, 0, End::AsWrite},
        // The initialisation writes the defaults (mode -1).
        {7, 6, "Идет инициализация прибора", Walk::WriteBranch, -1, End::AsWrite},
        // Reading the structure walks nothing.
        {8, 7, "Идет чтение параметров структуры", Walk::None, 0, End::Zero},
        // A single write is followed by INIT.
        {9, 11, "Идет запись параметра в прибор", Walk::WriteOne, 1, End::InitAfterWrite},
        // The group's read and write share one wait position; the write ends as written when any value was.
        {17, 8, "Идет чтение группы параметров из прибора", Walk::ReadGroup, 1, End::Zero},
        {18, 8, "Идет запись группы параметров в прибор", Walk::WriteGroup, 1, End::AnyWritten},
        // The spare operation has the title of writing the changed values, and never ends.
        {19, 12, "Идет запись измененных значений параметров в прибор", Walk::None, 0, End::NotEnded},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const ExchangeOperationRow* row = FindExchangeOperation(c.code);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->waitIndex, c.waitIndex);
        EXPECT_EQ(Resources::String(row->titleString), c.title);
        EXPECT_EQ(row->walk, c.walk);
        EXPECT_EQ(row->mode, c.mode);
        EXPECT_EQ(row->end, c.end);
    }
    EXPECT_EQ(FindExchangeOperation(2), nullptr);
}

// The wait position is not simply matched with the waitIndex of a row. Positions 1 and 2 run code
// 5, whose own waitIndex is 4, and position 12 runs nothing although the row of code 19 carries
// it. Position 8 is shared by 17 and 18, so the group mode decides: 1 reads, 2 writes, 0 runs
// nothing.
TEST(ExchangeOperations, WhatEachWaitPositionRuns) {
    struct Case {
        int waitIndex;
        int groupMode;
        int code;  // 0: nothing runs
    } cases[] = {
        {0, 0, 1},  {1, 0, 5},  {2, 0, 5},  {3, 0, 4},  {4, 0, 5},   {5, 0, 6},   {6, 0, 7},
        {7, 0, 8},  {8, 1, 17}, {8, 2, 18}, {8, 0, 0},  {9, 0, 0},   {10, 0, 3},  {11, 0, 9},
        {12, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.waitIndex << "/" << c.groupMode);
        const ExchangeOperationRow* row = FindExchangeOperationByWait(c.waitIndex, c.groupMode);
        // Null is turned into 0, which is free for this use because no operation in the table
        // above has that code.
        EXPECT_EQ(row ? row->code : 0, c.code);
    }
}

// ---- the ZEF model ----

TEST(ZefModel, Answers) {
    ScopedExchangeUi scoped;
    BaseDevice::CQVP01 zef;
    BaseDevice::CBaseDevice base(nullptr);
    struct Case {
        const char* what;
        bool zefAnswer, baseAnswer;
        // The question is asked through a reference to the base class, so the same call reaches
        // the override for the ZEF model and the default for the plain base. The lambdas capture
        // nothing and therefore convert to this plain function pointer.
        bool (*ask)(BaseDevice::CBaseDevice&);
    } cases[] = {
        {"can calibrate", true, false, [](BaseDevice::CBaseDevice& m) { return m.CanCalibrate(); }},
        {"polled-values tree", true, false, [](BaseDevice::CBaseDevice& m) { return m.HasScannersTree(); }},
        {"model flag", false, true, [](BaseDevice::CBaseDevice& m) { return m.GetModelFlag(); }},
        {"INIT after writes", false, false, [](BaseDevice::CBaseDevice& m) { return m.NeedsInitAfterWrite(); }},
        {"inputs", false, false, [](BaseDevice::CBaseDevice& m) { return m.HasInputs(); }},
        {"outputs", false, false, [](BaseDevice::CBaseDevice& m) { return m.HasOutputs(); }},
        {"eight data bits", false, false, [](BaseDevice::CBaseDevice& m) { return m.UsesEightDataBits(); }},
        {"address valid", true, true, [](BaseDevice::CBaseDevice& m) { return m.IsAddressValid(300, "8"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.ask(zef), c.zefAnswer);
        EXPECT_EQ(c.ask(base), c.baseAnswer);
    }
    EXPECT_EQ(zef.GetRowStepY(), 25);
    EXPECT_EQ(zef.GetInputStepX(), 0);
    EXPECT_EQ(zef.GetStateWindowTitle(), "\nСостояние входов и выходов");
    EXPECT_EQ(zef.GetInputsParamName(), "");
    EXPECT_EQ(zef.GetStatusBitText(0, 0xFF), "");
    EXPECT_FALSE(zef.GetStatusBitName(0).has_value());
    // The value is rounded, not cut: 1.23456 gives 1.235, where cutting would give 1.234.
    EXPECT_EQ(zef.FormatValue(1.23456f), "1.235");
    // Four different numbers, so that a write to one of the sides would show; the ZEF model must
    // leave the rectangle as it was passed in.
    BaseDevice::Rect rect{1, 2, 3, 4};
    zef.GetFirstInputRect(rect);
    EXPECT_EQ(rect, (BaseDevice::Rect{1, 2, 3, 4}));
}

// The prefix matches in either case, as "0X0005" and "0X0018" show. Neighbouring registers do not
// count: 0x0006 lies between two network parameters and is not one, and 0x001A follows the range
// bounds but is outside the group.
TEST(ZefModel, NetworkAndRangeParameters) {
    BaseDevice::CQVP01 zef;
    struct Case {
        const char* name;
        bool network, range;
    } cases[] = {
        {"0x0004", true, false}, {"0X0005", true, false}, {"0x0007", true, false}, {"0x0006", false, false},
        {"0x0015", false, true}, {"0x0016", false, true}, {"0X0018", false, true}, {"0x001A", false, false},
        {"Addr", false, false},  {"", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(zef.IsNetworkParam(c.name), c.network);
        EXPECT_EQ(zef.IsRangeParam(c.name), c.range);
    }
}

TEST(ZefModel, CalibrationStepTexts) {
    BaseDevice::CQVP01 zef;
    // A step without instructions gives an empty string, not an error.
    EXPECT_EQ(zef.GetCalibrationStepText(1), "");
    // The long texts are checked only at their ends, so wording in the middle can change without
    // touching this test.
    EXPECT_TRUE(zef.GetCalibrationStepText(2).starts_with("Коррекция смещения\r\n1) Подайте на на вход"));
    EXPECT_TRUE(zef.GetCalibrationStepText(21).starts_with("Коррекция наклона\r\n"));
    EXPECT_TRUE(zef.GetCalibrationStepText(21).ends_with("«Продолжить», чтобы выполнить юстировку."));
}

// The zero-adjustment dialog belongs to the application; until it has one, nothing opens.
TEST(ZefModel, CalibrateOpensTheZeroAdjustmentDialog) {
    ScopedExchangeUi scoped;
    BaseDevice::CQVP01 zef;
    BaseDevice::CBaseDevice base(nullptr);
    // Both models return the same value here, so the result cannot tell them apart. The recorded
    // list does: it holds one request for dialog 358, which means that the base asked for no
    // dialog at all.
    EXPECT_EQ(zef.Calibrate(), UserInterface::kDialogNotShown);
    EXPECT_EQ(base.Calibrate(), UserInterface::kDialogNotShown);
    EXPECT_EQ(scoped.ui.dialogs, std::vector<int>{358});
}

TEST(ZefModel, CreatedForTheFourZefTypesOnly) {
    // The loop goes one past each end of the valid types 0 to 3, so both -1, which stands for no
    // identified device, and 4 must give null.
    for (int type = -1; type <= 4; ++type) {
        SCOPED_TRACE(type);
        auto model = BaseDevice::CreateDeviceModel(type, nullptr);
        const bool zef = type >= 0 && type <= 3;
        EXPECT_EQ(model != nullptr, zef);
        if (model) {
            // A non-null result is not enough: all four types must share the one concrete class.
            // The check is skipped for null, which is the expected answer outside the range.
            EXPECT_NE(dynamic_cast<BaseDevice::CQVP01*>(model.get()), nullptr);
        }
    }
}

TEST(ZefModel, BaseApplyParameterIsMadeOnce) {
    BaseDevice::CBaseDevice base(nullptr);
    Parameter* first = base.GetApplyParameter();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_name, "APLY");
    EXPECT_EQ(first->m_value, "");
    // The second call must return the same object, so what one caller puts into the parameter is
    // still there for the next.
    EXPECT_EQ(base.GetApplyParameter(), first);
}

}  // namespace
