#include "DocumentFixture.h"

#include "devices/BaseDevice.h"

namespace {

class BaseModelFactory : public DeviceModelFactory {
public:
    std::unique_ptr<DeviceModelHooks> CreateDeviceModel(int, CKRN6Doc& document) override {
        return std::make_unique<BaseDevice::CBaseDevice>(&document);
    }
};

}  // namespace

TEST_F(DocumentFixture, TheInputOutputStateOpensForTheDocumentsModel) {
    auto withoutModel = NewDocument(1);
    withoutModel->OnInputOutputState();
    EXPECT_TRUE(ui.dialogs.empty());

    BaseModelFactory factory;
    auto doc = NewDocument(1, "12", &factory);
    ASSERT_TRUE(doc->CurrentModel());
    doc->OnInputOutputState();
    EXPECT_EQ(ui.dialogs, std::vector<int>{322});
    // No command of the program leads there, not even the one of the key Alt+I.
    doc->OnCommand(301);
    EXPECT_EQ(ui.dialogs.size(), 1u);
}
