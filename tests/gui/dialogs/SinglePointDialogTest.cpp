// The single-request dialog over a fake exchange: the description follows the name as it is typed, the
// values offered for a write, and the exchange log.
#include "Screenshot.h"
#include "fakes/RecordingUserInterface.h"

#include "app/dialogs/CSinglePoint.h"
#include "model/DescRecords.h"
#include "model/Parameter.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using Dialogs::CSinglePoint;

namespace {

// Sets four fields and leaves the rest of the record at its defaults. Underscores in the comment
// come out as spaces in the dialog: "Скорость_обмена" is shown as "Скорость обмена".
DescParameter Declared(const std::string& name, const std::string& type, const std::string& comment) {
    DescParameter d;
    d.m_name = name;
    d.m_type = type;
    d.m_comment = comment;
    d.m_registerCount = 1;
    return d;
}

QStringList Items(const QComboBox& combo) {
    QStringList items;
    for (int i = 0; i < combo.count(); ++i) items << combo.itemText(i);
    return items;
}

QStringList Lines(const QListWidget& list) {
    QStringList lines;
    for (int i = 0; i < list.count(); ++i) lines << list.item(i)->text();
    return lines;
}

// What the description field holds, and whether all of it is in view (nothing cut off at its edge, nothing
// scrolled away).
QString DescriptionText(const CSinglePoint& dialog) {
    // The field arrives as a plain QWidget, so a one-line and a multi-line editor are both
    // accepted. Another kind of widget, or null, gives an empty string, which none of the expected
    // texts equals.
    QWidget* field = dialog.Description();
    if (auto* line = qobject_cast<QLineEdit*>(field)) return line->text();
    if (auto* area = qobject_cast<QPlainTextEdit*>(field)) return area->toPlainText();
    return {};
}

// A one-line field passes if its text, measured in its own font, fits the contents width less 4
// pixels; a text area passes if neither scroll bar has anywhere to go. Both answers depend on the
// final layout, so the dialog has to be shown first.
bool ShowsAllOfTheDescription(const CSinglePoint& dialog) {
    QWidget* field = dialog.Description();
    if (auto* line = qobject_cast<QLineEdit*>(field))
        return line->fontMetrics().horizontalAdvance(line->text()) <= line->contentsRect().width() - 4;
    if (auto* area = qobject_cast<QPlainTextEdit*>(field))
        return area->verticalScrollBar()->maximum() == 0 && area->horizontalScrollBar()->maximum() == 0;
    return false;
}

}  // namespace

class SinglePointDialogTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test. QtTest keeps one object for the whole run, so without the clear a
    // test would also see the exchanges of the tests before it.
    void init() {
        m_exchanges.clear();
        m_ui = std::make_unique<ScopedUserInterface>();
    }
    void cleanup() { m_ui.reset(); }

    void theNamesOfTheDescriptionAreOffered() {
        CSinglePoint dialog(m_declared, Exchange());
        // The list keeps the order of declaration and the repeated 0x0005. The starting text
        // "!0x0000" matches none of the names, hence the placeholder description.
        QCOMPARE(Items(*dialog.NameCombo()), (QStringList{"0x0005", "0x0014", "!0x0008", "0x0005"}));
        QCOMPARE(dialog.NameCombo()->currentText(), QStringLiteral("!0x0000"));
        QCOMPARE(DescriptionText(dialog), QStringLiteral("<неизвестный параметр> (<тип неопределен>)"));
        QVERIFY(dialog.ReadButton()->isChecked());
        // The dialog is not shown here, so isVisible() would be false for any child; isHidden()
        // tells whether the widget itself was hidden.
        QVERIFY(dialog.ValueCombo()->isHidden());
        QVERIFY(dialog.ValueLabel()->isHidden());
    }

    void theDescriptionFollowsEveryKeystroke() {
        CSinglePoint dialog(m_declared, Exchange());
        dialog.show();
        QLineEdit* edit = dialog.NameCombo()->lineEdit();
        // The initial "!0x0000" has to go, or the typed characters would join it.
        edit->clear();
        QStringList seen;
        for (QChar c : QStringLiteral("0x0014")) {
            QTest::keyClick(edit, c.toLatin1());
            // Taken right after the key with no wait, so the description has to change within the
            // key event. After "0" no name matches; after the final "4" the name is complete.
            seen << DescriptionText(dialog);
        }
        QCOMPARE(seen.first(), QStringLiteral("<неизвестный параметр> (<тип неопределен>)"));
        QCOMPARE(seen.last(), QStringLiteral("Величина (Влажность:<hide>Служебная:Температура)"));
        // Leading zeros are dropped: 0x0014 gives 0x14. The item marked <hide> stays in the
        // description but is left out of the values offered, so three items give two choices.
        QCOMPARE(dialog.RegisterText()->text(), QStringLiteral("0x14"));
        QCOMPARE(Items(*dialog.ValueCombo()), (QStringList{"Влажность", "Температура"}));
        // Another name and back: the values once, not twice.
        dialog.NameCombo()->setCurrentIndex(0);
        // Rows 0 and 3 share a name; the description comes from the first declaration, not from
        // the "int" one.
        QCOMPARE(DescriptionText(dialog), QStringLiteral("Скорость обмена (1200:9600)"));
        dialog.NameCombo()->setCurrentIndex(1);
        QCOMPARE(Items(*dialog.ValueCombo()), (QStringList{"Влажность", "Температура"}));
        dialog.NameCombo()->setCurrentIndex(2);
        QVERIFY(Items(*dialog.ValueCombo()).isEmpty());  // "stored_dot:2" is a typed value
    }

    void writingShowsTheValuesAndSendsTheChosenOne() {
        CSinglePoint dialog(m_declared, Exchange());
        dialog.show();
        dialog.NameCombo()->setCurrentIndex(0);
        dialog.WriteButton()->click();
        QVERIFY(dialog.ValueCombo()->isVisible());
        QVERIFY(dialog.ValueLabel()->isVisible());
        // Item 1 of "1200:9600" is 9600. The fake leaves the value alone on a write, so the same
        // 9600 comes back in the log.
        dialog.ValueCombo()->setCurrentIndex(1);
        dialog.ExecuteButton()->click();
        QCOMPARE(m_exchanges, (QStringList{"write 0x0005=9600"}));
        QCOMPARE(Lines(*dialog.Log()),
                 (QStringList{"0x0005 (Скорость обмена)", "Нет ошибок; записано. Обратно вернулось='9600'"}));
        QCOMPARE(dialog.Log()->currentRow(), 1);
        Screenshot::Save(dialog, QStringLiteral("single-point-write"));

        dialog.ReadButton()->click();
        QVERIFY(dialog.ValueCombo()->isHidden());
        dialog.ExecuteButton()->click();  // every press starts with an empty list
        QCOMPARE(Lines(*dialog.Log()),
                 (QStringList{"0x0005 (Скорость обмена)", "Нет ошибок; строковая нотация ответа:", "answer"}));
    }

    // A long description with an enumeration of many items is shown whole, however the dialog was sized.
    void theWholeDescriptionIsInView() {
        const std::vector<DescParameter> declared = {
            Declared("0x0014", "Влажность:Температура:Точка_росы:Абсолютная_влажность:Массовая_доля_влаги:Энтальпия",
                     "Величина,_пропорционально_которой_изменяется_ток_на_выходе")};
        CSinglePoint dialog(declared, Exchange());
        dialog.show();
        // The field has its real size only once the window is up, and the check for cut-off text
        // needs that size.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.NameCombo()->setEditText(QStringLiteral("0x0014"));
        QTRY_VERIFY(DescriptionText(dialog).endsWith(QStringLiteral("Энтальпия)")));
        QVERIFY(ShowsAllOfTheDescription(dialog));
        Screenshot::Save(dialog, QStringLiteral("single-point-long-description"));
    }

    void anUndeclaredNameIsRefused() {
        CSinglePoint dialog(m_declared, Exchange());
        dialog.NameCombo()->setEditText(QStringLiteral("0x0099"));
        dialog.ExecuteButton()->click();
        // The name is refused before the exchange is called: nothing is sent, one box is shown,
        // and the log does not even get its heading line.
        QVERIFY(m_exchanges.isEmpty());
        QCOMPARE(m_ui->ui.boxes.size(), std::size_t(1));
        QCOMPARE(QString::fromStdString(m_ui->ui.boxes[0].text), QStringLiteral("Параметер '0x0099' не описан!"));
        QCOMPARE(dialog.Log()->count(), 0);
    }

private:
    // Plays the device: notes the call as "read name" or "write name=value", sets a fixed answer
    // on a read, and returns 0, which the dialog logs as no error. The lambda holds this, so it
    // must not outlive the test object.
    Dialogs::ParameterExchange Exchange() {
        return [this](Parameter& p, bool write) {
            m_exchanges << QString::fromStdString((write ? "write " : "read ") + p.m_name + (write ? "=" + p.m_value : ""));
            if (!write) p.m_value = "answer";
            return 0;
        };
    }

    // The tests choose these by row: 0 has an enumeration, 1 a hidden item, 2 a type without
    // choices, and 3 repeats the name of row 0. A change of order changes what setCurrentIndex
    // selects.
    const std::vector<DescParameter> m_declared = {
        Declared("0x0005", "1200:9600", "Скорость_обмена"),
        Declared("0x0014", "Влажность:<hide>Служебная:Температура", "Величина"),
        Declared("!0x0008", "stored_dot:2", "Версия"),
        Declared("0x0005", "int", "Второе объявление"),
    };
    QStringList m_exchanges;
    std::unique_ptr<ScopedUserInterface> m_ui;
};

QTEST_MAIN(SinglePointDialogTest)
#include "SinglePointDialogTest.moc"
