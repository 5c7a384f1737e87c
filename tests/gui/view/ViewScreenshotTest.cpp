// Pictures of the parameter view for a person to look at (build/screenshots), and the one thing about
// them a test can hold: every column title fits its column with the sort arrow beside it.
#include "Screenshot.h"
#include "TestDescriptions.h"
#include "TreeListTestSupport.h"
#include "ViewTestSupport.h"

#include "controls/TreeListEditBox.h"
#include "controls/TreeListHeaderCtrl.h"

#include <QTest>

using TreeList::Item;

// Both tests build a ViewFixture of their own from the same settings description, so the values
// and errors planted for the pictures can't affect the measured titles.
class ViewScreenshotTest : public QObject {
    Q_OBJECT

private slots:
    void columnTitlesFit();
    void screenshotsOfAReadTree();
};

void ViewScreenshotTest::columnTitlesFit() {
    ViewFixture f(TestDescriptions::kSettings);
    auto& header = f.tree().GetHeaderCtrl();
    const QFontMetrics metrics(header.font());
    const int margin = 2 * metrics.horizontalAdvance(QLatin1Char(' '));
    for (int c = 0; c < f.tree().GetColumnCount(); ++c) {
        const QString title = header.model()->headerData(c, Qt::Horizontal).toString();
        // With a blank 4 pixels wide the margin is 8, and a column of 100 leaves 100 - 16 - 16 - 4
        // = 64 pixels for its title.
        const int room = f.tree().GetColumnWidth(c) - 2 * margin - 16 - margin / 2;
        QVERIFY2(metrics.horizontalAdvance(title) <= room, qPrintable(title));
    }
}

void ViewScreenshotTest::screenshotsOfAReadTree() {
    SCREENSHOT_FUNCTION();
    ViewFixture f(TestDescriptions::kSettings, true, QSize(1380, 560));
    // The fixture only records whether the window was exposed, so the test has to check it before
    // taking pictures.
    QVERIFY(f.exposed);
    CKRN6TreeListCtrl& tree = f.tree();
    const std::pair<const char*, const char*> values[] = {
        {"Addr", "16"}, {"A.Len", "8"}, {"PrtY", "Отсутствует"}, {"LEn", "8"}, {"Sbit", "1"},
        {"0x0010", "3"}, {"0x0011", "25.000"}, {"0x0012", "Авто режим"}, {"0x0013", "104233"},
        {"CHAr*", "AB.C"}, {"0x0020", "12"}};
    // Find gives null for a name the main tree lacks and the result is used at once, so each name
    // in the table must exist in kSettings.
    for (const auto& [name, value] : values) f.doc.Find(name)->SetValueText(value);
    f.doc.Find("0x0011")->m_changed = 1;
    f.doc.Find("0x0013")->m_errorText = "Таймаут при передаче данных (нет связи)";
    f.doc.Find("0x0020")->m_errorText = "Знач-е в приборе: '13', Редактируемый Пользователь";
    // The values, the change mark and the errors went straight into the parameters, so the view is
    // told to update before the picture.
    f.view.OnUpdate(nullptr);
    for (Item row = tree.GetChildItem(f.view.DeviceItem()); row; row = tree.GetNextSiblingItem(row))
        tree.ExpandQuietly(row);
    tree.ExpandQuietly(f.view.MonitoringItem());
    tree.ExpandQuietly(f.Row("r.cn", true));
    const std::pair<const char*, const char*> polled[] = {
        {"0x0102", "2345"}, {"0x0103", "5120"}, {"srd", "0"}, {"r.cn", "5"}, {"Rd.St", "1"}};
    for (const auto& [name, value] : polled) {
        auto record = std::make_unique<ScanRecord>();
        // The true makes Find search the polled-values tree instead of the main one.
        record->parameter = f.doc.Find(name, true);
        record->value = value;
        AppContext::Instance().m_scanResultQueue.Push(std::move(record));
    }
    // The fake link's StartScanThread only counts its calls, so the test fills the queue itself
    // and then calls the handler directly.
    f.view.OnScanResult();

    Screenshot::Save(f.view, "view-read-tree");

    DoubleClickCell(tree, f.Row("0x0011"), 3);
    QVERIFY(tree.ActiveEditBox());
    QTest::keyClicks(tree.ActiveEditBox(), "37.5");
    Screenshot::Save(f.view, "view-edit-box");
    QTest::keyClick(tree.ActiveEditBox(), Qt::Key_Escape);

    // The same column opens an edit box for 0x0011 but a drop-down list for 0x0012.
    DoubleClickCell(tree, f.Row("0x0012"), 3);
    QVERIFY(tree.ActiveComboBox());
    Screenshot::Save(f.view, "view-drop-down");
}

QTEST_MAIN(ViewScreenshotTest)
#include "ViewScreenshotTest.moc"
