// A progress bar whose block of a given width sweeps from left to right and starts again, moved by a timer.
#pragma once

#include "CFlyProgress.h"

#include <QBasicTimer>
#include <QPixmap>

#include <cstdint>

namespace myClass {

class CFlyProgressCtrl : public CFlyProgress {
    Q_OBJECT
public:
    explicit CFlyProgressCtrl(QWidget* parent = nullptr);
    ~CFlyProgressCtrl() override;

    void Prepare(int blockWidth, const int* period, bool start) override;
    void Draw(QPainter& painter) override;

    // The front of the block, 0 to block width + 100.
    int Position() const { return m_position; }
    bool IsRunning() const { return m_running; }

public slots:
    void Start(int periodMs) override;
    void Stop() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    // One step of the block.
    void OnTimer();

private:
    QPixmap RenderBar();

    QPixmap m_memDC;  // the empty bar
    std::uint8_t m_blockWidth = 0;
    int m_position = 0;
    bool m_running = false;
    QBasicTimer m_timer;
};

}  // namespace myClass
