// The device object and its two threads.
#include "Device.h"

#include "DocumentAccess.h"
#include "ExchangeOperation.h"
#include "model/AppContext.h"
#include "model/DescBranch.h"
#include "model/DeviceModelHooks.h"
#include "model/Parameter.h"
#include "platform/WaitableTimer.h"

#include <chrono>
#include <system_error>

std::atomic<Device*> g_device{nullptr};
std::atomic<DescBranch*> g_pendingBranch{nullptr};
std::atomic<int> g_progressDone{0};
std::atomic<int> g_progressTotal{0};
std::atomic<int> g_timeoutCount{0};
std::atomic<std::uint8_t> g_stopScan{0};
std::atomic<std::uint8_t> g_pauseScan{0};

namespace {

constexpr const char* kThreadErrorCaption = "Error";
constexpr const char* kScanThreadError = "Не могу запустить поток (ScanThread), необходимый для работы сканеров";

using Walk = ExchangeOperationRow::Walk;
using End = ExchangeOperationRow::End;

bool ModelNeedsInitAfterWrite() {
    const DeviceModelHooks* model = AppContext::Instance().m_currentDevice.load();
    return model && model->NeedsInitAfterWrite();
}

}  // namespace

Device::Device(SerialBackend& backend) : DeviceIO(backend) {
    m_startTime = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count();
    g_device = this;
}

Device::~Device() {
    StopThreads();
    Device* self = this;
    g_device.compare_exchange_strong(self, nullptr);
}

std::string Device::CompareReport() const {
    std::lock_guard lock(m_reportLock);
    return m_compareReport;
}

// ---- the exchange thread ----

bool Device::StartTransmitThread() {
    if (m_transmitThread.joinable()) return true;
    try {
        m_transmitThread = std::thread([this] { TransmitThread(); });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

Event* Device::EventOfWaitIndex(int index) {
    Event* const events[kWaitCount] = {&m_readBranchEvent, &m_spareWriteEvent2, &m_spareWriteEvent1,
                                       &m_writeAllEvent,   &m_writeChangedEvent, &m_compareEvent,
                                       &m_initialiseEvent, &m_readStructureEvent, &m_groupEvent,
                                       &m_quitEvent,       &m_readOneEvent,      &m_writeOneEvent,
                                       &m_reservedEvent};
    return index >= 0 && index < kWaitCount ? events[index] : nullptr;
}

void Device::TransmitThread() {
    std::vector<Waitable*> handles;
    for (int i = 0; i < kWaitCount; ++i) handles.push_back(EventOfWaitIndex(i));
    AppContext& app = AppContext::Instance();
    bool openedHere = false;
    while (true) {
        if (openedHere) {
            std::lock_guard port(m_portLock);
            m_port.Close();
            openedHere = false;
        }
        const int index = WaitAny(handles, -1);
        if (index == kWaitQuit) {
            m_quitEvent.Reset();
            break;
        }
        if (index < 0) {
            // A failed wait is not retried at full speed.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            continue;
        }
        // The write-one event resets itself when the wait takes it; the others stay set until now.
        if (index != 11) EventOfWaitIndex(index)->Reset();
        if (index == kWaitSpareWrite2) m_spareWriteEvent1.Reset();

        const ExchangeOperationRow* row = FindExchangeOperationByWait(index, m_groupMode);
        m_operationRunning = true;
        int flag = 0;
        {
            std::lock_guard exchange(app.m_deviceLock);
            if (!m_port.IsOpen()) {
                // The operation runs even when this fails: every parameter then reports the closed port.
                std::lock_guard port(m_portLock);
                openedHere = m_port.Open() == 0;
            }
            if (row) {
                // Only a branch walk takes the job target: a wake-up for anything else may come late, after
                // the next launcher has already set the target of its own operation.
                const bool walk = row->walk == Walk::ReadBranch || row->walk == Walk::WriteBranch ||
                                  row->walk == Walk::CompareBranch;
                flag = RunOperation(*row, walk ? g_pendingBranch.exchange(nullptr) : nullptr);
            }
        }
        // The end of the operation waits for the user-interface thread (the questions, the batch save),
        // and that thread takes the exchange lock itself (it reopens the port for new network settings):
        // the end comes after the lock is given back.
        if (row) ExchangeDone(flag);
        m_operationRunning = false;
    }
}

int Device::RunOperation(const ExchangeOperationRow& row, DescBranch* target) {
    ObjectWithParameters::Counts counts;
    int ended = 0;
    m_failedExchanges = 0;
    switch (row.walk) {
    case Walk::None: break;
    case Walk::ReadBranch:
        if (target) target->ReadFromDevice(*this);
        break;
    case Walk::CompareBranch:
        if (target) target->CompareWithDevice(*this);
        break;
    case Walk::WriteBranch:
        if (target) counts = target->WriteToDevice(*this, row.mode);
        break;
    case Walk::ReadOne:
        g_progressDone = 0;
        if (Parameter* p = m_singleParameter.exchange(nullptr)) ReadParameterFromDevice(*p, true);
        break;
    case Walk::WriteOne:
        g_progressDone = 0;
        if (Parameter* p = m_singleParameter.exchange(nullptr)) ended = WriteParameterToDevice(*p, row.mode) == 0;
        break;
    case Walk::ReadGroup:
        for (Parameter* p : m_groupList) {
            if (IsStopRequested()) break;
            ReadParameterFromDevice(*p, true);
        }
        m_groupMode = 0;
        break;
    case Walk::WriteGroup:
        for (Parameter* p : m_groupList) {
            if (IsStopRequested()) break;
            if (WriteParameterToDevice(*p, row.mode) == 0) ended = 1;
        }
        m_groupMode = 0;
        break;
    }
    m_lastFailed = m_failedExchanges.load();
    m_lastStopped = IsStopRequested();
    int flag = 0;
    switch (row.end) {
    case End::Zero:
    case End::NotEnded: break;
    case End::AsWrite: flag = counts.failed == 0 && ModelNeedsInitAfterWrite(); break;
    case End::InitAfterWrite: flag = ended && ModelNeedsInitAfterWrite(); break;
    case End::AnyWritten: flag = ended; break;
    }
    return flag;
}

// ---- the polling thread ----

int Device::StartScanThread(DocumentAccess& document) {
    if (m_scanThread.joinable()) return 0;
    std::vector<Parameter*> scanners;
    if (const DescBranch* tree = document.ScannersTree()) tree->CollectScanners(scanners);
    try {
        m_scanThread = std::thread([this, scanners = std::move(scanners)] { ScanThread(scanners); });
    } catch (const std::system_error&) {
        AppContext::Instance().Ui().MessageBox(kScanThreadError, kThreadErrorCaption, Mb::Ok | Mb::NoOwner);
        return 1;
    }
    return 0;
}

void Device::ScanThread(std::vector<Parameter*> scanners) {
    g_stopScan = 0;
    ScanLoop(scanners);
}

// Every timer is waited on together with the abort event, however many there are. The abort event
// always comes first; the timers take turns at the front of the wait, so that with more firing than one
// thread can serve, no parameter waits behind those listed before it.
void Device::ScanLoop(const std::vector<Parameter*>& scanners) {
    std::vector<Parameter*> polled;
    for (Parameter* p : scanners)
        if (p->ScanTimer()) polled.push_back(p);
    const std::size_t n = polled.size();
    std::vector<Waitable*> order(n + 1);
    std::size_t first = 0;
    // 0 the abort event, i (1..n) timer i - 1, -1 a failed wait.
    auto wait = [&]() -> int {
        order[0] = &m_port.m_abortEvent;
        for (std::size_t k = 0; k < n; ++k) order[k + 1] = polled[(first + k) % n]->ScanTimer();
        const int position = WaitAny(order, -1);
        if (position <= 0) return position;
        return static_cast<int>((first + static_cast<std::size_t>(position) - 1) % n) + 1;
    };

    AppContext& app = AppContext::Instance();
    int fired = wait();
    while (fired != 0) {
        if (g_stopScan) break;
        if (fired > 0) {
            const auto index = static_cast<std::size_t>(fired - 1);
            first = (index + 1) % n;
            // A timer that fires while polling is paused is taken without a read.
            if (!g_pauseScan && !g_stopScan) {
                {
                    std::lock_guard exchange(app.m_deviceLock);
                    polled[index]->OnScanTimer(*this);
                }
                std::this_thread::yield();
            }
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        fired = wait();
    }
    for (Parameter* p : polled) p->StopScan();
}

// ---- stopping ----

bool Device::StopThreads() {
    g_stopScan = 1;
    // Ends a transfer on the line at once and every later one at its first wait, and wakes both threads.
    m_port.m_abortEvent.Set();
    const bool running = m_scanThread.joinable() || m_transmitThread.joinable();
    UserInterface& ui = AppContext::Instance().Ui();
    if (running) ui.ReleaseWaitingThreads();
    if (m_scanThread.joinable()) m_scanThread.join();
    if (m_transmitThread.joinable()) {
        m_quitEvent.Set();
        m_transmitThread.join();
        // A request the thread left for its quit must not run when a thread starts again, and its dialog
        // has nobody left to close it.
        for (int i = 0; i < kWaitCount; ++i) EventOfWaitIndex(i)->Reset();
        if (m_dialogOpen.exchange(false)) ui.CloseExchangeDialog();
    }
    // Threads started again (a new document) ask the user as before.
    if (running) ui.ResumeWaitingThreads();
    m_port.m_abortEvent.Reset();
    return true;
}
