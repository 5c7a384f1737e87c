// The edit box a grid opens over a numeric cell. Enter hands the text on, Escape drops it; losing the focus
// for any other reason hands it on as well.
#pragma once

#include "CRangeHint.h"

#include <QLineEdit>
#include <QPointer>

#include <string>

namespace myClass {

struct CellEditInfo;

class CmyEdit : public QLineEdit {
    Q_OBJECT
public:
    // `owner` (the grid) takes the focus when the edit ends.
    CmyEdit(QWidget* owner, QWidget* parent);
    ~CmyEdit() override;

    // Places the box over `rect` (in its parent's coordinates), sets the commit flag and, when asked, prepares
    // the range hint of `info`.
    bool Create(const QRect& rect, const CellEditInfo* info, bool showHint);
    // Nothing when `info` is null.
    void ShowRangeHint(const CellEditInfo* info);

    // Whether the text is handed on when the edit ends.
    bool Commits() const { return m_commit; }
    CRangeHint* RangeHint() const { return m_hint; }

    static std::string RangeHintTitle(const CellEditInfo& info);
    static std::string RangeHintText(const CellEditInfo& info);

signals:
    // The edit ends: Enter, Escape, or the focus went elsewhere.
    void endEdit();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Leave(bool commit);

    QWidget* m_owner;
    bool m_commit = false;
    QPointer<CRangeHint> m_hint;
};

}  // namespace myClass
