// The run-time class records of the device models: which record each class reports, which classes can be
// made without a document, and the kind tests that the records answer differently from the C++ classes.
#include "devices/QVP01.h"
#include "devices/modules/InputModules.h"
#include "devices/modules/MeterModels.h"
#include "devices/modules/OutputModules.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace BaseDevice;
using Make = std::function<std::unique_ptr<CBaseDevice>()>;

template <class T>
Make Without() {
    return [] { return std::make_unique<T>(nullptr); };
}

TEST(ModelKinds, RecordAndCreationOfEachClass) {
    const DeviceClass& base = CBaseDevice::classCBaseDevice;
    struct Case {
        const char* what;
        Make make;
        const DeviceClass& record;
        bool creatable;
    } cases[] = {
        {"QVP01", Without<CQVP01>(), CQVP01::classCQVP01, true},
        {"QVI01", Without<CQVI01>(), CQVI01::classCQVI01, true},
        {"QVI02", Without<CQVI02>(), base, false},
        {"QVI03", Without<CQVI03>(), CQVI03::classCQVI03, true},
        {"QVI04", Without<CQVI04>(), CQVI04::classCQVI04, true},
        {"QVI05", Without<CQVI05>(), base, false},
        {"QVI06", Without<CQVI06>(), CQVI06::classCQVI06, true},
        {"QVI07", Without<CQVI07>(), base, false},
        {"QVI08", Without<CQVI08>(), CQVI08::classCQVI08, true},
        {"QVI09", Without<CQVI09>(), CQVI09::classCQVI09, true},
        {"QVI11", [] { return std::make_unique<CQVI11>(true, nullptr); }, CQVI11::classCQVI11, true},
        {"QVO01", Without<CQVO01>(), base, false},
        {"QVO02", Without<CQVO02>(), base, false},
        {"QVO03", Without<CQVO03>(), CQVO03::classCQVO03, false},
        {"QVO04", Without<CQVO04>(), CQVO04::classCQVO04, false},
        {"QVO05", Without<CQVO05>(), CQVO05::classCQVO05, false},
        {"QVC01", Without<CQVC01>(), base, false},
        {"QVC02", Without<CQVC02>(), CQVC02::classCQVC02, true},
        {"QVC03", Without<CQVC03>(), CQVC03::classCQVC03, true},
        {"QVM01", Without<CQVM01>(), CQVM01::classCQVM01, true},
        {"QVM02", Without<CQVM02>(), CQVM02::classCQVM02, true},
        {"QVI10", Without<CQVI10>(), CQVI10::classCQVI10, true},
        {"QVM03", Without<CQVM03>(), CQVM03::classCQVM03, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto model = c.make();
        EXPECT_EQ(&model->GetRuntimeClass(), &c.record);
        EXPECT_TRUE(model->IsKindOf(base));
        ASSERT_EQ(c.record.create != nullptr, c.creatable);
        if (!c.creatable) continue;
        const auto made = c.record.create();
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(&made->GetRuntimeClass(), &c.record);
    }
    EXPECT_EQ(base.create, nullptr);
    EXPECT_EQ(CDeviceQVM::classCDeviceQVM.create, nullptr);
}

TEST(ModelKinds, KindTestsFollowTheRecords) {
    const CQVI03 qvi03(nullptr);
    const CQVI08 qvi08(nullptr);
    const CQVI02 qvi02(nullptr);
    const CQVM01 qvm01(nullptr);
    const CQVI10 qvi10(nullptr);
    const CQVC03 qvc03(nullptr);
    struct Case {
        const char* what;
        const CBaseDevice& model;
        const DeviceClass& kind;
        bool is;
    } cases[] = {
        // QVI-08 answers as QVI-03 but its record names the base: the class test says no.
        {"QVI08 as QVI03", qvi08, CQVI03::classCQVI03, false},
        {"QVI08 as QVI08", qvi08, CQVI08::classCQVI08, true},
        {"QVI03 as QVI03", qvi03, CQVI03::classCQVI03, true},
        {"QVI03 as QVI08", qvi03, CQVI08::classCQVI08, false},
        // A class reporting its base's record passes no test of a module class.
        {"QVI02 as QVI01", qvi02, CQVI01::classCQVI01, false},
        {"QVM01 as meter", qvm01, CDeviceQVM::classCDeviceQVM, true},
        {"QVI10 as meter", qvi10, CDeviceQVM::classCDeviceQVM, true},
        {"QVI10 as QVI01", qvi10, CQVI01::classCQVI01, false},
        {"QVC03 as QVC02", qvc03, CQVC02::classCQVC02, false},
        {"QVC03 as QVC03", qvc03, CQVC03::classCQVC03, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.model.IsKindOf(c.kind), c.is);
    }
    // The C++ class says otherwise, which is why nothing asks dynamic_cast.
    EXPECT_NE(dynamic_cast<const CQVI03*>(static_cast<const CBaseDevice*>(&qvi08)), nullptr);
}

// The port settings take eight data bits for these two, whatever their own kinds.
TEST(ModelKinds, EightDataBits) {
    EXPECT_TRUE(CQVI03(nullptr).UsesEightDataBits());
    EXPECT_TRUE(CQVI08(nullptr).UsesEightDataBits());
    EXPECT_FALSE(CQVI09(nullptr).UsesEightDataBits());
    EXPECT_FALSE(CQVP01(nullptr).UsesEightDataBits());
    EXPECT_FALSE(CQVC02(nullptr).UsesEightDataBits());
}

}  // namespace
