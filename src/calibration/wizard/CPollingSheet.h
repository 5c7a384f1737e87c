// A wizard's sheet with a polling thread and a waiting indicator (the meter and pH wizards): the pages fill
// the reading list while the thread is stopped, start and stop the thread, and show with "Идёт процесс
// юстировки..." and a moving bar that they wait for the device, under a time limit on the sheet's timer 1.
// Readings of a run that has been stopped since are dropped unseen, so no page sees what was read for the
// page before it. Closing the sheet stops the thread and the waiting and empties the list.
#pragma once

#include "CmySheet.h"
#include "PollingReader.h"

class QLabel;

namespace myClass {
class CFlyProgress;
}

class CPollingSheet : public CmySheet {
    Q_OBJECT
public:
    static constexpr int kTimeLimitTimer = 1;

    CPollingSheet(const Wizard::Environment& environment, BaseDevice::CBaseDevice* deviceModel, QWidget* parent);
    ~CPollingSheet() override;

    void AddReading(const CalibrationPH::CReading& record) { m_reader.AddReading(record); }
    void RemoveAllReadings() { m_reader.RemoveAllReadings(); }
    const std::vector<CalibrationPH::CReading>& Readings() const { return m_reader.Readings(); }
    void StartReadingThread() { m_reader.Start(); }
    void StopReadingThread() { m_reader.Stop(); }
    bool IsReading() const { return m_reader.IsRunning(); }

    // Shows the indicator and its label, sets the bar moving and arms the time limit.
    virtual void StartWaiting(int limitMs);
    // Kills the time limit, stops the bar, hides both.
    virtual void StopWaiting();
    bool IsWaiting() const { return m_waiting; }

    const QLabel* WaitLabel() const { return m_waitLabel; }

protected:
    void DestroyWindow() override;
    bool AcceptsReading(const Wizard::Reading& reading) const override { return m_reader.IsCurrent(reading); }

private:
    Wizard::PollingReader m_reader;
    myClass::CFlyProgress* m_progress = nullptr;
    QLabel* m_waitLabel = nullptr;
    bool m_waiting = false;
};
