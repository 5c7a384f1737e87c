// Small stand-ins for the model's objects and a control that describes them, as the program's control
// describes its parameters.
#pragma once

#include "controls/NewTreeListCtrlView.h"
#include "controls/TreeListCtrl.h"
#include "model/ModelObject.h"

#include <QApplication>
#include <QTest>

#include <optional>
#include <string>
#include <vector>

class FakeParameter : public ModelObject {
public:
    inline static const RuntimeClass classFakeParameter{"FakeParameter", 1, nullptr, nullptr};
    const RuntimeClass& GetRuntimeClass() const override { return classFakeParameter; }

    TreeList::EditSubject facts;
};

class FakeBranch : public ModelObject {
public:
    inline static const RuntimeClass classFakeBranch{"FakeBranch", 1, nullptr, nullptr};
    const RuntimeClass& GetRuntimeClass() const override { return classFakeBranch; }
};

// Stands for the program's own port settings, whose rows keep their column-1 text.
class FakePortSettings : public FakeBranch {};

class TestTreeListCtrl : public TreeList::CTreeListCtrl {
public:
    using CTreeListCtrl::CTreeListCtrl;

    std::optional<TreeList::EditSubject> DescribeForEdit(const ModelObject* object) const override {
        if (auto* p = dynamic_cast<const FakeParameter*>(object)) return p->facts;
        return std::nullopt;
    }
    void ReplaceValueList(ModelObject* object, const std::string& list) override {
        if (auto* p = dynamic_cast<FakeParameter*>(object)) p->facts.valueList = list;
    }
    bool DeviceModelLocksPolledValues() const override { return locksPolledValues; }
    bool KeepsColumnOneText(const ModelObject* parent) const override {
        return dynamic_cast<const FakePortSettings*>(parent) != nullptr;
    }

    // What the handlers saw, with the cell text at the moment of the report (before the base stored it).
    struct Report {
        TreeList::EditEnd end;
        bool fromEditBox;
        std::string cellBefore;
    };
    void OnEndEditBox(const TreeList::EditEnd& end) override {
        reports.push_back({end, true, GetItemText(end.item, end.column)});
        CTreeListCtrl::OnEndEditBox(end);
    }
    void OnEndEditCombo(const TreeList::EditEnd& end) override {
        reports.push_back({end, false, GetItemText(end.item, end.column)});
        CTreeListCtrl::OnEndEditCombo(end);
    }

    bool locksPolledValues = false;
    std::vector<Report> reports;
};

class TestView : public TreeList::CNewTreeListCtrlView {
public:
    using CNewTreeListCtrlView::CNewTreeListCtrlView;
    TestTreeListCtrl& Tree() { return static_cast<TestTreeListCtrl&>(GetTreeCtrl()); }

protected:
    TreeList::CTreeListCtrl* CreateTreeCtrl(QWidget* parent) override { return new TestTreeListCtrl(parent); }
};

// The seven columns of the parameter view.
inline void AddParameterColumns(TreeList::CTreeListCtrl& tree) {
    tree.InsertColumn(0, "Описание", 0, 260);
    tree.InsertColumn(1, "Номер регистра (HEX)", 1, 130);
    tree.InsertColumn(2, "Кол-во регистров", 1, 120);
    tree.InsertColumn(3, "Значение", 1, 180);
    tree.InsertColumn(4, "Атрибут редактирования", 1, 150);
    tree.InsertColumn(5, "Владелец", 1, 90);
    tree.InsertColumn(6, "Ошибки обмена и несоответствия", 0, 220);
}

// The centre of a cell, in the viewport's coordinates.
inline QPoint CellCentre(const TreeList::CTreeListCtrl& tree, TreeList::Item item, int column) {
    return tree.GetItemRect(item, column).center();
}

// The whole sequence a user's double click delivers.
inline void DoubleClickCell(TreeList::CTreeListCtrl& tree, TreeList::Item item, int column) {
    const QPoint at = CellCentre(tree, item, column);
    QTest::mousePress(tree.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(tree.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(tree.viewport(), Qt::LeftButton, {}, at);
}
