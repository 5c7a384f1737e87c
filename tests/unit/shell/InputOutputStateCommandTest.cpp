/*
 * Checks that OnInputOutputState opens dialog 322 for a document with a device model, does nothing
 * without one, and leaves out the CQVC02 model. The fixture's interface records the dialog numbers
 * instead of showing anything, so ui.dialogs is the evidence.
 */
#include "DocumentFixture.h"

#include "devices/BaseDevice.h"
#include "devices/modules/OutputModules.h"

namespace {

template <typename Model>
class ModelFactory : public DeviceModelFactory {
public:
    std::unique_ptr<DeviceModelHooks> CreateDeviceModel(int, CKRN6Doc& document) override {
        return std::make_unique<Model>(&document);
    }
};

}  // namespace

TEST_F(DocumentFixture, TheInputOutputStateOpensForTheDocumentsModel) {
    auto withoutModel = NewDocument(1);
    withoutModel->OnInputOutputState();
    EXPECT_TRUE(ui.dialogs.empty());

    // Declared before the document, which is handed its address and so must not outlive it.
    ModelFactory<BaseDevice::CBaseDevice> factory;
    auto doc = NewDocument(1, "12", &factory);
    ASSERT_TRUE(doc->CurrentModel());
    doc->OnInputOutputState();
    EXPECT_EQ(ui.dialogs, std::vector<int>{322});
    // No command of the program leads there, not even the one of the key Alt+I.
    doc->OnCommand(301);
    EXPECT_EQ(ui.dialogs.size(), 1u);
}

TEST_F(DocumentFixture, TheInputOutputStateOfQvc02IsNotShown) {
    ModelFactory<BaseDevice::CQVC02> qvc02;
    auto doc = NewDocument(1, "12", &qvc02);
    doc->OnInputOutputState();
    EXPECT_TRUE(ui.dialogs.empty());
    // Its neighbour is shown.
    ModelFactory<BaseDevice::CQVC03> qvc03;
    auto other = NewDocument(1, "12", &qvc03);
    other->OnInputOutputState();
    EXPECT_EQ(ui.dialogs, std::vector<int>{322});
}
