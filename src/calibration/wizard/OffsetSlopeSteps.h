// The device work of the generic pages (the offset/slope wizard of the analogue input modules, and the
// save step that the other wizards' save pages start from), without their widgets. Every outcome is told
// through the application's user interface.
#pragma once

#include <string>

class DeviceLink;
class DocumentAccess;

namespace BaseDevice {
class CBaseDevice;
}

// The kind chosen on the first page of the offset/slope wizard: 0 offset correction, 1 slope correction,
// -1 none yet.
extern int g_correctionKind;

namespace OffsetSlope {

// The kinds as the first page lists them.
inline constexpr const char* kKindItems[] = {"Коррекция смещения", "Коррекция наклона"};

// The instruction of the reference step for the kind. Only the ZEF model has such texts; another model
// (the analogue input modules open this wizard) gets the ZEF model's.
std::string StepText(const BaseDevice::CBaseDevice* model, int kind);

// The chosen kind's text into the main tree's 'in-t', when the tree has one; a failed write is told.
void WriteCorrectionKind(DeviceLink& link, DocumentAccess* document, const std::string& kindText);

// The typed reference value into the offset register "0x0034" (kind 0) or the slope register "0x0036", each
// a two-register float; a "," is read as the decimal point. A failure is told; returns whether it worked.
bool WriteReference(DeviceLink& link, int kind, const std::string& typed);

// 'JuSc' := 0, the device's scale step; a failure is told.
bool StartScale(DeviceLink& link);

// 'Prmn' := 0, then the store command 'UApl'. A failure of either is told; only a store the device took
// lets the wizard close, so a failed store is never taken for a saved calibration.
bool Store(DeviceLink& link);

}  // namespace OffsetSlope
