// One numbered indicator cell of the input/output-state dialog: a bordered cell with its number in the
// middle, filled as the dialog decides from the value text it shows.
#pragma once

#include "IndicatorLayout.h"

#include <QWidget>

#include <string>

namespace myClass {

class CmyStatic : public QWidget {
    Q_OBJECT
public:
    CmyStatic(const QString& label, QWidget* parent = nullptr);

    const QString& Label() const { return m_label; }
    const std::string& ValueText() const { return m_value; }
    IoState::IndicatorFill Fill() const { return m_fill; }
    // Repaints when either changed.
    void Show(const std::string& value, IoState::IndicatorFill fill);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_label;
    std::string m_value;
    IoState::IndicatorFill m_fill = IoState::IndicatorFill::Default;
};

}  // namespace myClass
