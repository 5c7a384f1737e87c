// The column header of the tree-list control: titles with a sort arrow in the column last sorted by. A
// press with the left button first tells the control (an open edit ends), then acts as usual.
#pragma once

#include <QHeaderView>

#include <map>

namespace TreeList {

class CTreeListImageList;

class CTreeListHeaderCtrl : public QHeaderView {
    Q_OBJECT

public:
    explicit CTreeListHeaderCtrl(QWidget* parent = nullptr);

    // Not owned. Image 0 is the ascending arrow, image 1 the descending one. Returns the previous list.
    const CTreeListImageList* SetSortImageList(const CTreeListImageList* images);
    // -1: no arrow.
    void SetSortImage(int column, int image);
    int GetSortImage(int column) const;

signals:
    void leftButtonPressed();

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    const CTreeListImageList* m_sortImages = nullptr;
    std::map<int, int> m_sortImage;
    int m_pressedSection = -1;
};

}  // namespace TreeList
