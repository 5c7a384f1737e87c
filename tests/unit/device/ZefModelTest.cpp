// What the ZEF model does with the document's trees and the device: the range recomputation, the reset to
// the factory settings, the apply parameter from the settings, and the base model's reset and tables.
#include "IoStateFakes.h"
#include "LineFixture.h"
#include "devices/DeviceCommandWords.h"
#include "devices/QVP01.h"
#include "link/DeviceOperations.h"
#include "resources/StringTable.h"

namespace {

using Action = LibmodbusSlave::Action;

BaseDevice::CQVP01& Zef(DescribedDocument& described) {
    auto* model = dynamic_cast<BaseDevice::CQVP01*>(described.doc->DeviceModel());
    EXPECT_NE(model, nullptr);
    return *model;
}

// The output scale within [low, high], its allowances within [0, quarter].
void ExpectOutputLimits(const DescBranch& root, double low, double high, double quarter) {
    for (const char* name : {"0x0026", "0x0028"}) {
        const Parameter* p = root.FindParameter(name, 0);
        ASSERT_NE(p, nullptr) << name;
        EXPECT_DOUBLE_EQ(p->m_min, low) << name;
        EXPECT_DOUBLE_EQ(p->m_max, high) << name;
    }
    for (const char* name : {"0x002A", "0x002C"}) {
        const Parameter* p = root.FindParameter(name, 0);
        ASSERT_NE(p, nullptr) << name;
        EXPECT_DOUBLE_EQ(p->m_min, 0.0) << name;
        EXPECT_DOUBLE_EQ(p->m_max, quarter) << name;
    }
}

TEST_F(DocumentOnLine, RangeRecomputation) {
    struct Case {
        const char* what;
        const char *selection, *low16, *high18, *low1A, *high1C;
        double low, high, quarter;
    } cases[] = {
        {"arbitrary range", "8", "0", "100", "-40", "60", 0, 100, 25},
        {"standard range", "3", "0", "100", "-40", "60", -40, 60, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.boxes.clear();
        ui.posted.clear();
        P("0x0015").m_value = c.selection;
        P("0x0016").m_value = c.low16;
        P("0x0018").m_value = c.high18;
        P("0x001A").m_value = c.low1A;
        P("0x001C").m_value = c.high1C;
        ui.answers = {Mb::IdYes};
        Zef(described).OnRangeChanged();
        ExpectOutputLimits(*Root(), c.low, c.high, c.quarter);
        ASSERT_EQ(ui.boxes.size(), 1u);
        EXPECT_EQ(ui.boxes[0].text, Resources::String(302));
        EXPECT_EQ(ui.boxes[0].style, Mb::YesNo | Mb::IconInformation);
        EXPECT_EQ(ui.posted, std::vector<int>{kReadAllCommand});
    }
    // No: nothing is read.
    ui.posted.clear();
    ui.answers = {Mb::IdNo};
    Zef(described).OnRangeChanged();
    EXPECT_TRUE(ui.posted.empty());
}

// The device sets the bounds of a new standard range itself: the tree still holds those of the range
// before, so the limits come from what the device reports now. A bound that cannot be read leaves the
// limits as they were rather than computing them from the old bounds.
TEST_F(DocumentOnLine, RangeRecomputationTakesTheBoundsTheDeviceReportsNow) {
    struct Case {
        const char* what;
        bool answered;
        double low, high, quarter;
    } cases[] = {
        {"bounds read", true, 20, 80, 15},
        {"bounds not answered", false, -1, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        P("0x0015").m_value = "3";
        P("0x001A").m_value = "0.000";
        P("0x001C").m_value = "100.000";
        SetFloat(0x001A, 20.0f);
        SetFloat(0x001C, 80.0f);
        for (const char* name : {"0x0026", "0x0028"}) {
            P(name).m_min = -1;
            P(name).m_max = 1;
        }
        for (const char* name : {"0x002A", "0x002C"}) {
            P(name).m_min = 0;
            P(name).m_max = 2;
        }
        if (!c.answered) Treat(0x001C, Action::Silence);
        ui.answers = {Mb::IdNo};
        Zef(described).OnRangeChanged();
        slave.SetFilter(nullptr);
        ExpectOutputLimits(*Root(), c.low, c.high, c.quarter);
    }
}

TEST_F(DocumentOnLine, TheCachedLookUpsReadOnce) {
    BaseDevice::CQVP01& zef = Zef(described);
    Parameter* p = zef.GetRegister0015();
    ASSERT_EQ(p, &P("0x0015"));
    EXPECT_EQ(p->m_value, "8");
    EXPECT_EQ(slave.RequestCount(), 1u);
    slave.Set(0x0015, {3});
    EXPECT_EQ(zef.GetRegister0015(), p);
    EXPECT_EQ(p->m_value, "8");
    EXPECT_EQ(slave.RequestCount(), 1u);
    // Not in the description: null, and nothing to read.
    EXPECT_EQ(zef.GetRegister0034(), nullptr);
    EXPECT_EQ(slave.RequestCount(), 1u);
}

// A description without the range registers: the recomputation changes what it can and still asks.
class SparseZef : public LineFixture {
protected:
    DescribedDocument described{R"(
parameter 0x0015 1 int Номер_диапазона noattr
parameter 0x0026 2 float При_4_мА noattr
branch Диапазон 1 2 3 0x0015 0x0026
root Прибор 1 1 1 Диапазон
)"};
};

TEST_F(SparseZef, RangeRecomputationWithoutTheBounds) {
    ASSERT_TRUE(described.loaded);
    DescBranch* root = described.doc->m_root;
    root->FindParameter("0x0015", 0)->m_value = "8";
    Parameter* scale = root->FindParameter("0x0026", 0);
    scale->m_min = -1;
    scale->m_max = 1;
    Zef(described).OnRangeChanged();
    EXPECT_DOUBLE_EQ(scale->m_min, -1);
    EXPECT_DOUBLE_EQ(scale->m_max, 1);
    EXPECT_EQ(ui.boxes.size(), 1u);

    // Without the range selection as well.
    DescribedDocument empty(R"(
parameter 0x0004 1 int Адрес noattr
root Прибор 1 1 1 0x0004
)");
    ASSERT_TRUE(empty.loaded);
    ui.boxes.clear();
    Zef(empty).OnRangeChanged();
    EXPECT_EQ(ui.boxes.size(), 1u);
}

// The reset loses the device's range and output configuration: it asks first, and No writes nothing.
TEST_F(DocumentOnLine, ResetToFactorySettings) {
    struct Case {
        const char* what;
        int answer;  // to the warning
        int treated;
        Action action;
        const char* box;
        const char* caption;
        bool asked;
    } cases[] = {
        {"declined", Mb::IdNo, 0, Action::Answer, nullptr, "", false},
        {"every template written", Mb::IdYes, 0, Action::Answer, nullptr, "", true},
        {"one silent", Mb::IdYes, 0x0106, Action::Silence, "Таймаут при передаче данных (нет связи)",
         "Ошибка сброса параметров", false},
        // A refusal is no success, although its text is that of an undecodable answer.
        {"one refused", Mb::IdYes, 0x0107, Action::Refuse, "Не могу раскодировать ответ", "Ошибка сброса параметров",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.boxes.clear();
        ui.posted.clear();
        ui.answers = {c.answer};
        slave.ClearRequests();
        if (c.treated) Treat(c.treated, c.action);
        else slave.SetFilter(nullptr);
        Zef(described).ResetToDefaults();
        ASSERT_FALSE(ui.boxes.empty());
        EXPECT_EQ(ui.boxes[0].text, Resources::String(173));
        EXPECT_EQ(ui.boxes[0].style, Mb::YesNo | Mb::IconWarning);
        std::vector<int> written;
        for (const auto& r : slave.Requests())
            if (r.function == 6 && (written.empty() || written.back() != r.address)) written.push_back(r.address);
        if (c.answer == Mb::IdNo) {
            EXPECT_TRUE(written.empty());
            EXPECT_EQ(ui.boxes.size(), 1u);
            EXPECT_TRUE(ui.posted.empty());
            continue;
        }
        EXPECT_EQ(written, (std::vector<int>{0x105, 0x106, 0x107, 0x108}));
        ASSERT_EQ(ui.boxes.size(), 2u);
        if (c.asked) {
            EXPECT_EQ(ui.boxes[1].text, Resources::String(172));
            EXPECT_EQ(ui.posted, std::vector<int>{kReadAllCommand});
            EXPECT_EQ(slave.Get(0x107, 2), (std::vector<std::uint16_t>{static_cast<std::uint16_t>(-40), 85}));
        } else {
            EXPECT_EQ(ui.boxes[1].text, c.box);
            EXPECT_EQ(ui.boxes[1].caption, c.caption);
            EXPECT_EQ(ui.boxes[1].style, Mb::IconWarning);
            EXPECT_TRUE(ui.posted.empty());
        }
    }
}

TEST_F(DocumentOnLine, ApplyParameterFromTheSettings) {
    BaseDevice::CQVP01& zef = Zef(described);
    struct Case {
        const char* what;
        const char* stored;  // nullptr: not set
        const char* value;   // nullptr: no parameter
    } cases[] = {
        {"not set", nullptr, nullptr},
        {"no number", "abc", nullptr},
        {"too big", "70000", nullptr},
        {"set", " 43690 ", "43690"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.boxes.clear();
        if (c.stored)
            settings.store.Write(SettingsStore::Scope::User, DeviceCommandWords::kApplyNumberName, c.stored);
        Parameter* p = zef.GetApplyParameter();
        if (!c.value) {
            EXPECT_EQ(p, nullptr);
            ASSERT_EQ(ui.boxes.size(), 1u);
            EXPECT_NE(ui.boxes[0].text.find("apply_number"), std::string::npos);
            continue;
        }
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(ui.boxes.empty());
        EXPECT_EQ(p->m_name, "0x0011");
        EXPECT_EQ(p->m_type, "int");
        EXPECT_EQ(p->m_value, c.value);
        EXPECT_EQ(p->m_register, 0x0011);
        EXPECT_EQ(p->m_registerCount, 1);
        // The same object each time, its value reset even when a caller changed it.
        p->m_value = "1";
        EXPECT_EQ(zef.GetApplyParameter(), p);
        EXPECT_EQ(p->m_value, c.value);
        // Written as it is, it reaches the apply register.
        ASSERT_EQ(WriteParameterToDevice(p, 1), 0);
        EXPECT_EQ(slave.Get(0x0011, 1), std::vector<std::uint16_t>{43690});
    }
}

TEST(DeviceCommandWords, GuardWordFromTheSettings) {
    ScopedMemorySettings settings;
    ScopedExchangeUi scoped;
    EXPECT_FALSE(DeviceCommandWords::GuardWord().has_value());
    EXPECT_FALSE(DeviceCommandWords::RequireGuardWord().has_value());
    ASSERT_EQ(scoped.ui.boxes.size(), 1u);
    EXPECT_NE(scoped.ui.boxes[0].text.find("guard_word"), std::string::npos);
    settings.store.Write(SettingsStore::Scope::User, DeviceCommandWords::kGuardWordName, "4660");
    EXPECT_EQ(DeviceCommandWords::RequireGuardWord(), 4660);
    EXPECT_EQ(scoped.ui.boxes.size(), 1u);
}

// The base model's reset initialises the main tree, after asking, and then offers INIT.
TEST_F(DocumentOnLine, BaseResetInitialisesTheTree) {
    BaseDevice::CBaseDevice base(described.doc.get());
    Dev().m_canInitialise = true;
    ui.answers = {Mb::IdYes, Mb::IdYes};
    base.ResetToDefaults();
    Settle();
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(ui.boxes[0].text, Resources::String(173));
    EXPECT_EQ(ui.boxes[0].style, Mb::YesNo | Mb::IconWarning);
    EXPECT_EQ(ui.titles, std::vector<std::string>{"Идет инициализация прибора"});
    EXPECT_EQ(ui.viewUpdates, 1);
    EXPECT_EQ(ui.boxes[1].text, Resources::String(183));
    // INIT went to the device after the initial values.
    const auto requests = slave.Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().function, 6);
    EXPECT_EQ(requests.back().address, 0);
}

TEST(BaseModel, ResetWithoutATree) {
    ScopedExchangeUi scoped;
    BaseDevice::CBaseDevice base(nullptr);
    base.ResetToDefaults();
    ASSERT_EQ(scoped.ui.boxes.size(), 1u);
    EXPECT_EQ(scoped.ui.boxes[0].text, "Дерево не определено");
    EXPECT_EQ(scoped.ui.boxes[0].style, Mb::IconStop);
}

TEST(BaseModel, TablesOfAModelWithoutInputsOrOutputs) {
    BaseDevice::CQVP01 zef;
    RecordingTable inputs, outputs;
    zef.FillInputsTable(inputs);
    zef.FillOutputsTable(outputs);
    EXPECT_TRUE(inputs.styled);
    EXPECT_EQ(inputs.columns, (std::vector<std::string>{"Значение:100", "Счетчики:100", "Обнуление:100"}));
    EXPECT_EQ(inputs.widths, (std::vector<int>{100, 100, 100}));
    EXPECT_EQ(outputs.columns, (std::vector<std::string>{"Значение:150", "Выходы:150"}));
    EXPECT_TRUE(inputs.rows.empty());
    EXPECT_TRUE(outputs.rows.empty());
}

}  // namespace
