#include "OutputModules.h"

#include "link/DocumentAccess.h"
#include "model/AppContext.h"
#include "model/DescBranch.h"
#include "model/Parameter.h"
#include "resources/StringTable.h"

namespace BaseDevice {

const DeviceClass CQVO03::classCQVO03{"CQVO03", &CBaseDevice::classCBaseDevice, nullptr};
const DeviceClass CQVO04::classCQVO04{"CQVO04", &CBaseDevice::classCBaseDevice, nullptr};
const DeviceClass CQVO05::classCQVO05{"CQVO05", &CBaseDevice::classCBaseDevice, nullptr};
const DeviceClass CQVC02::classCQVC02{"CQVC02", &CBaseDevice::classCBaseDevice, &CreateWithoutDocument<CQVC02>};
const DeviceClass CQVC03::classCQVC03{"CQVC03", &CBaseDevice::classCBaseDevice, &CreateWithoutDocument<CQVC03>};

namespace {

constexpr int kStringOutputsTitle = 32822;

int OpenOutputCalibration() { return AppContext::Instance().Ui().OpenDialog(kOutputCalibrationDialog); }

// The modes of the "Log" enumeration that a channel pair shares.
bool IsPairMode(int item) { return item == 3 || item == 4 || item == 7; }

}  // namespace

std::string COutputModule::GetStateWindowTitle() const { return Resources::String(kStringOutputsTitle); }

int CQVO01::Calibrate() { return OpenOutputCalibration(); }

int CQVO02::Calibrate() { return OpenOutputCalibration(); }

Parameter* CQVC03::SyncPairedParameter(Parameter& parameter) {
    const DescBranch* tree = m_document ? m_document->MainTree() : nullptr;
    if (!tree) return nullptr;
    const int index = parameter.m_linearIndex;
    // Pairs are 0 and 1, 2 and 3, and so on: index 4 looks for 5, and index 5 for 4.
    Parameter* partner = tree->FindParameter(parameter.m_name, index % 2 == 0 ? index + 1 : index - 1);
    int item = 0;
    if (!partner || !parameter.GetEnumIndex(parameter.m_value, item)) return nullptr;
    std::string value;
    // A shared mode is copied to the partner as it stands.
    if (IsPairMode(item)) {
        value = parameter.m_value;
    } else if (item <= 7) {
        int partnerItem = 0;
        // The channel now has a mode of its own, so a partner still in a shared mode falls back to
        // item 0; otherwise it keeps its mode.
        if (!partner->GetEnumIndex(partner->m_value, partnerItem) || !IsPairMode(partnerItem)) return nullptr;
        value = partner->GetEnumItemText(0);
    } else {
        // Modes above 7 leave the partner alone.
        return nullptr;
    }
    // Null also means that the partner already matches.
    if (partner->m_value == value) return nullptr;
    partner->m_value = value;
    return partner;
}

}  // namespace BaseDevice
