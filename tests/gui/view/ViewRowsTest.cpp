// The parameter view's rows: filling from the document, the threads it starts, the polled values arriving
// through the queue, row colours, sorting, the search for problem parameters, menus and the check boxes.
#include "TestDescriptions.h"
#include "TreeListTestSupport.h"
#include "ViewTestSupport.h"

#include "controls/TreeListComboBox.h"
#include "controls/TreeListEditBox.h"
#include "controls/TreeListHeaderCtrl.h"
#include "controls/menus/CDrawMenu.h"
#include "link/ExchangeOperation.h"
#include "platform/SerialPorts.h"
#include "resources/StringTable.h"

#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QUrl>
#include <QTimer>
#include <QTest>

#include <thread>

using TreeList::Item;
namespace Colours = TreeList::Colours;

// Builds a parameter view over a described document and checks what its tree shows and which
// commands it passes on. Most cases start with a ViewFixture, which holds the document, the view,
// a fake link that counts thread starts and records dialogs, and a fake user interface that
// records message boxes. Polled values travel as ScanRecords through the queue in AppContext, and
// rows change only when the event loop runs, so tests wait or process events before looking. Cases
// that click or type first verify that the fixture is exposed.
class ViewRowsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs each private slot as a test, except that a slot ending in _data fills the table
    // for the slot of the same name and is matched by that name, not by its place in this list.
    void rowsOfADescribedDocument();
    void secondInitialUpdateChangesNothing();
    void modelWithoutPolledValuesShowsNone();
    void modelAddsItsMenuItemsOnce();
    void portListIsTheSystemsPorts();
    void documentWithoutDescription();
    void transmitThreadThatCannotStart();
    void asTheFrameSeesIt();
    void polledRecords_data();
    void polledRecords();
    void recordsFromThePollingThread();
    void recordsWaitForAnOpenValueEdit();
    void errorsReachARowWhoseValueIsEdited();
    void recordsForRowlessParametersAreDropped();
    void queueIsEmptiedBeforeTheTreesGo();
    void coloursFollowTheParameters_data();
    void coloursFollowTheParameters();
    void branchTurnsRedOnAMismatch();
    void headerSortsThreeLevels();
    void problemParameters();
    void problemWalkFollowsTheRows_data();
    void problemWalkFollowsTheRows();
    void contextMenus();
    void contextMenusShowWholeItems();
    void contextMenuByKeys_data();
    void branchMenusOfferWhatCanWork_data();
    void branchMenusOfferWhatCanWork();
    void contextMenuByKeys();
    void singleParameterCommands();
    void exportsTheParameterList();
    void stateIconStartsAndStopsPolling();
    void spaceStartsAndStopsPolling();
    void expandingReadsInAutomaticMode();
    void automaticReadColoursTheBranches();
};

namespace {

// Reads the direct children only, top to bottom, so comparing the result checks the number and
// order of the rows as well as their texts.
std::vector<std::string> Column(CKRN6TreeListCtrl& tree, Item parent, int column) {
    std::vector<std::string> texts;
    for (Item i = tree.GetChildItem(parent); i; i = tree.GetNextSiblingItem(i)) texts.push_back(tree.GetItemText(i, column));
    return texts;
}

// Commas inside this call's parentheses do not split the arguments of QCOMPARE, as those of a bare
// braced list would, and the result has the same type as that of Column.
std::vector<std::string> Strings(std::initializer_list<const char*> list) { return {list.begin(), list.end()}; }

// Hands over one polled result by the polling thread's route. The record carries a plain pointer,
// so the parameter must outlive its stay in the queue, and a view must be registered in
// m_viewWindow because the loaded pointer is used at once.
void Push(Parameter* parameter, const std::string& value, const std::string& error = {}) {
    auto record = std::make_unique<ScanRecord>();
    record->parameter = parameter;
    record->value = value;
    record->error = error;
    AppContext& app = AppContext::Instance();
    // The record is queued before the view is told, so the view finds it there when it handles the
    // notice. The queue owns the record from here on.
    app.m_scanResultQueue.Push(std::move(record));
    app.m_viewWindow.load()->PostScanResult();
}

// The rightmost column of `area` where text ink lies (darker than the light menu background); -1 for none.
int RightmostInk(const QImage& image, const QRect& area) {
    // Clipping to the image keeps pixel() within its valid range. An area wholly outside gives an
    // empty rectangle, the loops do not run and the result is -1.
    const QRect inside = area.intersected(image.rect());
    // Columns are scanned from the right, so the first dark pixel met already gives the answer.
    for (int x = inside.right(); x >= inside.left(); --x)
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            if (qGray(image.pixel(x, y)) < 160) return x;
    return -1;
}

// How far the ink of `text` reaches from where it starts, drawn whole in `font`.
int InkExtent(const QString& text, const QFont& font) {
    const QFontMetrics metrics(font);
    // The 20 spare pixels leave room for a last glyph whose ink overhangs its advance width.
    QImage image(metrics.horizontalAdvance(text) + 20, metrics.height() + 4, QImage::Format_RGB32);
    // Grey 240 lies well above the threshold of 160 in RightmostInk, so the background never
    // counts as ink.
    image.fill(QColor(240, 240, 240));
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // The text starts at x = 0, so the rightmost ink column is itself the distance wanted. The
    // baseline sits two pixels lower than the ascent, which keeps tall letters inside the image.
    painter.drawText(QPoint(0, metrics.ascent() + 2), text);
    painter.end();
    return RightmostInk(image, image.rect());
}

// The row of the polled temperature, in sight, with a first polled value on its way.
Item PolledTemperatureRow(ViewFixture& f, const std::string& value) {
    // The value is only queued when this returns. Callers must wait for it in column 3 before they
    // rely on it.
    Parameter* temperature = f.doc.Find("0x0102", true);
    f.tree().ExpandQuietly(f.view.MonitoringItem());
    Push(temperature, value);
    return f.Row(temperature);
}

// Looks one level down and compares the whole text of column 0. The first match wins and nullptr
// means there is none, so a deeper row has to be reached level by level.
Item ChildByText(CKRN6TreeListCtrl& tree, Item parent, const std::string& text) {
    for (Item i = tree.GetChildItem(parent); i; i = tree.GetNextSiblingItem(i))
        if (tree.GetItemText(i, 0) == text) return i;
    return nullptr;
}

}  // namespace

void ViewRowsTest::rowsOfADescribedDocument() {
    ViewFixture f(TestDescriptions::kSettings);
    QVERIFY(f.doc.loaded);
    CKRN6TreeListCtrl& tree = f.tree();
    QCOMPARE(tree.GetColumnCount(), 7);
    // The configured widths are lower bounds here: a column may be wider, but not narrower.
    for (int c = 0; c < 7; ++c) QVERIFY(tree.GetColumnWidth(c) >= CKRN6TreeListView::kColumnWidths[c]);
    QCOMPARE(tree.GetColumnAlign(0), 0);
    QCOMPARE(tree.GetColumnAlign(1), 1);
    QCOMPARE(tree.GetColumnAlign(6), 0);

    Item root = f.view.RootItem();
    QCOMPARE(tree.GetRootItem(), root);
    // A document without a title gets a placeholder in the parentheses. coloursFollowTheParameters
    // sets a title and finds it in the same place.
    QCOMPARE(f.Text(root, 0), std::string("Конфигурация ЗЕФ (Безымянный)"));
    QCOMPARE(tree.GetItemImage(root), 25);
    QCOMPARE(Column(tree, root, 0), Strings({"Прибор", "Текущие измерения"}));
    QVERIFY(tree.IsExpanded(root));
    QVERIFY(tree.IsExpanded(f.view.DeviceItem()));

    // A parameter row: comment, name, register count, value, the two attributes, no error.
    Item range = f.Row("0x0010");
    QCOMPARE(f.Text(range, 0), std::string("Номер диапазона"));
    QCOMPARE(f.Text(range, 1), std::string("0x0010"));
    QCOMPARE(f.Text(range, 2), std::string("1"));
    // Nothing has been read or typed yet, so the cell shows the no-data text, the same value that
    // command 32811 puts back in singleParameterCommands.
    QCOMPARE(f.Text(range, 3), std::string("Нет данных"));
    QCOMPARE(f.Text(range, 4), std::string("Редактируемый"));
    QCOMPARE(f.Text(range, 5), std::string("Пользователь"));

    // The polled values: the bold header first, then the polled rows with their periods and check boxes.
    Item monitor = f.view.MonitoringItem();
    Item header = f.view.HeaderItem();
    // The header is an ordinary first child of the polled branch and not part of the header
    // control, so code that walks the children of this branch meets it before any parameter.
    QCOMPARE(tree.GetChildItem(monitor), header);
    QCOMPARE(f.Text(header, 0), std::string("     Имя параметра"));
    QCOMPARE(f.Text(header, 1), std::string("Период"));
    QCOMPARE(f.Text(header, 3), std::string("Значение"));
    QCOMPARE(f.Text(header, 6), std::string("Ошибки обмена и несоответствия"));
    QVERIFY(tree.GetItemRecord(header)->m_bold);
    QCOMPARE(tree.GetItemImage(header), 49);
    // The argument true looks the name up among the polled parameters instead of the device's
    // settings.
    Item temperature = f.Row("0x0102", true);
    QCOMPARE(tree.GetParentItem(temperature), monitor);
    QCOMPARE(f.Text(temperature, 1), std::string("1000"));
    // State image 1 is the box of a row that is not being polled. It becomes 3 while polling is
    // on, as stateIconStartsAndStopsPolling shows.
    QCOMPARE(tree.GetItemStateImage(temperature), 1);
    QCOMPARE(Column(tree, f.Row("r.cn", true), 0), Strings({"вход 1", "вход 2", "вход 3", "вход 4"}));
    QCOMPARE(Column(tree, f.Row("Rd.St", true), 0), Strings({"Готов", "Ошибка датчика"}));

    // The threads: polling because the model has polled values, the exchange thread once.
    QCOMPARE(f.link.document, &f.doc.document);
    QCOMPARE(f.link.scanStarts, 1);
    QCOMPARE(f.link.transmitStarts, 1);
    QVERIFY(f.ui.ui.boxes.empty());
}

void ViewRowsTest::secondInitialUpdateChangesNothing() {
    ViewFixture f(TestDescriptions::kSettings);
    // The fixture has already run the first initial update, as the menu count of 1 on the next
    // line confirms, so the call below is the second one. Rows must not double and neither thread
    // may start again.
    const int rows = f.tree().GetCount();
    QCOMPARE(f.doc.factory.last->menuItemsAdded, 1);
    f.view.OnInitialUpdate();
    QCOMPARE(f.tree().GetCount(), rows);
    QCOMPARE(f.link.transmitStarts, 1);
    QCOMPARE(f.link.scanStarts, 1);
    QCOMPARE(f.doc.factory.last->menuItemsAdded, 1);
}

void ViewRowsTest::modelWithoutPolledValuesShowsNone() {
    // The fixture's second argument gives a model without polled values.
    ViewFixture f(TestDescriptions::kSettings, false);
    QCOMPARE(Column(f.tree(), f.view.RootItem(), 0), Strings({"Прибор"}));
    QVERIFY(!f.view.MonitoringItem());
    QVERIFY(!f.view.HeaderItem());
    QCOMPARE(f.link.scanStarts, 0);
    // Only polling depends on polled values; the exchange thread starts in either case.
    QCOMPARE(f.link.transmitStarts, 1);
}

void ViewRowsTest::modelAddsItsMenuItemsOnce() {
    ViewFixture f(TestDescriptions::kSettings);
    // Without a model made by the factory this pointer is null, so the test stops here before the
    // lines below use it.
    QVERIFY(f.doc.factory.last);
    QCOMPARE(f.doc.factory.last->menuItemsAdded, 1);
    f.view.OnInitialUpdate();
    QCOMPARE(f.doc.factory.last->menuItemsAdded, 1);
}

// A port setting's list is the ports the system has when the list opens, not what the description said.
void ViewRowsTest::portListIsTheSystemsPorts() {
    ViewFixture f(TestDescriptions::kPortSetting);
    QVERIFY(f.exposed);
    Parameter* port = f.doc.Find("Port");
    QVERIFY(port);
    const Item row = f.Row(port);
    // Gives the cell a current value that the machine running the test may not have as a port. The
    // list has to offer it all the same.
    f.tree().SetItemText(row, 3, "ttyS0");
    DoubleClickCell(f.tree(), row, 3);
    QTRY_VERIFY(f.tree().ActiveComboBox());
    TreeList::CTreeListComboBox* list = f.tree().ActiveComboBox();
    QStringList items;
    for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
    // The current value comes first and the system's ports follow in their own order, without a
    // second ttyS0. Ports "ttyS0:ttyS1" give ttyS0, ttyS1, and a system with ttyS1 alone gives the
    // same two items.
    QStringList expected{"ttyS0"};
    for (const std::string& name : Text::SplitNonEmpty(EnumerateSerialPorts(), ':'))
        if (name != "ttyS0") expected << QString::fromStdString(name);
    QCOMPARE(items, expected);
    // Opening the list also stores the fresh colon-separated port list in m_type, replacing the
    // choices from the description.
    QCOMPARE(port->m_type, EnumerateSerialPorts());
    // Gives up the edit, so that the list is not still open when the fixture is destroyed.
    QTest::keyClick(list, Qt::Key_Escape);
}

void ViewRowsTest::documentWithoutDescription() {
    ScopedUserInterface ui;
    CKRN6Doc document;
    FakeViewLink link;
    CKRN6TreeListView view(nullptr, &document);
    // The link has to be set before OnInitialUpdate, which uses it to start the threads.
    view.SetLink(&link);
    view.OnInitialUpdate();
    Item device = view.DeviceItem();
    // With no description loaded the device row still exists, and it says in column 2 that the
    // parameters are not defined.
    QCOMPARE(view.Tree().GetItemText(device, 0), std::string("Параметры прибора"));
    QCOMPARE(view.Tree().GetItemText(device, 2), std::string("(не определены)"));
    QCOMPARE(view.Tree().GetItemImage(device), 1);
    QCOMPARE(link.scanStarts, 0);
}

void ViewRowsTest::transmitThreadThatCannotStart() {
    ScopedUserInterface ui;
    CKRN6Doc document;
    FakeViewLink link;
    // Makes the fake link refuse to start the exchange thread, so that OnInitialUpdate takes its
    // failure path.
    link.transmitCanStart = false;
    CKRN6TreeListView view(nullptr, &document);
    view.SetLink(&link);
    view.OnInitialUpdate();
    // One failed start gives exactly one message box.
    QCOMPARE(ui.ui.boxes.size(), std::size_t{1});
    QCOMPARE(ui.ui.boxes[0].text,
             std::string("Не могу запустить поток (TransmitThread), необходимый для коммуникации с прибором"));
    QCOMPARE(ui.ui.boxes[0].caption, std::string("Error"));
    QCOMPARE(ui.ui.boxes[0].style, Mb::Ok);
    // The failure is reported but does not end the update: the rows are there all the same.
    QVERIFY(view.Tree().GetRootItem());
}

// The frame knows the view as its DocumentView: it shows a new document's trees, empties and refills.
void ViewRowsTest::asTheFrameSeesIt() {
    ScopedViewUi ui;
    CKRN6Doc first;
    DescribedDocument second(TestDescriptions::kSettings);
    FakeViewLink link;
    CKRN6TreeListView view(nullptr, &first);
    view.SetLink(&link);
    // The calls below go through the base class, so they reach just what the frame can reach.
    DocumentView& frameView = view;
    QCOMPARE(frameView.Widget(), static_cast<QWidget*>(&view));

    // The view was built on the first document. Passing another one here has to switch the view
    // and the link to it before the rows are filled.
    frameView.OnInitialUpdate(second.document);
    QCOMPARE(view.GetDocument(), &second.document);
    QCOMPARE(link.document, &second.document);
    QCOMPARE(view.Tree().GetItemText(view.DeviceItem(), 0), std::string("Прибор"));
    const int rows = view.Tree().GetCount();

    frameView.DeleteAllItems();
    QCOMPARE(view.Tree().GetCount(), 0);
    // Emptying the tree must also forget the remembered row handles, or DeviceItem would still
    // name a row that no longer exists.
    QVERIFY(!view.DeviceItem());
    frameView.OnInitialUpdate(second.document);
    QCOMPARE(view.Tree().GetCount(), rows);
    // Two initial updates have run on this view by now, yet the exchange thread was started by the
    // first one only.
    QCOMPARE(link.transmitStarts, 1);
    // The answer depends on the command's number: the view claims 276 and leaves 139 to others.
    QVERIFY(frameView.HasCommandHandler(276));
    QVERIFY(!frameView.HasCommandHandler(139));
}

// ---- polled values ----

void ViewRowsTest::polledRecords_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("subRows");  // column 2 of the rows below, in order
    // The value is a bit mask with one row for each input, lowest bit first: 5 is binary 0101, so
    // inputs 1 and 3 are on and 2 and 4 are off.
    QTest::newRow("inputs 5") << "r.cn" << "5" << "" << "5" << QStringList{"включен", "отключен", "включен", "отключен"};
    // 0x0e is binary 1110: input 1 is off and the other three are on. The prefix is understood
    // when the bits are taken apart, and the text is shown as it came.
    QTest::newRow("inputs in hexadecimal") << "r.cn" << "0x0e" << "" << "0x0e"
                                           << QStringList{"отключен", "включен", "включен", "включен"};
    // This parameter is shown in hexadecimal, so 10 becomes 0x0a, binary 1010. Bit 0 is clear and
    // bit 1 is set; bit 3 is set too, but the description gives it no row.
    QTest::newRow("status 10") << "Rd.St" << "10" << "" << "0x0a" << QStringList{"бит 0: нет", "бит 1: да"};
    // For this parameter a code is replaced by its message in the row, and there are no rows below
    // it.
    QTest::newRow("measuring status 0") << "srd" << "0" << "" << "Измерение успешно." << QStringList{};
    QTest::newRow("measuring status 253") << "srd" << "253" << "" << "Обрыв датчика." << QStringList{};
    QTest::newRow("measuring status 249") << "srd" << "249" << "" << "Не могу преобразовать ответ." << QStringList{};
    QTest::newRow("plain value") << "0x0102" << "2345" << "" << "2345" << QStringList{};
    // A failed read empties the value cell and the cells of the rows below, so that no old reading
    // stands beside the error.
    QTest::newRow("failed read") << "r.cn" << "" << "Таймаут при передаче данных (нет связи)" << ""
                                 << QStringList{"", "", "", ""};
}

void ViewRowsTest::polledRecords() {
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(QString, error);
    QFETCH(QString, shown);
    QFETCH(QStringList, subRows);
    ViewFixture f(TestDescriptions::kSettings);
    Parameter* parameter = f.doc.Find(name.toStdString(), true);
    QVERIFY(parameter);
    // A known starting value lets the failed read below be seen to leave m_value alone.
    parameter->m_value = "0";
    Push(parameter, value.toStdString(), error.toStdString());
    // An empty queue shows that the record was taken. The pass through the events after it handles
    // any notice still posted before the rows are read.
    QTRY_COMPARE(AppContext::Instance().m_scanResultQueue.Size(), std::size_t{0});
    QCoreApplication::processEvents();

    Item row = f.Row(parameter);
    QCOMPARE(QString::fromStdString(f.Text(row, 3)), shown);
    QCOMPARE(QString::fromStdString(f.Text(row, 6)), error);
    QCOMPARE(f.tree().GetItemColor(row), error.isEmpty() ? Colours::Black : Colours::Red);
    // The parameter takes the value as read (a failed read leaves it and carries the error).
    QCOMPARE(QString::fromStdString(parameter->m_value), error.isEmpty() ? value : QString("0"));
    QCOMPARE(QString::fromStdString(parameter->m_errorText), error);
    QStringList shownSubRows;
    for (Item i = f.tree().GetChildItem(row); i; i = f.tree().GetNextSiblingItem(i))
        shownSubRows << QString::fromStdString(f.Text(i, 2));
    QCOMPARE(shownSubRows, subRows);
}

// Records pushed from another thread, as the polling thread pushes them, all reach their rows.
void ViewRowsTest::recordsFromThePollingThread() {
    ViewFixture f(TestDescriptions::kSettings);
    Parameter* temperature = f.doc.Find("0x0102", true);
    Parameter* humidity = f.doc.Find("0x0103", true);
    std::thread poller([&] {
        // Odd numbers go to the temperature and even ones to the humidity, so of 1 to 200 the last
        // for each are 199 and 200.
        for (int i = 1; i <= 200; ++i) Push(i % 2 ? temperature : humidity, Text::Format("%d", i));
    });
    // All 200 records are queued once the thread has ended, but the rows change only when this
    // thread runs its events.
    poller.join();
    // 200 was pushed last. When it shows, the records before it have been handled, so the two
    // checks below need no waiting.
    QTRY_COMPARE(f.Text(f.Row(humidity), 3), std::string("200"));
    QCOMPARE(f.Text(f.Row(temperature), 3), std::string("199"));
    QCOMPARE(AppContext::Instance().m_scanResultQueue.Size(), std::size_t{0});
}

// While a polled value is edited its cell keeps what the edit began with, so an unchanged edit stays one.
void ViewRowsTest::recordsWaitForAnOpenValueEdit() {
    ViewFixture f(TestDescriptions::kSettings);
    QVERIFY(f.exposed);
    Parameter* temperature = f.doc.Find("0x0102", true);
    const Item row = PolledTemperatureRow(f, "2100");
    QTRY_COMPARE(f.Text(row, 3), std::string("2100"));

    DoubleClickCell(f.tree(), row, 3);
    QVERIFY(f.tree().ActiveEditBox());
    // This reading arrives while the edit box is open on the same cell.
    Push(temperature, "2200");
    QTRY_COMPARE(AppContext::Instance().m_scanResultQueue.Size(), std::size_t{0});
    QCoreApplication::processEvents();
    QCOMPARE(f.Text(row, 3), std::string("2100"));
    // Return with the text untouched must count as no change. Had the cell moved on to 2200
    // meanwhile, the 2100 in the box would look like a new value and would be written to the
    // device.
    QTest::keyClick(f.tree().ActiveEditBox(), Qt::Key_Return);
    QCoreApplication::processEvents();
    QVERIFY(f.link.device.calls.empty());

    // With the edit closed, the next reading reaches the cell again.
    Push(temperature, "2300");
    QTRY_COMPARE(f.Text(row, 3), std::string("2300"));
}

// Only the edited cell waits: the error column and the colour follow the device meanwhile, and what the
// person has typed stays in the box.
void ViewRowsTest::errorsReachARowWhoseValueIsEdited() {
    ViewFixture f(TestDescriptions::kSettings);
    QVERIFY(f.exposed);
    Parameter* temperature = f.doc.Find("0x0102", true);
    const Item row = PolledTemperatureRow(f, "2100");
    QTRY_COMPARE(f.Text(row, 3), std::string("2100"));

    DoubleClickCell(f.tree(), row, 3);
    QTRY_VERIFY(f.tree().ActiveEditBox());
    TreeList::CTreeListEditBox* box = f.tree().ActiveEditBox();
    box->selectAll();
    // The whole text is selected first, so typing replaces 2100 with 25 instead of adding to it.
    QTest::keyClicks(box, "25");
    // An error comes first and a good reading second, so the row has to turn red and then go back
    // to black, all during one edit.
    const struct {
        const char* value;
        const char* error;
        TreeList::Colour colour;
    } steps[] = {{"0", "Таймаут", Colours::Red}, {"2200", "", Colours::Black}};
    for (const auto& step : steps) {
        Push(temperature, step.value, step.error);
        QTRY_COMPARE(f.Text(row, 6), std::string(step.error));
        QCOMPARE(f.tree().GetItemColor(row), step.colour);
        QCOMPARE(f.Text(row, 3), std::string("2100"));
        // It must be the very same box: one closed and opened again would have lost the typed text
        // and the cursor.
        QCOMPARE(f.tree().ActiveEditBox(), box);
        QCOMPARE(box->text(), QString("25"));
    }
    QTest::keyClick(box, Qt::Key_Escape);
}

void ViewRowsTest::recordsForRowlessParametersAreDropped() {
    ViewFixture f(TestDescriptions::kSettings);
    // This parameter belongs to no document, so the view has no row for it.
    Parameter stranger("0x0999");
    Push(&stranger, "1");
    Parameter* temperature = f.doc.Find("0x0102", true);
    // A record for a known row follows the stranger's, which shows that dropping one record does
    // not hold up those behind it.
    Push(temperature, "42");
    QTRY_COMPARE(f.Text(f.Row(temperature), 3), std::string("42"));
    // The stranger lives on the stack of this test, so no record naming it may still be queued
    // when the test returns.
    QCOMPARE(AppContext::Instance().m_scanResultQueue.Size(), std::size_t{0});
}

// Records still queued when the description goes name parameters that are about to be freed: opening a
// configuration file replaces the trees, clearing the description frees them.
void ViewRowsTest::queueIsEmptiedBeforeTheTreesGo() {
    ViewFixture f(TestDescriptions::kSettings);
    ScanResultQueue& queue = AppContext::Instance().m_scanResultQueue;
    // Unlike Push, this does not tell the view, so the record stays in the queue until the
    // document empties it.
    auto queueOne = [&] {
        auto record = std::make_unique<ScanRecord>();
        record->parameter = f.doc.Find("0x0102", true);
        record->value = "1";
        queue.Push(std::move(record));
    };
    const std::string file = f.doc.folder / "saved.zef";
    QVERIFY(f.doc.document.OnSaveDocument(file));
    queueOne();
    // Opening the file replaces the trees, and the queue has to be empty by the time it returns.
    QVERIFY(f.doc.document.OnOpenDocument(file, true));
    QCOMPARE(queue.Size(), std::size_t{0});

    queueOne();
    // The rows go first because they refer to objects that ClearDescription frees.
    f.view.ClearRows();
    f.doc.document.ClearDescription();
    QCOMPARE(queue.Size(), std::size_t{0});
    // A notice can still arrive after the records are gone. With an empty queue it must do nothing
    // and add no rows.
    f.view.OnScanResult();
    QCOMPARE(f.tree().GetCount(), 0);
}

// ---- colours ----

void ViewRowsTest::coloursFollowTheParameters_data() {
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<bool>("attributeChanged");
    QTest::addColumn<unsigned>("colour");
    // The column is declared as unsigned, and QFETCH needs the stored type to match exactly, hence
    // the conversion in each row.
    QTest::newRow("normal") << "" << false << false << unsigned{Colours::Black};
    QTest::newRow("changed") << "" << true << false << unsigned{Colours::Green};
    QTest::newRow("attribute changed") << "" << false << true << unsigned{Colours::Green};
    QTest::newRow("exchange error wins over a change") << "Таймаут" << true << false << unsigned{Colours::Red};
    // Errors and comparison notes share the field m_errorText, so the text itself decides between
    // red and blue.
    QTest::newRow("comparison note") << "Знач-е в приборе: '3'," << false << false << unsigned{Colours::Blue};
}

void ViewRowsTest::coloursFollowTheParameters() {
    QFETCH(QString, error);
    QFETCH(bool, changed);
    QFETCH(bool, attributeChanged);
    QFETCH(unsigned, colour);
    ViewFixture f(TestDescriptions::kSettings);
    Parameter* p = f.doc.Find("0x0011");
    p->m_errorText = error.toStdString();
    p->m_changed = changed;
    p->m_attrChanged = attributeChanged;
    // The fields were set directly, without telling the view. An update with no sender makes it
    // take them over into the rows.
    f.view.OnUpdate(nullptr);
    QCOMPARE(f.tree().GetItemColor(f.Row(p)), TreeList::Colour{colour});
    QCOMPARE(QString::fromStdString(f.Text(f.Row(p), 6)), error);
    // The root row follows the document's title.
    f.doc.document.SetTitle("настройки.zef");
    f.view.OnUpdate(nullptr);
    QCOMPARE(f.Text(f.view.RootItem(), 0), std::string("Конфигурация ЗЕФ (настройки.zef)"));
    // A view's own update is no news to it.
    p->m_errorText.clear();
    p->m_changed = p->m_attrChanged = 0;
    // With the view itself as the sender nothing is refreshed, so the row keeps the colour of the
    // earlier state although the parameter is back to normal.
    f.view.OnUpdate(&f.view);
    QCOMPARE(f.tree().GetItemColor(f.Row(p)), TreeList::Colour{colour});
}

void ViewRowsTest::branchTurnsRedOnAMismatch() {
    ViewFixture f(TestDescriptions::kSettings);
    Item settings = ChildByText(f.tree(), f.view.DeviceItem(), "Настройки");
    Parameter* p = f.doc.Find("0x0012");
    struct Case {
        const char* error;
        TreeList::Colour branch;
        TreeList::Colour device;
    };
    // The cases run in turn on one parameter. The first turns the branch and the device row red,
    // and the ones after it show that both go back to black when the text is no exchange error.
    const Case cases[] = {
        {"Таймаут при передаче данных (нет связи)", Colours::Red, Colours::Red},
        {"Значение не записано, так как параметр не инициализирован", Colours::Black, Colours::Black},
        {"Знач-е в приборе: 'Вкл',", Colours::Black, Colours::Black},
        {"", Colours::Black, Colours::Black},
    };
    for (const Case& c : cases) {
        p->m_errorText = c.error;
        f.view.OnUpdate(nullptr);
        // The error text is the failure message, since a line number alone would not tell which
        // case of the loop failed.
        QVERIFY2(f.tree().GetItemColor(settings) == c.branch, c.error);
        QVERIFY2(f.tree().GetItemColor(f.view.DeviceItem()) == c.device, c.error);
    }
    // Errors of polled parameters say nothing about the configuration.
    f.doc.Find("0x0102", true)->m_errorText = "Таймаут";
    // The polled parameter now has an error text that would turn a settings branch red, but the
    // check leaves polled parameters out.
    QVERIFY(!f.tree().BranchHasMismatch(*f.doc.document.m_scanners));
}

// ---- sorting ----

void ViewRowsTest::headerSortsThreeLevels() {
    ViewFixture f(TestDescriptions::kNumbered);
    QVERIFY(f.exposed);
    CKRN6TreeListCtrl& tree = f.tree();
    // Clicks the middle of the title, away from the section edges, where a press would begin to
    // resize the column.
    auto clickTitle = [&](int column) {
        auto& header = tree.GetHeaderCtrl();
        const QPoint at(header.sectionViewportPosition(column) + header.sectionSize(column) / 2, header.height() / 2);
        QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, at);
    };
    Item device = f.view.DeviceItem();
    // Rows are looked up by their text on each call, so the result does not rest on handles or
    // positions from before a sort.
    auto levels = [&] {
        Item group2 = ChildByText(tree, device, "Группа 2");
        return std::vector<std::vector<std::string>>{Column(tree, device, 0), Column(tree, group2, 0),
                                                     Column(tree, ChildByText(tree, group2, "Узел 2"), 0),
                                                     Column(tree, ChildByText(tree, group2, "Узел 10"), 0)};
    };
    // Column 0 starts as the sorted column: its first click sorts descending, the next ascending.
    clickTitle(0);
    // The first click gave descending order and this one gives ascending, for which the sort image
    // is 0. Descending order has 1.
    clickTitle(0);
    QCOMPARE(tree.GetHeaderCtrl().GetSortImage(0), 0);
    // Numbers inside the names compare by value: group 2 comes before group 10, where plain text
    // order would put 10 first. The 30-digit channel exceeds 64 bits, so its place must not depend
    // on converting it to an integer.
    QCOMPARE(levels(), (std::vector<std::vector<std::string>>{
                           Strings({"Группа 1", "Группа 2", "Группа 10"}),
                           Strings({"Узел 2", "Узел 10"}),
                           Strings({"Канал 9", "Канал 123456789012345678901234567890"}),
                           Strings({"Канал 2", "Канал 10"})}));
    clickTitle(0);
    QCOMPARE(tree.GetHeaderCtrl().GetSortImage(0), 1);
    // The direction applies to every level, so groups, nodes and channels are all reversed.
    QCOMPARE(levels(), (std::vector<std::vector<std::string>>{
                           Strings({"Группа 10", "Группа 2", "Группа 1"}),
                           Strings({"Узел 10", "Узел 2"}),
                           Strings({"Канал 123456789012345678901234567890", "Канал 9"}),
                           Strings({"Канал 10", "Канал 2"})}));
}

// ---- problem parameters ----

void ViewRowsTest::problemParameters() {
    ViewFixture f(TestDescriptions::kProblems);
    QVERIFY(f.exposed);
    CKRN6TreeListCtrl& tree = f.tree();
    auto& ui = f.ui.ui;
    const std::string noMore = Resources::String(205);
    // One exchange error and one comparison note are set: the search stops at both, although only
    // the first kind turns a branch red.
    f.doc.Find("0x0002")->m_errorText = "Таймаут";
    f.doc.Find("0x0005")->m_errorText = "Знач-е в приборе: '1',";
    f.view.OnUpdate(nullptr);
    auto selectedName = [&] {
        // A selected row may hold a branch, or no object at all. The cast gives null in both cases
        // and the name becomes "(none)".
        auto* p = dynamic_cast<Parameter*>(tree.GetItemObject(tree.GetSelectedItem()));
        return p ? p->m_name : std::string("(none)");
    };

    // Nothing selected: from the device row forward.
    QVERIFY(f.view.HasCommandHandler(277));
    f.view.OnCommand(277);
    QCOMPARE(selectedName(), std::string("0x0002"));
    f.view.OnNextProblem();
    QCOMPARE(selectedName(), std::string("0x0005"));
    QVERIFY(ui.boxes.empty());
    // There is no problem after 0x0005. The search does not wrap round to the first one: the
    // selection stays and a message says so.
    f.view.OnNextProblem();
    QCOMPARE(selectedName(), std::string("0x0005"));
    QCOMPARE(ui.boxes.size(), std::size_t{1});
    QCOMPARE(ui.boxes[0].text, noMore);
    QVERIFY(ui.boxes[0].style & Mb::IconInformation);

    f.view.OnPrevProblem();
    QCOMPARE(selectedName(), std::string("0x0002"));
    // Backward from the first problem of the first branch of the list: none before it.
    tree.SelectItem(f.Row("0x0002"));
    // Clears the earlier message, so that the count below belongs to this step alone.
    ui.boxes.clear();
    f.view.OnPrevProblem();
    QCOMPARE(selectedName(), std::string("0x0002"));
    QCOMPARE(ui.boxes.size(), std::size_t{1});
    QCOMPARE(ui.boxes[0].text, noMore);
}

// Alt+Down and Alt+Up visit every problem of the tree in the order the rows stand, wherever the walk starts.
void ViewRowsTest::problemWalkFollowsTheRows_data() {
    QTest::addColumn<QString>("start");  // "" nothing selected, "root" the root row, else a parameter's name
    QTest::addColumn<bool>("forward");
    QTest::addColumn<QStringList>("visited");
    const QStringList down{"0x0001", "0x0003", "0x0005", "0x0007", "0x0008", "0x0102"};
    // Going up must meet the same problems in exactly the reverse order.
    QStringList up(down.rbegin(), down.rend());
    QTest::newRow("down, nothing selected") << "" << true << down;
    QTest::newRow("down from the root row") << "root" << true << down;
    // 0x0004 has no problem itself. The two before it in the list, 0x0001 and 0x0003, are skipped,
    // so the walk begins with 0x0005.
    QTest::newRow("down from a sub-branch's last row") << "0x0004" << true << down.mid(2);
    QTest::newRow("up, nothing selected: from the last row") << "" << false << up;
    // The starting row has a problem of its own but is not found again; the first stop is 0x0008.
    QTest::newRow("up from the polled value") << "0x0102" << false << up.mid(1);
    // The four problems from 0x0102 down to 0x0005 itself are left out. The walk goes into the
    // sub-branch above the starting row and finds 0x0003, then 0x0001.
    QTest::newRow("up from a branch's row after its sub-branch") << "0x0005" << false << up.mid(4);
}

void ViewRowsTest::problemWalkFollowsTheRows() {
    QFETCH(QString, start);
    QFETCH(bool, forward);
    QFETCH(QStringList, visited);
    ViewFixture f(TestDescriptions::kProblemWalk);
    QVERIFY(f.exposed);
    CKRN6TreeListCtrl& tree = f.tree();
    for (const char* name : {"0x0001", "0x0003", "0x0007", "0x0008"}) f.doc.Find(name)->m_errorText = "Таймаут";
    f.doc.Find("0x0005")->m_errorText = "Знач-е в приборе: '1',";
    f.doc.Find("0x0102", true)->m_errorText = "Таймаут";
    f.view.OnUpdate(nullptr);
    if (start == "root") tree.SelectItem(f.view.RootItem());
    else if (!start.isEmpty()) tree.SelectItem(f.Row(start.toStdString()));

    const int command = forward ? CKRN6TreeListView::kCmdNextProblem : CKRN6TreeListView::kCmdPrevProblem;
    auto selectedName = [&] {
        auto* p = dynamic_cast<Parameter*>(tree.GetItemObject(tree.GetSelectedItem()));
        return p ? QString::fromStdString(p->m_name) : QString("(none)");
    };
    QStringList seen;
    // Each command must move on by exactly one problem, so as many commands are sent as there are
    // names to visit.
    for (int i = 0; i < visited.size(); ++i) {
        f.view.OnCommand(command);
        QCoreApplication::processEvents();
        seen << selectedName();
        // The row found is in sight: every row above it is open.
        for (Item up = tree.GetParentItem(tree.GetSelectedItem()); up; up = tree.GetParentItem(up))
            QVERIFY2(tree.IsExpanded(up), qPrintable(seen.last()));
    }
    // The whole path is compared at once. No box may have appeared by now, because the message
    // belongs only to the step past the last problem.
    QCOMPARE(seen, visited);
    QVERIFY(f.ui.ui.boxes.empty());

    // Past the last problem: the message, and the selection stays.
    f.view.OnCommand(command);
    QCOMPARE(selectedName(), visited.last());
    QCOMPARE(f.ui.ui.boxes.size(), std::size_t{1});
    QCOMPARE(f.ui.ui.boxes[0].text, Resources::String(205));
}

// ---- menus and commands ----

void ViewRowsTest::contextMenus() {
    ViewFixture f(TestDescriptions::kSettings);
    CKRN6TreeListCtrl& tree = f.tree();
    CKRN6Doc& document = f.doc.document;
    // Separators are listed as 0, so the expected lists fix their places too.
    auto commands = [](QMenu* menu) {
        std::vector<int> ids;
        for (QAction* a : menu->actions()) ids.push_back(a->isSeparator() ? 0 : a->data().toInt());
        return ids;
    };
    auto& dialogs = f.ui.ui.exchangeDialogs;
    using Dialogs = std::vector<std::pair<int, DescBranch*>>;

    Item settings = ChildByText(tree, f.view.DeviceItem(), "Настройки");
    auto* settingsBranch = dynamic_cast<DescBranch*>(tree.GetItemObject(settings));
    auto branchMenu = tree.BuildContextMenu(settings);
    QVERIFY(branchMenu);
    QCOMPARE(commands(branchMenu.get()), (std::vector<int>{279, 280, 281, 282}));
    QCOMPARE(branchMenu->actions()[0]->text(), QString("Прочитать параметры ветви"));
    // Building the menu already makes the row's branch the selected one of the document, before
    // any command is chosen.
    QCOMPARE(document.m_selectedBranch, tree.GetItemObject(settings));
    // The view's command: the selected row's branch, written where changed.
    tree.SelectItem(settings);
    tree.OnCommand(281);
    QCOMPARE(dialogs, (Dialogs{{ExchangeOperation::WriteChanged, settingsBranch}}));

    // A right click on the row shows the menu; the chosen item runs its command.
    QVERIFY(f.exposed);
    // Cleared so that the check after the click shows that the click itself has set it again.
    document.m_selectedBranch = nullptr;
    // The click below returns only when the menu has closed, so the choice is queued first and
    // runs from inside the menu's own event loop.
    QTimer::singleShot(0, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // If no menu has opened there is nothing to press, and the checks after the click report
        // it.
        if (!menu) return;
        for (QAction* action : menu->actions())
            if (action->data().toInt() == 280) menu->setActiveAction(action);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QTest::mouseClick(tree.viewport(), Qt::RightButton, {}, CellCentre(tree, settings, 0));
    QCOMPARE(document.m_selectedBranch, tree.GetItemObject(settings));
    QCOMPARE(dialogs.back(), (std::pair<int, DescBranch*>{ExchangeOperation::WriteAll, settingsBranch}));

    // The polled values and branches with polled parameters: the document's commands directly.
    auto polledMenu = tree.BuildContextMenu(f.view.MonitoringItem());
    QVERIFY(polledMenu);
    QCOMPARE(commands(polledMenu.get()), (std::vector<int>{150, 151, 152, 153}));
    QCOMPARE(polledMenu->actions()[2]->text(), QString("Записать новые значения этой ветви"));
    // Command 150 reads the polled branch. The dialog gets the document's m_scanners, which is now
    // the selected branch as well.
    tree.OnCommand(150);
    QCOMPARE(document.m_selectedBranch, static_cast<ModelObject*>(document.m_scanners));
    QCOMPARE(dialogs.back(), (std::pair<int, DescBranch*>{ExchangeOperation::ReadBranch, document.m_scanners}));

    auto parameterMenu = tree.BuildContextMenu(f.Row("0x0010"));
    QCOMPARE(commands(parameterMenu.get()), (std::vector<int>{32808, 32809, 0, 32811}));
    QCOMPARE(parameterMenu->actions()[3]->text(), QString("Установить значение в \"Нет данных\""));
    // A row that cannot be written has no write command 32809 at all, whereas a branch menu keeps
    // its write commands and greys them.
    auto readOnlyMenu = tree.BuildContextMenu(f.Row("0x0013"));
    QCOMPARE(commands(readOnlyMenu.get()), (std::vector<int>{32808, 0, 32811}));
    // Polled parameters and the header row have no menu, and the result is null instead of an
    // empty menu.
    QVERIFY(!tree.BuildContextMenu(f.Row("0x0102", true)));
    QVERIFY(!tree.BuildContextMenu(f.view.HeaderItem()));
}

// Each of the three menus a right click opens shows every item's label to its last letter.
void ViewRowsTest::contextMenusShowWholeItems() {
    ViewFixture f(TestDescriptions::kSettings);
    QVERIFY(f.exposed);
    CKRN6TreeListCtrl& tree = f.tree();
    const Item settings = ChildByText(tree, f.view.DeviceItem(), "Настройки");
    tree.ExpandQuietly(settings);
    const Item rows[] = {f.Row("0x0010"), settings, f.view.MonitoringItem()};
    for (Item row : rows) {
        QStringList cut;
        // Counts the labels measured, and also shows that the timer found a menu at all.
        int shown = 0;
        // The timer repeats because the menu can be grabbed only once it is visible, which may
        // take a few turns of the event loop.
        auto* poll = new QTimer(&tree);
        connect(poll, &QTimer::timeout, poll, [poll, &cut, &shown] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || !menu->isVisible()) return;
            // Stopped as soon as the menu is seen, so that each label is measured once.
            poll->stop();
            const QImage image = menu->grab().toImage();
            for (QAction* action : menu->actions()) {
                if (action->isSeparator()) continue;
                ++shown;
                const QRect item = menu->actionGeometry(action);
                // Measuring starts where the text starts, so an icon or a tick to its left is not
                // taken for letters.
                const int textLeft = item.left() + CDrawMenu::kTextIndent;
                // Two pixels are left out at the top and bottom, to keep borders and neighbouring
                // items out of the count.
                const int reach = RightmostInk(image, QRect(textLeft, item.top() + 2, item.right() - textLeft + 1,
                                                            item.height() - 4));
                // One pixel of difference is allowed. With the text starting at 30 and an extent
                // of 100 the last ink belongs at column 130: 129 passes, while 128 means the label
                // is cut.
                if (reach < textLeft + InkExtent(action->text(), menu->font()) - 1) cut << action->text();
            }
            // Closing the menu lets the mouse click that opened it return.
            QTest::keyClick(menu, Qt::Key_Escape);
        });
        poll->start(20);
        QTest::mouseClick(tree.viewport(), Qt::RightButton, {}, CellCentre(tree, row, 0));
        // Without this check an empty list of cut labels would pass even if no menu had opened.
        QTRY_VERIFY(shown > 0);
        poll->deleteLater();
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(" | ")));
    }
}

void ViewRowsTest::contextMenuByKeys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("row");  // "branch": the settings branch, else a parameter's name
    // Keys and modifiers are stored as plain integers and turned back into Qt types where the key
    // is sent.
    QTest::newRow("Shift+F10 on a branch") << int(Qt::Key_F10) << int(Qt::ShiftModifier) << "branch";
    QTest::newRow("the Menu key on a branch") << int(Qt::Key_Menu) << 0 << "branch";
    QTest::newRow("Shift+F10 on a parameter") << int(Qt::Key_F10) << int(Qt::ShiftModifier) << "0x0010";
}

// The row's menu opens by its key, and its first command is chosen with Down and Enter.
void ViewRowsTest::contextMenuByKeys() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, row);
    ViewFixture f(TestDescriptions::kSettings);
    QVERIFY(f.exposed);
    CKRN6TreeListCtrl& tree = f.tree();
    const Item settings = ChildByText(tree, f.view.DeviceItem(), "Настройки");
    tree.ExpandQuietly(settings);
    const Item item = row == "branch" ? settings : f.Row(row.toStdString());
    // The key opens the menu of the selected row, so the row is selected and the tree given the
    // focus first.
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, CellCentre(tree, item, 0));
    QTRY_VERIFY(tree.hasFocus());
    QStringList shown;
    // As with the mouse, the menu holds up the key press that opens it, so its own keys are queued
    // beforehand.
    QTimer::singleShot(0, [&shown] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        for (QAction* action : menu->actions()) shown << action->text();
        // No item is active when the menu opens, so one Down reaches the first command.
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QTest::keyClick(&tree, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // An empty list means that no menu opened; first() below needs at least one entry.
    QVERIFY(!shown.isEmpty());
    if (row == "branch") {
        QCOMPARE(shown.first(), QString("Прочитать параметры ветви"));
        // Branch commands reach the exchange dialog of the user interface together with the
        // branch, while a single parameter's command goes to the link with the parameter's name.
        QCOMPARE(f.ui.ui.exchangeDialogs,
                 (std::vector<std::pair<int, DescBranch*>>{
                     {ExchangeOperation::ReadBranch, dynamic_cast<DescBranch*>(tree.GetItemObject(settings))}}));
    } else {
        QCOMPARE(shown.first(), QString("Прочитать параметр"));
        QCOMPARE(f.link.dialogs, (std::vector<std::pair<int, std::string>>{{ExchangeOperation::ReadOne, "0x0010"}}));
    }
}

void ViewRowsTest::branchMenusOfferWhatCanWork_data() {
    QTest::addColumn<bool>("readOnly");  // the description whose values the device only reports
    QTest::addColumn<QString>("row");    // "polled": the polled values, else a branch under the device row
    QTest::addColumn<QList<int>>("enabled");
    QTest::addColumn<QList<int>>("greyed");
    // The read command 150 stays enabled, as does 153, and only the two writes are greyed.
    QTest::newRow("polled values the device only reports") << true << "polled" << QList<int>{150, 153}
                                                           << QList<int>{151, 152};
    QTest::newRow("a branch the device only reports") << true << "Измерения" << QList<int>{279, 282}
                                                      << QList<int>{280, 281};
    QTest::newRow("polled values that can be written") << false << "polled" << QList<int>{150, 151, 152, 153}
                                                       << QList<int>{};
    QTest::newRow("a branch of settings") << false << "Настройки" << QList<int>{279, 280, 281, 282} << QList<int>{};
}

// A branch's menu greys the writes where no value of the branch can be written: they would do nothing.
void ViewRowsTest::branchMenusOfferWhatCanWork() {
    QFETCH(bool, readOnly);
    QFETCH(QString, row);
    QFETCH(QList<int>, enabled);
    QFETCH(QList<int>, greyed);
    ViewFixture f(readOnly ? TestDescriptions::kReadOnlyPolled : TestDescriptions::kSettings);
    CKRN6TreeListCtrl& tree = f.tree();
    const Item item = row == "polled" ? f.view.MonitoringItem() : ChildByText(tree, f.view.DeviceItem(), row.toStdString());
    auto menu = tree.BuildContextMenu(item);
    QVERIFY(menu);
    // Both lists keep the menu's order and together hold every action, so an extra or missing item
    // shows in one of them. A separator would appear as 0.
    QList<int> on, off;
    for (QAction* action : menu->actions()) (action->isEnabled() ? on : off) << action->data().toInt();
    QCOMPARE(on, enabled);
    QCOMPARE(off, greyed);
}

void ViewRowsTest::singleParameterCommands() {
    ViewFixture f(TestDescriptions::kSettings);
    CKRN6TreeListCtrl& tree = f.tree();
    Parameter* range = f.doc.Find("0x0010");

    // No parameter has been chosen yet, so the command warns and does not get as far as the link.
    tree.OnReadParameter();
    QCOMPARE(f.ui.ui.boxes.size(), std::size_t{1});
    QCOMPARE(f.ui.ui.boxes[0].text, std::string("Ничего не выбрано!"));
    QVERIFY(f.ui.ui.boxes[0].style & Mb::IconWarning);
    QVERIFY(f.link.dialogs.empty());

    // The menu itself is not needed here. Building it makes this row's parameter the one that the
    // commands below work on.
    tree.BuildContextMenu(f.Row(range));
    f.link.dialogResult = 0;
    // Changes the value without telling the view, as a read in the dialog would. The row can show
    // 6 only if the command updates the views afterwards.
    range->SetValueText("6");
    tree.OnCommand(32808);
    QCOMPARE(f.Text(f.Row(range), 3), std::string("6"));  // the views were updated after the dialog
    tree.OnCommand(32809);
    // Command 32808 asks the link for operation 3 and 32809 for operation 9, both with the same
    // parameter.
    QCOMPARE(f.link.dialogs, (std::vector<std::pair<int, std::string>>{{3, "0x0010"}, {9, "0x0010"}}));

    // Leaves an error and a change mark behind. Command 32811 has to clear both along with the
    // value, and repaint the row without an update from the test.
    range->m_errorText = "Таймаут";
    range->m_changed = 1;
    tree.OnCommand(32811);
    QCOMPARE(range->m_value, std::string("Нет данных"));
    QVERIFY(range->m_errorText.empty());
    QVERIFY(!range->IsChanged());
    QCOMPARE(tree.GetItemColor(f.Row(range)), Colours::Black);
    QCOMPARE(f.Text(f.Row(range), 6), std::string());
}

// The view's export command writes the main tree's list into the documents folder of the user's home.
void ViewRowsTest::exportsTheParameterList() {
    ViewFixture f(TestDescriptions::kSettings);
    TempFolder home;
    const QByteArray savedHome = qgetenv("HOME"), savedConfig = qgetenv("XDG_CONFIG_HOME");
    // Qt finds the documents folder through these two variables on Linux. The configuration folder
    // is moved as well, because a user-dirs file in it could name some other documents folder.
    qputenv("HOME", QByteArray::fromStdString(home.Path().string()));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(home / "config"));
    QUrl opened;
    // Takes the place of the web browser: it notes the address and returns true for a page that
    // was opened.
    f.view.SetPageOpener([&](const QUrl& url) {
        opened = url;
        return true;
    });
    QVERIFY(f.view.HasCommandHandler(CKRN6TreeListView::kCmdExportHtml));
    f.view.OnCommand(CKRN6TreeListView::kCmdExportHtml);
    // The old values are put back before the checks, because a failing QCOMPARE leaves the
    // function at once and later tests would run with the temporary folder.
    qputenv("HOME", savedHome);
    qputenv("XDG_CONFIG_HOME", savedConfig);

    const std::string path = home / "Documents/parlist.html";
    QCOMPARE(opened.toLocalFile().toStdString(), path);
    QFile page(QString::fromStdString(path));
    QVERIFY(page.open(QIODevice::ReadOnly));
    // The page is written in Windows-1251, while the texts it is searched for are UTF-8.
    const std::string text = Text::Cp1251ToUtf8(page.readAll().toStdString());
    for (const char* shown : {"0x0010", "Номер диапазона", "Сетевые параметры"})
        QVERIFY2(text.find(shown) != std::string::npos, shown);
    QVERIFY(f.ui.ui.boxes.empty());
}

void ViewRowsTest::stateIconStartsAndStopsPolling() {
    ViewFixture f(TestDescriptions::kSettings);
    QVERIFY(f.exposed);
    CKRN6TreeListCtrl& tree = f.tree();
    tree.ExpandQuietly(f.view.MonitoringItem());
    Parameter* temperature = f.doc.Find("0x0102", true);
    Item row = f.Row(temperature);
    // The check box: the first point left of the row's text that lies on it.
    QPoint at;
    const QRect text = tree.GetItemRect(row, 0);
    // Walks left from the text until a point lies on the icon, then goes four pixels further in so
    // that the click does not land on its very edge. The null point ends the loop at the first
    // hit.
    for (int x = text.left(); x >= 0 && at.isNull(); --x)
        if (tree.IsOnStateIcon(row, QPoint(x, text.center().y()))) at = QPoint(x - 4, text.center().y());
    // Confirms that the shifted point is still on the icon; this also fails if the loop found
    // none.
    QVERIFY(tree.IsOnStateIcon(row, at));
    auto clickStateIcon = [&] {
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
    };
    clickStateIcon();
    QCOMPARE(tree.GetItemStateImage(row), 3);
    QVERIFY(temperature->IsScanning());
    clickStateIcon();
    QCOMPARE(tree.GetItemStateImage(row), 1);
    QVERIFY(!temperature->IsScanning());
}

// The check box of a polled row is ticked and unticked with Space, as with a click.
void ViewRowsTest::spaceStartsAndStopsPolling() {
    ViewFixture f(TestDescriptions::kSettings);
    QVERIFY(f.exposed);
    CKRN6TreeListCtrl& tree = f.tree();
    tree.ExpandQuietly(f.view.MonitoringItem());
    Parameter* temperature = f.doc.Find("0x0102", true);
    const Item row = f.Row(temperature);
    // A click in the value column selects the row without touching its check box, so what follows
    // is the work of the Space key alone.
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, CellCentre(tree, row, 3));
    QCOMPARE(tree.GetSelectedItem(), row);
    QTest::keyClick(&tree, Qt::Key_Space);
    QTRY_COMPARE(tree.GetItemStateImage(row), 3);
    QVERIFY(temperature->IsScanning());
    QTest::keyClick(&tree, Qt::Key_Space);
    QTRY_COMPARE(tree.GetItemStateImage(row), 1);
    QVERIFY(!temperature->IsScanning());
    // Space must not open an editor on the selected row or move the selection.
    QVERIFY(!tree.IsEditing());
    QCOMPARE(tree.GetSelectedItem(), row);
}

void ViewRowsTest::expandingReadsInAutomaticMode() {
    ViewFixture f(TestDescriptions::kSettings);
    QVERIFY(f.exposed);
    CKRN6TreeListCtrl& tree = f.tree();
    Item network = ChildByText(tree, f.view.DeviceItem(), "Сетевые параметры");
    f.link.device.SetReadValue("Addr", "17");
    f.doc.Find("LEn")->SetValueText("8");           // read before: not read again
    f.doc.Find("Sbit")->m_errorText = "Таймаут";   // failed before: not read again

    // Off: expanding reads nothing.
    tree.Expand(network);
    // Closed again, so that the next Expand really opens the branch.
    tree.Expand(network, false);
    QVERIFY(f.link.device.calls.empty());

    // Ticks the menu item for automatic reading in the fake user interface; the tree looks at this
    // tick when a branch is opened.
    f.ui.ui.checks[CKRN6TreeListCtrl::kMenuAutoRead] = true;
    tree.Expand(network);
    std::vector<std::string> read;
    for (const auto& call : f.link.device.calls) {
        QCOMPARE(call.op, FakeDeviceLink::Op::Read);
        QCOMPARE(call.mode, 1);  // counting time-outs towards the stop
        read.push_back(call.name);
    }
    // The reads follow the order of the rows. LEn already has a value and Sbit already has an
    // error, so both are passed over.
    QCOMPARE(read, Strings({"Addr", "A.Len", "PrtY"}));
    QCOMPARE(f.Text(f.Row("Addr"), 3), std::string("17"));
    // Without a parameter the result is -3. Addr has its value from the read above, so it is
    // refused with -2.
    QCOMPARE(tree.AutoReadParameter(nullptr, nullptr), -3);
    QCOMPARE(tree.AutoReadParameter(nullptr, f.doc.Find("Addr")), -2);
}

// A failed read of an expanded branch shows on the branch's row and on every row above it, as after Read all.
void ViewRowsTest::automaticReadColoursTheBranches() {
    ViewFixture f(TestDescriptions::kSettings);
    QVERIFY(f.exposed);
    CKRN6TreeListCtrl& tree = f.tree();
    const Item network = ChildByText(tree, f.view.DeviceItem(), "Сетевые параметры");
    // Makes the read of one parameter in the branch fail with an error text, while the others can
    // still succeed.
    f.link.device.SetResult(FakeDeviceLink::Op::Read, "A.Len", 2);
    f.link.device.SetErrorText("A.Len", "Таймаут при передаче данных (нет связи)");
    // The branch starts out black, so the red seen later comes from this read.
    QCOMPARE(tree.GetItemColor(network), Colours::Black);
    f.ui.ui.checks[CKRN6TreeListCtrl::kMenuAutoRead] = true;
    // Opens the branch by a double click, the way a person would, instead of calling Expand.
    DoubleClickCell(tree, network, 0);
    QTRY_VERIFY(tree.IsExpanded(network));
    QCOMPARE(tree.GetItemColor(f.Row("A.Len")), Colours::Red);
    QCOMPARE(tree.GetItemColor(network), Colours::Red);
    QCOMPARE(tree.GetItemColor(f.view.DeviceItem()), Colours::Red);
    // Only the rows above the failed parameter turn red; a neighbouring branch keeps its colour.
    QCOMPARE(tree.GetItemColor(ChildByText(tree, f.view.DeviceItem(), "Настройки")), Colours::Black);
}

// Supplies main() with the application object that widgets need. The class is declared in a source
// file, so its moc output has to be included below it.
QTEST_MAIN(ViewRowsTest)
#include "ViewRowsTest.moc"
