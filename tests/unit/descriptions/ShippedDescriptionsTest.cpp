// The four descriptions the build packs into ZEF10x.dat, loaded as the program loads them.
#include "document/CKRN6Doc.h"

#include "fakes/RecordingUserInterface.h"

#include "model/AppContext.h"
#include "model/DescBranch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace {

const std::filesystem::path kShipped = ZEF_SHIPPED_CONTAINER;

void CollectNames(const DescBranch& branch, std::set<std::string>& names) {
    for (const auto& p : branch.m_parameters) names.insert(p->m_name);
    for (const auto& child : branch.m_children) CollectNames(*child, names);
}

// The registers the program itself reads or writes on a ZEF device, wherever they sit in the tree.
const char* const kTreeRegisters[] = {
    "0x0001",                                              // identification
    "0x0004", "0x0005", "0x0007",                          // network settings
    "0x0015", "0x0016", "0x0018", "0x001A", "0x001C",      // measuring range and its limits
    "0x0026", "0x0028", "0x002A", "0x002C",                // output range
    "0x00A2", "0x00A5", "0x0102", "0x0103",                // zero adjustment and the measured values
};
// The factory templates are declared for the reset to defaults, not shown in the tree.
const char* const kTemplates[] = {"0x0105", "0x0106", "0x0107", "0x0108"};

class ShippedDescriptions : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        AppContext& app = AppContext::Instance();
        app.SetUi(&ui);
        app.m_programFolder = kShipped.parent_path().string() + "/";
        app.m_deviceType = GetParam();
    }
    void TearDown() override {
        AppContext& app = AppContext::Instance();
        app.SetUi(nullptr);
        app.m_programFolder.clear();
        app.m_deviceType = -1;
    }
    RecordingUserInterface ui;
};

}  // namespace

TEST_P(ShippedDescriptions, LoadWithoutAnyMessageAndHoldEveryRegisterTheProgramUses) {
    CKRN6Doc document;
    ASSERT_TRUE(document.LoadDescription());
    for (const auto& box : ui.boxes) ADD_FAILURE() << "message: " << box.text;
    ASSERT_NE(document.m_root, nullptr);
    ASSERT_NE(document.m_scanners, nullptr);

    std::set<std::string> tree;
    CollectNames(*document.m_root, tree);
    for (const char* name : kTreeRegisters) EXPECT_TRUE(tree.count(name)) << name;

    std::set<std::string> declared;
    for (const auto& p : document.m_parameters) declared.insert(p.m_name[0] == '!' ? p.m_name.substr(1) : p.m_name);
    for (const char* name : kTemplates) EXPECT_TRUE(declared.count(name)) << name;

    std::set<std::string> polled;
    CollectNames(*document.m_scanners, polled);
    EXPECT_TRUE(polled.count("0x0102"));
    EXPECT_TRUE(polled.count("0x0103"));

    ASSERT_NE(document.m_device.m_networkBranch, nullptr);
    EXPECT_NE(document.m_device.m_networkBranch->FindParameter("0x0005"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(EveryDeviceType, ShippedDescriptions, ::testing::Values(0, 1, 2, 3));
