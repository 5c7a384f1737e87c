// Dialog "Выбор режима работы конфигуратора": one option in each of two groups, shown as a tree whose
// options carry radio-like marks, returned as one bit set. A click on an option picks it in its group; a
// group's own item picks nothing. Nothing stays highlighted, so the marks alone show the choice.
#pragma once

#include <QDialog>
#include <QIcon>

#include <array>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class CConfigTreeDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 317;
    // The marks of the tree's options.
    enum StateImage { NoMark = 0, NotPicked = 1, Picked = 2 };

    // `result` (the caller's) receives the bit set on OK only; "Выход" is usable only when `exitEnabled`.
    CConfigTreeDlg(int* result, bool exitEnabled, QWidget* parent = nullptr);

    void accept() override;
    // "Выход", Escape and the close box; none of them closes while "Выход" is disabled.
    void reject() override;

    QTreeWidget* Tree() const { return m_tree; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* ExitButton() const { return m_exit; }
    QTreeWidgetItem* AccessGroup() const { return m_accessGroup; }
    QTreeWidgetItem* OptionGroup() const { return m_optionGroup; }
    static StateImage StateOf(const QTreeWidgetItem& item);
    // The bit set the picked options make.
    int Result() const;

    // The three 16 × 16 marks, drawn: none, an empty ring, a ring with its dot.
    static std::array<QIcon, 3> StateImages();

private:
    void OnInitDialog(bool exitEnabled);
    QTreeWidgetItem* AddGroup(const QString& text);
    void AddOption(QTreeWidgetItem& group, const QString& text, int data, bool picked);
    void SetState(QTreeWidgetItem& item, StateImage state);
    void OnSelChangedTree(QTreeWidgetItem* item);

    int* m_result;
    QTreeWidget* m_tree;
    QPushButton* m_ok;
    QPushButton* m_exit;
    std::array<QIcon, 3> m_stateImages;
    QTreeWidgetItem* m_accessGroup = nullptr;
    QTreeWidgetItem* m_optionGroup = nullptr;
};
