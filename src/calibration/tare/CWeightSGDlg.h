// Dialog "Измерение веса тары" of the strain-gauge input modules (QVI-11, QVI-12): the weight the module
// measures now, read every 200 ms after the previous read has ended, and the question whether it becomes
// the tare. With four channels the channel is chosen first.
#pragma once

#include "TareWeight.h"

#include <QDialog>
#include <QTimer>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CWeightSGDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kPollMs = 200;

    CWeightSGDlg(DocumentAccess& document, DeviceLink& link, bool fourChannels, QWidget* parent = nullptr);

    void OnTimer();
    void OnClickedYes();

    QLabel* ChannelCaption() const { return m_channelCaption; }
    QComboBox* ChannelList() const { return m_channels; }
    QLineEdit* WeightField() const { return m_weight; }
    QPushButton* YesButton() const { return m_yes; }
    QPushButton* NoButton() const { return m_no; }

private:
    void OnInitDialog();
    int Channel() const;

    TareWeight m_work;
    QTimer m_timer;
    QLabel* m_channelCaption = nullptr;
    QComboBox* m_channels = nullptr;
    QLineEdit* m_weight = nullptr;
    QPushButton* m_yes = nullptr;
    QPushButton* m_no = nullptr;
};

// Command 111 of the document: the dialog over `parent` on the document and its device link, with the
// channels of the current device model.
void RunTareWeight(DocumentAccess& document, DeviceLink& link, QWidget* parent);
