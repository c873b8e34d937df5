/*
 * Tests the Help menu of the main window through real windows and a fake platform: three chart
 * windows that open beside a drill, and an About box that blocks it. Each test gets its own fake
 * and its own shown, active main window, and commands are found by their menu text and triggered
 * as a user would. The tests then look at the application's visible top-level windows and at a
 * snapshot of the drill's labels and input, taken before and after. The fake has to outlive the
 * main window, and the charts need separate deletion because the main window does not own them.
 */
#include "fakeplatform.h"
#include "frmAbout.h"
#include "frmHyou1.h"
#include "frmHyou2.h"
#include "frmHyou3.h"
#include "frmMain.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Compared whole with QAction::text(), so the "&" and the mnemonic letter are part of the match.
const QString Chart1 = u"点字表（あ行～わ行）(&T)"_qs;
const QString Chart2 = u"点字表（濁音～半濁音）(&D)"_qs;
const QString Chart3 = u"点字表（拗音～拗半濁音）(&Y)"_qs;
const QString About = u"バージョン情報(&A)"_qs;

// Hidden windows are left out, so an empty list means that none is on screen, not that none
// exists.
QList<QWidget *> openWindows(const char *className)
{
    QList<QWidget *> windows;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->inherits(className))
            windows.append(w);
    }
    return windows;
}

// What a drill shows, to tell whether anything of it changed.
struct DrillView {
    QString mode;
    QString counter;
    QString tally;
    QString verdict;
    QString score;
    QString answer;
    // Held as an image because QImage compares by pixels, while QPixmap has no such comparison.
    QImage cell;

    bool operator==(const DrillView &) const = default;
};

} // namespace

class TestHelpMenu : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void chartOnceAtItsPlace_data();
    void chartOnceAtItsPlace();
    void chartsLeaveTheDrillAlone();
    void aboutBlocksTheMainWindow();
    void chartOutlivesTheMainWindow();

private:
    QAction *action(const QString &text) const;
    template<typename T>
    T *child(const char *name) const
    {
        return m_main->findChild<T *>(QLatin1StringView(name));
    }
    DrillView drillView() const;
    void startDrill();
    // Triggers the About command and runs `act` while the box is open; the
    // box is then closed with OK. Returns the owner of the About box seen
    // as the modal widget meanwhile, or null when there was none.
    QWidget *duringAbout(const std::function<void()> &act);

    std::unique_ptr<FakePlatform> m_fake;
    // Becomes null when the window is deleted on closing, which the last test checks; the delete
    // in cleanup() is then harmless.
    QPointer<frmMain> m_main;
};

void TestHelpMenu::init()
{
    m_fake = std::make_unique<FakePlatform>();
    // Distinct values, so that the draw of a drill never stalls.
    m_fake->randomValues = {0.1f, 0.5f, 0.3f, 0.9f, 0.7f};
    m_main = new frmMain(m_fake->platform());
    QVERIFY(m_main->Form_Load());
    m_main->show();
    m_main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_main));
}

void TestHelpMenu::cleanup()
{
    delete m_main;
    // Charts have no parent, so they survive the delete above. One left open would break the next
    // data row, which starts by requiring that no such window is visible.
    for (const char *chart : {"frmHyou1", "frmHyou2", "frmHyou3"})
        qDeleteAll(openWindows(chart));
    m_fake.reset();
}

QAction *TestHelpMenu::action(const QString &text) const
{
    for (QAction *item : m_main->findChildren<QAction *>()) {
        if (item->text() == text)
            return item;
    }
    return nullptr;
}

DrillView TestHelpMenu::drillView() const
{
    return {
        child<QLabel>("lblMode")->text(),
        child<QLabel>("lblnum")->text(),
        child<QLabel>("lblSeiseki")->text(),
        child<QLabel>("lblPiece0")->text(),
        child<QLabel>("lblTensuu")->text(),
        child<QLineEdit>("txtMain")->text(),
        child<QLabel>("imgPiece0")->pixmap().toImage(),
    };
}

void TestHelpMenu::startDrill()
{
    QVERIFY(action(u"あ行"_qs));
    action(u"あ行"_qs)->trigger();
    QCOMPARE(child<QLabel>("lblMode")->text(), u"あ行"_qs);
}

QWidget *TestHelpMenu::duringAbout(const std::function<void()> &act)
{
    QWidget *owner = nullptr;
    // Queued before the trigger, because trigger() does not return while the box is open: the
    // lambda runs in the box's own event loop. Its captures by reference rely on that, since they
    // point into this stack frame.
    QTimer::singleShot(0, m_main, [&] {
        QWidget *open = QApplication::activeModalWidget();
        if (!open)
            return;
        auto *about = qobject_cast<frmAbout *>(open);
        if (about && QTest::qWaitForWindowExposed(about)) {
            owner = about->parentWidget();
            act();
        }
        // Runs for whatever modal widget was found, even one that is no About box. Without it the
        // trigger below would never return.
        open->close();
    });
    action(About)->trigger();
    return owner;
}

void TestHelpMenu::chartOnceAtItsPlace_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QByteArray>("className");
    QTest::addColumn<QPoint>("place");

    QTest::newRow("frmHyou1") << Chart1 << QByteArray("frmHyou1") << QPoint(422, 183);
    QTest::newRow("frmHyou2") << Chart2 << QByteArray("frmHyou2") << QPoint(422, 158);
    QTest::newRow("frmHyou3") << Chart3 << QByteArray("frmHyou3") << QPoint(422, 96);
}

void TestHelpMenu::chartOnceAtItsPlace()
{
    QFETCH(QString, command);
    QFETCH(QByteArray, className);
    QFETCH(QPoint, place);

    QAction *item = action(command);
    QVERIFY(item);
    QVERIFY(openWindows(className).isEmpty());

    item->trigger();
    QCOMPARE(openWindows(className).size(), 1);
    // Tracks the window's deletion, which is awaited after close() below.
    QPointer<QWidget> first = openWindows(className).first();
    QVERIFY(QTest::qWaitForWindowExposed(first));
    // geometry() leaves out the window frame, so the place is that of the contents; pos(), used
    // below, includes the frame, as move() does.
    QCOMPARE(first->geometry().topLeft(), place);
    // Not owned by the main window, and a window of its own on the taskbar.
    QCOMPARE(first->parentWidget(), nullptr);

    item->trigger();
    // The same pointer must come back: a second trigger neither adds a window nor replaces the
    // open one.
    QCOMPARE(openWindows(className), QList<QWidget *>({first.data()}));

    // Moved away first, so that the reopened chart at its usual place shows that the position is
    // not carried over.
    first->move(30, 40);
    QTRY_COMPARE(first->pos(), QPoint(30, 40));
    first->close();
    QTRY_VERIFY(first.isNull());
    QVERIFY(openWindows(className).isEmpty());

    item->trigger();
    QCOMPARE(openWindows(className).size(), 1);
    QWidget *second = openWindows(className).first();
    QVERIFY(QTest::qWaitForWindowExposed(second));
    QCOMPARE(second->geometry().topLeft(), place);
}

void TestHelpMenu::chartsLeaveTheDrillAlone()
{
    startDrill();
    auto *txtMain = child<QLineEdit>("txtMain");
    txtMain->setText(u"い"_qs);
    child<QPushButton>("cmdGo")->click();
    // Typed but not submitted, so the snapshot also holds a pending answer that opening a window
    // could disturb.
    txtMain->setText(u"か"_qs);
    const DrillView before = drillView();
    QCOMPARE(before.counter, u"第 2 問"_qs);

    for (const QString &command : {Chart1, Chart2, Chart3})
        action(command)->trigger();
    QCOMPARE(duringAbout([] {}), m_main.data());
    QCOMPARE(drillView(), before);
    QCOMPARE(m_fake->playedSounds, QStringList());

    // All three charts stay open beside the drill, which goes on.
    for (const char *chart : {"frmHyou1", "frmHyou2", "frmHyou3"})
        QCOMPARE(openWindows(chart).size(), 1);
    child<QPushButton>("cmdGo")->click();
    QCOMPARE(child<QLabel>("lblnum")->text(), u"第 3 問"_qs);
    QVERIFY(child<QLabel>("lblSeiseki")->text().endsWith(u"/2"));
}

void TestHelpMenu::aboutBlocksTheMainWindow()
{
    QWindow *mainWindow = m_main->windowHandle();
    auto *cmdGo = child<QPushButton>("cmdGo");
    // Input goes to the native window, where a modal box can block it, so the button's centre is
    // needed in window coordinates.
    const QPoint cmdGoCentre = cmdGo->mapTo(m_main, cmdGo->rect().center());

    // The shortcut acts on the main window while nothing blocks it.
    QTest::keyClick(mainWindow, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(child<QLabel>("lblMode")->text(), u"あ行"_qs);
    child<QLineEdit>("txtMain")->setText(u"あ"_qs);
    action(Chart1)->trigger();
    const DrillView before = drillView();

    DrillView during;
    QWidget *owner = duringAbout([&] {
        QTest::keyClick(mainWindow, Qt::Key_K, Qt::ControlModifier);
        QTest::mouseClick(mainWindow, Qt::LeftButton, {}, cmdGoCentre);
        QTest::keyClick(mainWindow, Qt::Key_Return);
        // Read while the box is still open. Had the input got through, Ctrl+K would have changed
        // the mode to か行 and the click would have moved the counter on.
        during = drillView();
    });
    QCOMPARE(owner, m_main.data());
    QCOMPARE(during, before);
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QCOMPARE(openWindows("frmHyou1").size(), 1);

    // Closed, the box blocks nothing any more.
    m_main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_main));
    // The same click and shortcut now take effect, to 第 2 問 and か行, which proves that the box
    // alone had stopped them.
    QTest::mouseClick(mainWindow, Qt::LeftButton, {}, cmdGoCentre);
    QCOMPARE(child<QLabel>("lblnum")->text(), u"第 2 問"_qs);
    QTest::keyClick(mainWindow, Qt::Key_K, Qt::ControlModifier);
    QCOMPARE(child<QLabel>("lblMode")->text(), u"か行"_qs);
}

void TestHelpMenu::chartOutlivesTheMainWindow()
{
    action(Chart1)->trigger();
    QPointer<QWidget> chart = openWindows("frmHyou1").first();

    // The program runs until its last window closes.
    bool chartOpenAlone = false;
    bool timedOut = false;
    QTimer::singleShot(0, m_main, &QWidget::close);
    // The delay leaves time for the main window to close and be deleted. With the chart as
    // context, the timer dies if the chart is destroyed along with the main window, and
    // chartOpenAlone stays false.
    QTimer::singleShot(200, chart, [&] {
        chartOpenAlone = m_main.isNull() && chart->isVisible();
        chart->close();
    });
    // Turns a program that fails to quit after its last window into a failed test instead of a
    // hang.
    QTimer::singleShot(10000, this, [&] {
        timedOut = true;
        QCoreApplication::quit();
    });
    QCoreApplication::exec();

    QVERIFY(!timedOut);
    QVERIFY(chartOpenAlone);
}

QTEST_MAIN(TestHelpMenu)
#include "tst_helpmenu.moc"
