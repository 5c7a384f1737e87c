/*
 * Runs connection attempts and speed scans one at a time on a single thread that sleeps between
 * them. The request methods only set events; Run waits on these together with the stop event and
 * calls Connect or Scan for the one that woke it. Both lock the settings while they work and
 * unlock them on every way out. Once stopped, Run marks itself ended and posts the result that
 * RequestClose recorded.
 */
#include "SetupWorker.h"

#include "document/DeviceAddress.h"
#include "model/NetRS485prg.h"
#include "model/Text.h"
#include "resources/StringIds.h"
#include "resources/StringTable.h"

namespace PreStart {

namespace {

constexpr const char* kBaudRateName = "0x0005";

}  // namespace

CSetupWorker::CSetupWorker(SetupConnector& connector, Event& stopEvent, Elements::NetRS485prg& settings,
                           SetupObserver& observer)
    : m_connector(connector), m_stopEvent(stopEvent), m_settings(settings), m_observer(observer) {}

// A thread that has run to its end stays joinable until it is joined, and destroying a joinable
// std::thread terminates the program. The join also keeps the events alive for as long as Run uses
// them.
CSetupWorker::~CSetupWorker() {
    if (m_thread.joinable()) {
        m_stopEvent.Set();
        m_thread.join();
    }
}

void CSetupWorker::Start() {
    // The reset comes before the thread exists: a stop event still set from earlier would end Run
    // at its first wait.
    m_stopEvent.Reset();
    m_thread = std::thread([this] { Run(); });
}

void CSetupWorker::RequestConnect() { m_connectEvent.Set(); }

void CSetupWorker::RequestScan() { m_scanEvent.Set(); }

bool CSetupWorker::RequestClose(int result) {
    if (HasEnded()) return true;
    // Stored before the stop event is set, so that Run, once woken, posts this result. A later
    // call made before the worker has ended replaces it.
    m_resultCode = result;
    m_stopEvent.Set();
    return false;
}

void CSetupWorker::ApplyFactorySettings(Elements::NetRS485prg& settings, SetupObserver& observer) {
    for (const auto& p : settings.m_parameters) {
        if (Text::EqualsNoCase(p->m_name, "port")) continue;
        p->SetValueText(p->m_initialValue);
        observer.ShowValue(*p);
    }
}

void CSetupWorker::Run() {
    while (true) {
        // The answer is the position in the list: 0 stop, 1 connect, 2 scan.
        const int woken = WaitAny({&m_stopEvent, &m_connectEvent, &m_scanEvent}, -1);
        if (woken == 0) break;
        if (woken == 1) Connect();
        if (woken == 2) Scan();
    }
    // Set before the post, because the dialog answers the posted command with RequestClose, which
    // returns true only once this event is set.
    m_workerEnded.Set();
    m_observer.PostCommand(m_resultCode);
}

bool CSetupWorker::AddressUsable() {
    const std::string address = m_settings.GetValue("Addr");
    if (UsableDeviceAddress(address)) return true;
    m_observer.SetStatus(AddressRefusedText(address), true);
    return false;
}

void CSetupWorker::Connect() {
    m_observer.EnableSettings(false);
    if (!AddressUsable()) {
        m_observer.EnableSettings(true);
        return;
    }
    const bool connected = m_connector.Connect();
    if (connected)
        m_observer.SetStatus(Resources::String(kStringConnected), false);
    else if (!m_stopEvent.IsSet())
        m_observer.SetStatus(Resources::String(kStringNotConnected), true);
    m_observer.EnableSettings(true);
    // Success does not end the thread: Run goes on waiting until the stop event is set.
    if (connected) m_observer.PostCommand(kResultOk);
}

void CSetupWorker::Scan() {
    m_observer.EnableSettings(false);
    Parameter* baudRate = m_settings.FindParameter(kBaudRateName);
    if (!baudRate || !AddressUsable()) {
        m_observer.EnableSettings(true);
        return;
    }
    // Kept because each try overwrites the value. With the type "9600:19200" and the value 19200,
    // a scan without an answer tries 9600, then 19200, and puts 19200 back.
    const std::string remembered = baudRate->m_value;
    for (const std::string& speed : Text::SplitNonEmpty(baudRate->m_type, ':')) {
        if (m_stopEvent.IsSet()) break;
        baudRate->SetValueText(speed);
        m_observer.ShowValue(*baudRate);
        m_observer.SetStatus(Text::ReplaceAll(Resources::String(kStringScanSpeed), "%s", speed), false);
        if (m_connector.Connect()) {
            // The speed found stays in the settings.
            m_observer.SetStatus(Resources::String(kStringConnected), false);
            m_observer.EnableSettings(true);
            m_observer.PostCommand(kResultOk);
            return;
        }
    }
    baudRate->SetValueText(remembered);
    m_observer.ShowValue(*baudRate);
    // The port is still set to the last speed tried, not to the one the settings show again.
    m_connector.ReopenPort();
    if (!m_stopEvent.IsSet()) m_observer.SetStatus(Resources::String(kStringNotConnected), true);
    m_observer.EnableSettings(true);
}

}  // namespace PreStart
