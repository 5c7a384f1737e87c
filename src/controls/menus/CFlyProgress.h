// Progress bars that only show that something is going on. They are started and stopped by the calibration
// code, which queues the calls of the slots Start and Stop (QMetaObject::invokeMethod or a connection).
#pragma once

#include <QProgressBar>

class QPainter;

namespace myClass {

class CFlyProgress : public QProgressBar {
    Q_OBJECT
public:
    explicit CFlyProgress(QWidget* parent = nullptr);

    // The kind the system has: every Qt style animates a busy bar itself, so this is always CStandartProgress.
    static CFlyProgress* CreateForSystem(QWidget* parent);

    // Makes the picture of the empty bar and remembers the block width (per cent of the bar); starts with
    // *period when asked and a period is given. Nothing in the base.
    virtual void Prepare(int blockWidth, const int* period, bool start);
    // Draws the bar into `painter`. Nothing in the base.
    virtual void Draw(QPainter& painter);

public slots:
    // Starts the animation: a block period or an animation interval in milliseconds. Nothing in the base.
    virtual void Start(int periodMs);
    // Stops it. Nothing in the base.
    virtual void Stop();
};

// The style's own busy animation.
class CStandartProgress : public CFlyProgress {
    Q_OBJECT
public:
    explicit CStandartProgress(QWidget* parent = nullptr);

    bool IsRunning() const { return m_running; }

public slots:
    // The interval is the style's business here.
    void Start(int intervalMs) override;
    void Stop() override;

private:
    bool m_running = false;
    int m_minimum = 0;
    int m_maximum = 100;
    int m_value = 0;
};

}  // namespace myClass
