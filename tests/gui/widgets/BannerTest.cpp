// The start-up banner's status line and the About box's texts.
#include "Screenshot.h"
#include "WidgetTestSupport.h"
#include "app/banner/CAboutDlg.h"
#include "app/banner/CBitmapStatic.h"
#include "app/banner/CHeadBandDlg.h"
#include "app/banner/Pictures.h"
#include "model/AppContext.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

// Checks where the banner draws its status line, how long the banner window lives, and which texts
// the About box shows. The status line is tested on a bare CBitmapStatic by comparing grabs, while
// the window tests go through CHeadBandDlg's Create and DestroyWindow. The About box takes its
// texts from the AppContext singleton, so they must be set before the dialog is built. That state
// outlives a test, which is why each test that opens the box sets all three strings itself.
class BannerTest : public QObject {
    Q_OBJECT
private slots:
    void statusTextStaysInTheTopBand_data();
    void statusTextStaysInTheTopBand();
    void secondCreateKeepsTheWindow();
    void aQuestionAtStartUpIsNotUnderTheBanner();
    void aboutBoxTexts_data();
    void aboutBoxTexts();
    void screenshots();
};

void BannerTest::statusTextStaysInTheTopBand_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("elided");
    QTest::newRow("short") << QString("Инициализация...") << false;
    // Three copies of the sentence make a line too wide for the band, so this row expects a
    // shortened text.
    QTest::newRow("long") << QString("Загрузка описания прибора ЗЕФ100 из контейнера ZEF10x.dat ").repeated(3) << true;
}

void BannerTest::statusTextStaysInTheTopBand() {
    QFETCH(QString, text);
    QFETCH(bool, elided);
    CBitmapStatic picture;
    picture.SetBitmap(Pictures::BannerPicture());
    picture.resize(Pictures::kBannerWidth, Pictures::kBannerHeight);
    // Grabbed before any text is set, so that whatever differs in the second grab was drawn by the
    // status line.
    const QImage bare = picture.grab().toImage();
    picture.SetText(text.toStdString());
    const QImage shown = picture.grab().toImage();

    QRect drawn;
    QVERIFY(WidgetTest::DifferingPixels(bare, shown, bare.rect(), &drawn) > 0);
    const QRect band = picture.TextRect();
    // The band leaves 10 pixels free on both sides: it starts at x = 10 and its last column is
    // kBannerWidth - 11.
    QCOMPARE(band, QRect(10, 0, Pictures::kBannerWidth - 20, 30));
    QVERIFY2(band.contains(drawn), qPrintable(QString("drawn at %1,%2 %3x%4").arg(drawn.x()).arg(drawn.y())
                                                  .arg(drawn.width()).arg(drawn.height())));
    // Right-aligned: the line ends at the band's right edge.
    QVERIFY(drawn.right() >= band.right() - 3);
    // Comparing with the flag tests both directions: the short text must be shown unchanged, and
    // the long one must not be.
    QCOMPARE(picture.ShownText() != text, elided);
    // A shortened text ends in the single ellipsis character, not in three dots.
    if (elided) QVERIFY(picture.ShownText().endsWith(QChar(0x2026)));
}

void BannerTest::secondCreateKeepsTheWindow() {
    CHeadBandDlg banner;
    QVERIFY(banner.Create("Инициализация..."));
    QVERIFY(banner.isVisible());
    // Create returns false while the window exists, yet it still puts the new text into the
    // picture.
    QVERIFY(!banner.Create("Загрузка"));
    QCOMPARE(banner.Picture()->GetText(), std::string("Загрузка"));
    QCOMPARE(banner.Picture()->size(), QSize(Pictures::kBannerWidth, Pictures::kBannerHeight));
    banner.DestroyWindow();
    QVERIFY(!banner.isVisible());
    // Once the window is destroyed, Create makes a new one and returns true again.
    QVERIFY(banner.Create("Инициализация..."));
}

// A question asked while the banner is up (no main window owns it yet) would open under the banner, which
// stays on top: the banner goes first, and the question is there to be answered.
void BannerTest::aQuestionAtStartUpIsNotUnderTheBanner() {
    CHeadBandDlg banner;
    QVERIFY(banner.Create("Инициализация..."));
    QVERIFY(QTest::qWaitForWindowExposed(&banner));
    // Starts as true, so the final check passes only if the timer's handler really saw the banner
    // hidden.
    bool bannerWhileAsked = true;
    QTimer answer;
    // exec() blocks in its own event loop, so the answer has to come from a timer. Ticks that
    // arrive before the question is the visible modal window do nothing, and the next one tries
    // again.
    connect(&answer, &QTimer::timeout, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        // Stopped before the click, so that no later tick can answer a second time.
        answer.stop();
        bannerWhileAsked = banner.isVisible();
        QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
    });
    answer.start(5);
    QMessageBox question(QMessageBox::Information, QStringLiteral("ЗЕФ10x"), QStringLiteral("Хотите продолжить загрузку файла?"),
                         QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(question.exec(), int(QMessageBox::No));
    QVERIFY(!bannerWhileAsked);
    // Nothing in this test destroys the banner, so its window must have gone because the question
    // opened.
    QVERIFY(!banner.HasWindow());
}

void BannerTest::aboutBoxTexts_data() {
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("notice");
    // With no version text the box still shows the prefix of the version line, with nothing after
    // it.
    QTest::newRow("empty version block") << QString() << QString() << QString();
    QTest::newRow("filled") << QString("ЗЕФ10x конфигуратор") << QString("1, 0, 0, 0") << QString("Copyright (C) КЕСМАР");
}

void BannerTest::aboutBoxTexts() {
    QFETCH(QString, product);
    QFETCH(QString, version);
    QFETCH(QString, notice);
    AppContext& app = AppContext::Instance();
    app.m_productName = product.toStdString();
    app.m_fileVersion = version.toStdString();
    app.m_legalNotice = notice.toStdString();
    Dialogs::CAboutDlg about;
    QCOMPARE(about.windowTitle(), QString("О программе"));
    QCOMPARE(about.ProductName(), product);
    QCOMPARE(about.VersionLine(), "Версия ПО: " + version);
    QCOMPARE(about.LegalNotice(), notice);
}

void BannerTest::screenshots() {
    SCREENSHOT_FUNCTION();
    CHeadBandDlg banner;
    QVERIFY(banner.Create("Инициализация..."));
    QVERIFY(QTest::qWaitForWindowExposed(&banner));
    QCOMPARE(banner.Picture()->ShownText(), QString("Инициализация..."));
    Screenshot::Save(banner, "banner");

    AppContext& app = AppContext::Instance();
    app.m_productName = "ЗЕФ10x конфигуратор";
    app.m_fileVersion = "1, 0, 0, 0";
    app.m_legalNotice = "Copyright (C) КЕСМАР";
    Dialogs::CAboutDlg about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    QCOMPARE(about.ProductName(), QString("ЗЕФ10x конфигуратор"));
    QCOMPARE(about.VersionLine(), QString("Версия ПО: 1, 0, 0, 0"));
    Screenshot::Save(about, "about");
}

QTEST_MAIN(BannerTest)
#include "BannerTest.moc"
