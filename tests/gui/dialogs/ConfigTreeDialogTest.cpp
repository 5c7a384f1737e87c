// The configuration-tree dialog: the picked options' bit set after OK, untouched after "Выход", group
// items that pick nothing, nothing left highlighted, and a picture.
#include "Screenshot.h"

#include "app/dialogs/CConfigTreeDlg.h"

#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

// A value that no expected result in this file equals (they are 1, 2, 17 and 19), so a dialog that
// wrote anything can be told from one that wrote nothing.
constexpr int kUntouched = -7;

// The click goes to the viewport because that is the widget which receives an item view's mouse
// events, and visualItemRect() answers in its coordinates. The dialog has to be shown first, so
// that the items have their places.
void ClickItem(QTreeWidget& tree, QTreeWidgetItem* item) {
    tree.scrollToItem(item);
    const QPoint at = tree.visualItemRect(item).center();
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, at);
}

// The options of a group, picked ones as "*", others as "-".
QString Marks(const QTreeWidgetItem& group) {
    // One character per child in order, so the position is the option's index: "--*" means that
    // the third of three is picked. A child in the NoMark state would also come out as "-".
    QString marks;
    for (int i = 0; i < group.childCount(); ++i)
        marks += CConfigTreeDlg::StateOf(*group.child(i)) == CConfigTreeDlg::Picked ? '*' : '-';
    return marks;
}

}  // namespace

// Qt Test runs the private slots as separate tests. Each builds its own dialog over a local int
// declared before it, so the int outlives the dialog that holds its address.
class ConfigTreeDialogTest : public QObject {
    Q_OBJECT
private slots:
    void theTreeAtStart();
    // Qt Test calls this before the slot of the same name without "_data", and then runs that slot
    // once per row.
    void picksGiveTheirBits_data();
    void picksGiveTheirBits();
    void aGroupItemPicksNothing();
    void exitLeavesTheResultAlone();
    void exitCanBeDisabled();
    void withoutExitOnlyOkCloses_data();
    void withoutExitOnlyOkCloses();
    void screenshot();
};

void ConfigTreeDialogTest::theTreeAtStart() {
    int result = kUntouched;
    CConfigTreeDlg dialog(&result, true);
    QCOMPARE(dialog.windowTitle(), QString("Выбор режима работы конфигуратора"));
    QTreeWidget& tree = *dialog.Tree();
    QCOMPARE(tree.topLevelItemCount(), 2);
    QCOMPARE(dialog.AccessGroup()->text(0), QString("Доступ к параметрам ТИРС:"));
    QCOMPARE(dialog.OptionGroup()->text(0), QString("Поддержка ТР7:"));
    // Both groups start open and bold. NoMark sets them apart from their options, which are either
    // picked or not.
    for (QTreeWidgetItem* group : {dialog.AccessGroup(), dialog.OptionGroup()}) {
        QVERIFY(group->isExpanded());
        QVERIFY(group->font(0).bold());
        QCOMPARE(CConfigTreeDlg::StateOf(*group), CConfigTreeDlg::NoMark);
    }
    QCOMPARE(dialog.AccessGroup()->child(2)->text(0), QString("Полный доступ ко всем параметрам."));
    QCOMPARE(dialog.OptionGroup()->child(1)->text(0), QString("Требуется (открыть параметры ТР7)"));
    QCOMPARE(Marks(*dialog.AccessGroup()), QString("*--"));
    QCOMPARE(Marks(*dialog.OptionGroup()), QString("*-"));
    QVERIFY(dialog.ExitButton()->isEnabled());
    QCOMPARE(result, kUntouched);  // nothing is written before OK
}

void ConfigTreeDialogTest::picksGiveTheirBits_data() {
    QTest::addColumn<int>("access");  // -1: no click in the group
    QTest::addColumn<int>("tr7");
    // The rows show how the two picks add up. The second TR7 option makes the start's 1 into 17,
    // so it adds 16; the third access option with it gives 19, which is 3 + 16.
    QTest::addColumn<int>("result");
    QTest::newRow("start") << -1 << -1 << 1;
    QTest::newRow("full access, TR7 shown") << 2 << 1 << 19;
    QTest::newRow("intelligent control") << 1 << -1 << 2;
    QTest::newRow("TR7 shown") << -1 << 1 << 17;
    QTest::newRow("back to the first") << 0 << 0 << 1;
}

void ConfigTreeDialogTest::picksGiveTheirBits() {
    QFETCH(int, access);
    QFETCH(int, tr7);
    QFETCH(int, result);
    int chosen = kUntouched;
    CConfigTreeDlg dialog(&chosen, true);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Another option first, so that every click is a change.
    if (access >= 0) {
        // The remainder keeps the detour within the three options: access 2 goes by way of child
        // 0, and access 0 by way of child 1. Without it, row "back to the first" would click what
        // is already picked.
        ClickItem(*dialog.Tree(), dialog.AccessGroup()->child((access + 1) % 3));
        ClickItem(*dialog.Tree(), dialog.AccessGroup()->child(access));
    }
    if (tr7 >= 0) {
        // With two options, 1 - tr7 is the other one.
        ClickItem(*dialog.Tree(), dialog.OptionGroup()->child(1 - tr7));
        ClickItem(*dialog.Tree(), dialog.OptionGroup()->child(tr7));
    }
    // Each group keeps exactly one pick, whether it was clicked or not.
    QCOMPARE(Marks(*dialog.AccessGroup()).count('*'), 1);
    QCOMPARE(Marks(*dialog.OptionGroup()).count('*'), 1);
    QVERIFY(dialog.Tree()->selectedItems().isEmpty());
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    QCOMPARE(dialog.result(), int{QDialog::Accepted});
    QCOMPARE(chosen, result);
}

void ConfigTreeDialogTest::aGroupItemPicksNothing() {
    int chosen = kUntouched;
    CConfigTreeDlg dialog(&chosen, true);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Picks something other than the starting option, so a group click that reset the choice would
    // show.
    ClickItem(*dialog.Tree(), dialog.AccessGroup()->child(2));
    // The order of these two clicks matters: the access group has to be the current item at the
    // end, because the Down key below starts from it.
    ClickItem(*dialog.Tree(), dialog.OptionGroup());
    ClickItem(*dialog.Tree(), dialog.AccessGroup());
    QCOMPARE(Marks(*dialog.AccessGroup()), QString("--*"));
    QCOMPARE(Marks(*dialog.OptionGroup()), QString("*-"));
    QVERIFY(dialog.Tree()->selectedItems().isEmpty());
    // The keyboard picks as it moves: down from the group onto its first option.
    QTest::keyClick(dialog.Tree(), Qt::Key_Down);
    QCOMPARE(Marks(*dialog.AccessGroup()), QString("*--"));
    // Return accepts the dialog as OK does. The result 1 stands for the first option in both
    // groups.
    QTest::keyClick(&dialog, Qt::Key_Return);
    QCOMPARE(chosen, 1);
}

void ConfigTreeDialogTest::exitLeavesTheResultAlone() {
    int chosen = kUntouched;
    CConfigTreeDlg dialog(&chosen, true);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Makes a real change first, so the test proves that it is dropped and not merely that nothing
    // happened.
    ClickItem(*dialog.Tree(), dialog.AccessGroup()->child(2));
    QTest::mouseClick(dialog.ExitButton(), Qt::LeftButton);
    QCOMPARE(dialog.result(), int{QDialog::Rejected});
    QCOMPARE(chosen, kUntouched);
}

void ConfigTreeDialogTest::exitCanBeDisabled() {
    int chosen = kUntouched;
    CConfigTreeDlg dialog(&chosen, false);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(!dialog.ExitButton()->isEnabled());
    // Qt does not pass a click on to a disabled button, so the dialog stays open and the result
    // unwritten.
    QTest::mouseClick(dialog.ExitButton(), Qt::LeftButton);
    QVERIFY(dialog.isVisible());
    QCOMPARE(chosen, kUntouched);
}

void ConfigTreeDialogTest::withoutExitOnlyOkCloses_data() {
    QTest::addColumn<bool>("exitEnabled");
    QTest::addColumn<QString>("way");
    QTest::newRow("Escape, no exit") << false << "escape";
    QTest::newRow("close box, no exit") << false << "close";
    QTest::newRow("Escape") << true << "escape";
    QTest::newRow("close box") << true << "close";
}

// While "Выход" is disabled there is no way out but OK: Escape and the close box leave the dialog open.
void ConfigTreeDialogTest::withoutExitOnlyOkCloses() {
    QFETCH(bool, exitEnabled);
    QFETCH(QString, way);
    int chosen = kUntouched;
    CConfigTreeDlg dialog(&chosen, exitEnabled);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // Escape is sent to the tree and not to the dialog, so it has to travel up from the child as
    // it does when the tree has the focus.
    if (way == "escape") QTest::keyClick(dialog.Tree(), Qt::Key_Escape);
    else dialog.close();
    // The expected visibility is the opposite of exitEnabled: with the exit disabled the window
    // must still be there.
    QTRY_COMPARE(dialog.isVisible(), !exitEnabled);
    QCOMPARE(chosen, kUntouched);
    if (exitEnabled) {
        QCOMPARE(dialog.result(), int{QDialog::Rejected});
        return;
    }
    // The rows without an exit go on to show that a refused close leaves OK working. It writes 1,
    // the picks the dialog starts with.
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    QTRY_VERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int{QDialog::Accepted});
    QCOMPARE(chosen, 1);
}

void ConfigTreeDialogTest::screenshot() {
    SCREENSHOT_FUNCTION();
    int chosen = kUntouched;
    CConfigTreeDlg dialog(&chosen, true);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    ClickItem(*dialog.Tree(), dialog.AccessGroup()->child(2));
    ClickItem(*dialog.Tree(), dialog.OptionGroup()->child(1));
    // The whole of the longest option shows, without a scroll bar.
    QVERIFY(dialog.Tree()->viewport()->width() >= dialog.Tree()->columnWidth(0));
    Screenshot::Save(dialog, QStringLiteral("config-tree"));
}

// Supplies main() with an application object. The .moc include below is needed because the
// Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(ConfigTreeDialogTest)
#include "ConfigTreeDialogTest.moc"
