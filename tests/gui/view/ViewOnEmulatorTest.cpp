// The parameter view on the program's own device link against zef-emulator: the ZEF100's tree as its
// shipped description builds it, a read tree, the automatic read of an expanded branch, the polled rows on
// their timers, one parameter read from its context menu, and a value edited in the tree written at once
// to the device.
#include "EmulatorSession.h"
#include "ExchangeUserInterface.h"
#include "Screenshot.h"
#include "SettleExchange.h"
#include "TreeListTestSupport.h"
#include "../QTestStrings.h"

#include "controls/TreeListEditBox.h"
#include "link/Device.h"
#include "model/AppContext.h"
#include "model/DescBranch.h"
#include "view/CKRN6TreeListCtrl.h"
#include "view/CKRN6TreeListView.h"

#include <QMenu>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>

using TreeList::Item;

class ViewOnEmulatorTest : public QObject {
    Q_OBJECT

private slots:
    void zef100InTheView();
    void polledValuesReadFromTheirBranchMenu();
};

namespace {

constexpr int kDeviceTimeoutMs = 10000;

std::vector<std::string> Column(CKRN6TreeListCtrl& tree, Item parent, int column) {
    std::vector<std::string> texts;
    for (Item i = tree.GetChildItem(parent); i; i = tree.GetNextSiblingItem(i)) texts.push_back(tree.GetItemText(i, column));
    return texts;
}

// Clicks the check box of a polled row.
void ClickStateIcon(CKRN6TreeListCtrl& tree, Item row) {
    const QRect text = tree.GetItemRect(row, 0);
    for (int x = text.left(); x >= 0; --x) {
        const QPoint at(x - 4, text.center().y());
        if (!tree.IsOnStateIcon(row, QPoint(x, at.y()))) continue;
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
        return;
    }
}

// The ZEF100 emulated and the view of a document connected to it, shown and filled. The device's threads
// end before the view goes.
struct EmulatedView {
    EmulatedView() : session({"--type", "zef100"}) {
        if (!session.Start()) return;
        AppContext::Instance().m_scanResultQueue.DeleteAll();
        view = std::make_unique<CKRN6TreeListView>(nullptr, &session.Doc());
        view->resize(1380, 720);
        view->show();
        started = QTest::qWaitForWindowExposed(view.get());
        view->OnInitialUpdate();
    }
    ~EmulatedView() {
        session.Dev().StopThreads();
        view.reset();
        AppContext::Instance().m_scanResultQueue.DeleteAll();
    }

    EmulatorSession session;
    std::unique_ptr<CKRN6TreeListView> view;
    bool started = false;
};

}  // namespace

void ViewOnEmulatorTest::zef100InTheView() {
    ScopedExchangeUi scoped;
    ExchangeUserInterface& ui = scoped.ui;
    EmulatedView shown;
    QVERIFY2(shown.started, shown.session.error.c_str());
    EmulatorSession& session = shown.session;
    Device& device = session.Dev();
    CKRN6Doc& document = session.Doc();
    {
        CKRN6TreeListView& view = *shown.view;
        CKRN6TreeListCtrl& tree = view.Tree();

        // The tree of the shipped description, the polled values under it, both threads running.
        Item root = view.RootItem();
        QCOMPARE(Column(tree, root, 0), (std::vector<std::string>{"Преобразователь ЗЕФ100", "Текущие измерения"}));
        Item deviceRow = view.DeviceItem();
        const std::vector<std::string> deviceRows = Column(tree, deviceRow, 0);
        for (const char* branch :
             {"Сетевые параметры", "Диапазон измерения", "Токовый выход", "Измерения", "Юстировка нуля"})
            QVERIFY2(std::count(deviceRows.begin(), deviceRows.end(), branch) == 1, branch);
        Item monitor = view.MonitoringItem();
        QCOMPARE(Column(tree, monitor, 1), (std::vector<std::string>{"Период", "1000", "1000", "1000"}));
        QVERIFY(device.IsTransmitThreadRunning());
        QVERIFY(device.IsScanThreadRunning());

        // Everything read (as the menu's command does), then the rows show the device's values.
        QVERIFY(device.ReadBranch(document.m_root));
        SettleExchange(&device);
        view.OnUpdate(nullptr);
        Parameter* averaging = document.m_root->FindParameterEx("0x0020", nullptr, nullptr, nullptr, 0);
        Item averagingRow = tree.FindItemByObject(averaging);
        QCOMPARE(tree.GetItemText(averagingRow, 3), std::string("5"));
        QCOMPARE(tree.GetItemText(averagingRow, 6), std::string());

        // In automatic-read mode, expanding a branch reads its parameters that were never read.
        Item rangeRow = nullptr;
        for (Item i = tree.GetChildItem(deviceRow); i; i = tree.GetNextSiblingItem(i))
            if (tree.GetItemText(i, 0) == "Диапазон измерения") rangeRow = i;
        auto* range = dynamic_cast<DescBranch*>(tree.GetItemObject(rangeRow));
        QVERIFY(range);
        range->ResetValues();
        view.OnUpdate(nullptr);
        ui.checks[CKRN6TreeListCtrl::kMenuAutoRead] = true;
        tree.Expand(rangeRow);
        for (Item i = tree.GetChildItem(rangeRow); i; i = tree.GetNextSiblingItem(i))
            QVERIFY2(tree.GetItemText(i, 3) != "Нет данных", tree.GetItemText(i, 1).c_str());
        ui.checks[CKRN6TreeListCtrl::kMenuAutoRead] = false;

        // The polled temperature on a 100 ms timer, started from its check box; it follows the sensor.
        tree.ExpandQuietly(monitor);
        Parameter* temperature = document.m_scanners->FindParameter("0x0102");
        Item temperatureRow = tree.FindItemByObject(temperature);
        TreeList::EditEnd period;
        period.item = temperatureRow;
        period.column = 1;
        period.text = "100";
        tree.CommitEdit(period, true);
        ClickStateIcon(tree, temperatureRow);
        QVERIFY(temperature->IsScanning());
        QTRY_COMPARE_WITH_TIMEOUT(tree.GetItemText(temperatureRow, 3), std::string("2480"), kDeviceTimeoutMs);
        session.Emulator().WriteControl("temperature 30.5\n");
        QTRY_COMPARE_WITH_TIMEOUT(tree.GetItemText(temperatureRow, 3), std::string("3050"), kDeviceTimeoutMs);
        QCOMPARE(tree.GetItemColor(temperatureRow), TreeList::Colours::Black);

        // One parameter read from its context menu, through the exchange dialog.
        Parameter* serial = document.m_root->FindParameterEx("0x0009", nullptr, nullptr, nullptr, 0);
        serial->SetValueText("Нет данных");
        view.OnUpdate(nullptr);
        QVERIFY(tree.BuildContextMenu(tree.FindItemByObject(serial)));
        tree.OnCommand(CKRN6TreeListCtrl::kCmdReadParameter);
        QCOMPARE(ui.operations.back(), 3);
        QVERIFY(!ui.closedByGiveUp);
        SettleExchange(&device);
        QVERIFY(tree.GetItemText(tree.FindItemByObject(serial), 3) != "Нет данных");

        tree.ExpandQuietly(tree.GetParentItem(averagingRow));
        Screenshot::Save(view, "view-emulator-zef100");

        // A value edited in the tree in immediate-write mode reaches the device.
        ui.checks[CKRN6TreeListCtrl::kMenuImmediateWrite] = true;
        DoubleClickCell(tree, averagingRow, 3);
        QVERIFY(tree.ActiveEditBox());
        tree.ActiveEditBox()->selectAll();
        QTest::keyClicks(tree.ActiveEditBox(), "12");
        QTest::keyClick(tree.ActiveEditBox(), Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(averaging->m_value, std::string("12"));
        QVERIFY(!averaging->IsChanged());
        QCOMPARE(tree.GetItemColor(averagingRow), TreeList::Colours::Black);
        QVERIFY(ui.boxes.empty());
        Parameter probe("0x0020");
        probe.m_type = "int";
        probe.m_registerCount = 1;
        QCOMPARE(device.ReadParameterFromDevice(probe, false), 0);
        QCOMPARE(probe.m_value, std::string("12"));
        bool written = false;
        for (const std::string& line : session.Emulator().LogLines())
            written |= line.find("rx 10 06 00 20 00 0C") != std::string::npos;
        QVERIFY(written);

    }
}

// "Прочитать эту ветвь" of the polled values reads them once, with polling off, and the rows show what was
// read; the writes of that menu are greyed, as the device only reports these values.
void ViewOnEmulatorTest::polledValuesReadFromTheirBranchMenu() {
    ScopedExchangeUi scoped;
    ExchangeUserInterface& ui = scoped.ui;
    EmulatedView shown;
    QVERIFY2(shown.started, shown.session.error.c_str());
    EmulatorSession& session = shown.session;
    Device& device = session.Dev();
    CKRN6Doc& document = session.Doc();
    {
        CKRN6TreeListView& view = *shown.view;
        CKRN6TreeListCtrl& tree = view.Tree();
        const Item monitor = view.MonitoringItem();
        tree.ExpandQuietly(monitor);
        Parameter* temperature = document.m_scanners->FindParameter("0x0102");
        const Item temperatureRow = tree.FindItemByObject(temperature);
        QVERIFY(!temperature->IsScanning());

        QStringList greyed;
        QTimer::singleShot(0, [&greyed] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) return;
            for (QAction* action : menu->actions())
                if (!action->isEnabled()) greyed << action->text();
            QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        QTest::mouseClick(tree.viewport(), Qt::RightButton, {}, CellCentre(tree, monitor, 0));
        SettleExchange(&device);
        QCOMPARE(ui.operations, std::vector<int>{1});
        QVERIFY(!ui.closedByGiveUp);
        // The frame refreshes the views when the document asks.
        QCOMPARE(ui.viewUpdates, 1);
        view.OnUpdate(nullptr);
        QCOMPARE(tree.GetItemText(temperatureRow, 3), std::string("2480"));
        QCOMPARE(tree.GetItemText(temperatureRow, 6), std::string());
        QVERIFY(!temperature->IsScanning());
        QCOMPARE(greyed, (QStringList{"Записать эту ветвь", "Записать новые значения этой ветви"}));
    }
}

QTEST_MAIN(ViewOnEmulatorTest)
#include "ViewOnEmulatorTest.moc"
