/*
 * Supplies the behaviour a device model has unless its class overrides it. Two trees of the
 * document feed it: the scanners tree, walked by ForEachPolledInstance for the tables, the
 * indicators and the write-back, and the main tree, used by FindOnce and ResetToDefaults. The
 * virtual questions HasInputs, HasOutputs and the parameter names steer the shared code, so a
 * derived model often need only answer those. Parameters found in the trees are passed on as plain
 * pointers and are not owned here.
 */
#include "BaseDevice.h"

#include "ModelSupport.h"

#include "link/Device.h"
#include "link/DeviceOperations.h"
#include "link/DocumentAccess.h"
#include "model/AppContext.h"
#include "model/DescBranch.h"
#include "model/Parameter.h"
#include "model/Text.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"

#include <map>

namespace BaseDevice {

namespace {

constexpr int kStringStateWindowTitle = 32821;

UserInterface& Ui() { return AppContext::Instance().Ui(); }

// Compares spelling, not numeric value: "0x0004" matches its entry, "0x4" does not.
bool IsOneOf(const std::string& name, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (Text::EqualsNoCase(name, n)) return true;
    return false;
}

}  // namespace

const DeviceClass CBaseDevice::classCBaseDevice{"CBaseDevice", nullptr, nullptr};

CBaseDevice::CBaseDevice(DocumentAccess* document) : m_document(document) {}

CBaseDevice::~CBaseDevice() = default;

// Does nothing without a document, a scanners tree or a name.
void CBaseDevice::ForEachPolledInstance(const std::string& name,
                                        const std::function<bool(int, Parameter&)>& visit) const {
    const DescBranch* tree = m_document ? m_document->ScannersTree() : nullptr;
    if (!tree || name.empty()) return;
    std::map<std::uint16_t, Parameter*> instances;
    int highest = 0, step = 0;
    tree->FindParameterEx(name, &instances, &highest, &step, 0);
    // A step of 0 would keep the loop below at index 0 for ever.
    if (step <= 0) step = 1;
    // With a highest index of 6 and a step of 2, the indexes 0, 2, 4 and 6 are tried. Those
    // missing from the map are passed over, so a visitor must not expect a gapless sequence.
    for (int index = 0; index <= highest; index += step) {
        auto it = instances.find(static_cast<std::uint16_t>(index));
        if (it != instances.end() && !visit(index, *it->second)) return;
    }
}

std::vector<std::pair<int, Parameter*>> CBaseDevice::InputInstances() const {
    std::vector<std::pair<int, Parameter*>> inputs;
    if (HasInputs())
        ForEachPolledInstance(GetInputsParamName(), [&inputs](int index, Parameter& p) {
            // The pointer leads to the found parameter itself, not to a copy, so the list must not
            // be used after the tree is gone.
            inputs.emplace_back(index, &p);
            return true;
        });
    return inputs;
}

// ---- the input/output-state window ----

void CBaseDevice::FillTable(IoStateTable& grid, const std::string& parameterName, bool inputs) {
    grid.SetFullRowSelectAndInfoTips();
    const int client = grid.ClientWidth() - 2;
    const std::vector<std::string> titles = inputs ? std::vector<std::string>{"Значение", "Счетчики", "Обнуление"}
                                                   : std::vector<std::string>{"Значение", "Выходы"};
    // With 600 usable pixels the three input columns get 200 each and the two output columns 300
    // each.
    const int width = inputs ? client * 2 / 6 : client / 2;
    for (const std::string& title : titles) grid.AddColumn(title, width);
    if (inputs ? HasInputs() : HasOutputs()) {
        const std::string& noData = Resources::String(kStringNoData);
        ForEachPolledInstance(parameterName, [&](int index, Parameter& p) {
            // An input without a value yet shows "0"; an output shows the no-data text itself.
            const int row = grid.AddRow(index, inputs && p.m_value == noData ? "0" : p.m_value);
            if (inputs) {
                // Instances count from 0, the labels from 1.
                grid.SetCell(row, 1, Text::Format("Счетчик %i", index + 1), 0);
                grid.SetRowObject(row, &p, IoStateTable::CellReadOnly);
                grid.SetCell(row, 2, "Сброс", IoStateTable::CellButton);
            } else {
                grid.SetCell(row, 1, p.m_comment, IoStateTable::CellReadOnly);
                grid.SetRowObject(row, &p, 0);
            }
            return true;
        });
    }
    for (int column = 0; column < static_cast<int>(titles.size()); ++column) grid.SetColumnWidth(column, width);
}

void CBaseDevice::FillInputsTable(IoStateTable& grid) { FillTable(grid, GetInputsParamName(), true); }

void CBaseDevice::FillOutputsTable(IoStateTable& grid) { FillTable(grid, GetOutputsParamName(), false); }

std::string CBaseDevice::GetStateWindowTitle() const { return Resources::String(kStringStateWindowTitle); }

void CBaseDevice::RefreshInputIndicators(IoStateIndicators& window) {
    if (!HasInputs()) return;
    Parameter* counters = nullptr;
    ForEachPolledInstance("r.cn", [&counters](int, Parameter& p) {
        counters = &p;
        // Stops at the first instance, since one parameter holds the bits of all the inputs.
        return false;
    });
    // A failed read, or a text that does not start with a number below, leaves the indicators as
    // they were.
    if (!counters || ReadParameterFromDevice(counters, false) != 0) return;
    const auto bits = Text::ParseLeadingInt(counters->m_value);
    if (!bits) return;
    const auto value = static_cast<unsigned>(*bits);
    for (int i = 0; i < window.IndicatorCount(); ++i) {
        // A value of 5 sets indicators 0 and 2 to "1". The limit of 32 comes first because
        // shifting a 32-bit value by 32 or more is undefined; indicators beyond it show "0".
        const std::string text = i < 32 && (value >> i) & 1u ? "1" : "0";
        // Only an indicator whose text changes is redrawn.
        if (window.IndicatorText(i) == text) continue;
        window.SetIndicatorText(i, text);
        window.RedrawIndicator(i);
    }
}

void CBaseDevice::WriteBackPendingValues() {
    for (const char* name : {"npcp", "npco", "pout"}) {
        ForEachPolledInstance(name, [](int, Parameter& p) {
            // The value is read afresh so that the comparison is with what the device holds now. A
            // failed read ends the walk for this name only; the next name is still tried.
            if (ReadParameterFromDevice(&p, false) != 0) return false;
            if (p.m_value != p.m_initialValue) {
                p.m_value = p.m_initialValue;
                WriteParameterToDevice(&p, 1);
            }
            return true;
        });
    }
}

// ---- calibration, texts ----

int CBaseDevice::Calibrate() { return UserInterface::kDialogNotShown; }

std::string CBaseDevice::FormatValue(float value) const { return Text::Format("%.3f", static_cast<double>(value)); }

// ---- the exchange ----

bool CBaseDevice::IsNetworkParam(const std::string& name) const { return IsOneOf(name, {"0x0004", "0x0005", "0x0007"}); }

bool CBaseDevice::IsRangeParam(const std::string& name) const { return IsOneOf(name, {"0x0015", "0x0016", "0x0018"}); }

void CBaseDevice::ResetToDefaults() {
    UserInterface& ui = Ui();
    DescBranch* tree = m_document ? m_document->MainTree() : nullptr;
    if (!tree) {
        ui.MessageBox(Resources::String(kStringNoTree), "", Mb::IconStop);
        return;
    }
    if (!ConfirmReset()) return;
    ui.SetWaitCursor(true);
    Device* device = g_device;
    // The views are updated only when there is a device and the initialisation succeeds.
    if (device && device->InitialiseBranch(tree)) ui.UpdateAllViews();
    ui.SetWaitCursor(false);
    // Reached whatever the initialisation returned, but not after a declined question. The
    // document cannot be null here, as the tree came from it.
    m_document->OnInitCommand();
}

// ---- for the models ----

Parameter* CBaseDevice::FindOnce(Parameter*& cache, const char* name) const {
    // A hit costs neither a search nor a read. A failed search leaves the cache null, so the next
    // call looks again.
    if (cache) return cache;
    const DescBranch* tree = m_document ? m_document->MainTree() : nullptr;
    if (!tree) return nullptr;
    cache = tree->FindParameter(name, 0);
    // The parameter is returned even if this read fails, so it may still hold the no-data text.
    if (cache && cache->m_value == Resources::String(kStringNoData)) ReadParameterFromDevice(cache, false);
    return cache;
}

bool CBaseDevice::IsNetworkParamOrAnswerDelay(const std::string& name) const {
    // The qualified name bypasses virtual dispatch; a model whose IsNetworkParam calls this helper
    // would otherwise recurse without end.
    return CBaseDevice::IsNetworkParam(name) || Text::EqualsNoCase(name, "Rs.dL");
}

Parameter* CBaseDevice::GetApplyParameter() {
    if (!m_applyParameter) {
        m_applyParameter = std::make_unique<Parameter>("APLY");
        // Emptied only on creation; a value stored later survives further calls.
        m_applyParameter->m_value.clear();
    }
    return m_applyParameter.get();
}

}  // namespace BaseDevice
