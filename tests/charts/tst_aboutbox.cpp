/*
 * Checks the about box from outside: its look and layout against values written down here, and
 * which inputs close it. The layout and label tests build a box of their own, while the closing
 * tests go through runModal(), which starts the modal loop and performs the input from inside it.
 * The boxes share one owner window, which initTestCase() shows and waits for, because centring is
 * judged against its real place on screen. Child widgets are found by object name, so renaming one
 * in the box breaks these tests.
 */
#include "frmAbout.h"

#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QtTest>

#include <functional>

// QTest::addColumn() and QFETCH need the column's type to be known to Qt's meta-type system.
Q_DECLARE_METATYPE(std::function<void(frmAbout &)>)

namespace {

QRect twipRect(int x, int y, int width, int height)
{
    // Integer division: 1095 by 375 twips give 73 by 25 pixels.
    return {x / 15, y / 15, width / 15, height / 15};
}

QImage rgb(const QPixmap &pixmap)
{
    // Brings both sides of a comparison to one pixel format.
    return pixmap.toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestAboutBox : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void layout();
    void labels_data();
    void labels();
    void closing_data();
    void closing();
    void escThenEnter();

private:
    // Runs the box modally, doing `act` inside its event loop; a box that
    // `act` leaves open is closed so that the test goes on. True when `act`
    // closed it.
    bool runModal(const std::function<void(frmAbout &)> &act);

    QMainWindow *m_owner = nullptr;
};

void TestAboutBox::initTestCase()
{
    m_owner = new QMainWindow;
    m_owner->setGeometry(200, 150, 400, 300);
    m_owner->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_owner));
}

void TestAboutBox::cleanupTestCase()
{
    delete m_owner;
}

bool TestAboutBox::runModal(const std::function<void(frmAbout &)> &act)
{
    frmAbout about(m_owner);
    bool closedByAct = false;
    // Queued before exec(), which returns only once the box is closed; the timer fires inside its
    // event loop.
    QTimer::singleShot(0, &about, [&] {
        if (!QTest::qWaitForWindowExposed(&about)) {
            // Ends the modal loop, or exec() below would keep waiting and the test would hang.
            // closedByAct stays false.
            about.done(-1);
            return;
        }
        act(about);
        // Has to be read before done(-1), which hides the box as well.
        closedByAct = !about.isVisible();
        if (!closedByAct)
            about.done(-1);
    });
    about.exec();
    return closedByAct;
}

void TestAboutBox::layout()
{
    frmAbout about(m_owner);
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));

    QCOMPARE(about.windowTitle(), u"バージョン情報"_qs);
    QCOMPARE(about.size(), QSize(312, 110));
    QCOMPARE(about.minimumSize(), QSize(312, 110));
    // Least and greatest size equal: the box cannot be resized.
    QCOMPARE(about.maximumSize(), QSize(312, 110));
    // Owned, so it stays off the taskbar and comes up centred on its owner.
    QCOMPARE(about.parentWidget(), m_owner);
    // Client area on client area; odd sizes may leave half a pixel over.
    const QPoint offCentre = about.geometry().center() - m_owner->geometry().center();
    QVERIFY2(qAbs(offCentre.x()) <= 1 && qAbs(offCentre.y()) <= 1,
             qPrintable(QStringLiteral("%1, %2").arg(offCentre.x()).arg(offCentre.y())));

    const Qt::WindowFlags flags = about.windowFlags();
    // The type values share bits, Qt::Dialog containing that of Qt::Window, so the masked type is
    // compared as a whole.
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    // The boxes in these tests live on the stack, so one that deleted itself on closing would also
    // break the tests.
    QVERIFY(!about.testAttribute(Qt::WA_DeleteOnClose));

    const QImage smallIcon = rgb(QPixmap(u":/icons/small.ico"_qs));
    QCOMPARE(smallIcon.size(), QSize(32, 32));
    QVERIFY(!about.windowIcon().isNull());
    QCOMPARE(rgb(about.windowIcon().pixmap(32, 32)), smallIcon);

    auto *image = about.findChild<QLabel *>(u"Image1"_qs);
    QVERIFY(image);
    QCOMPARE(image->geometry(), twipRect(480, 360, 480, 480));
    // Taken from the painted box, so this shows the icon drawn at that place and not just set on
    // the label.
    QCOMPARE(rgb(about.grab(image->geometry())), smallIcon);

    auto *ok = about.findChild<QPushButton *>(u"Command1"_qs);
    QVERIFY(ok);
    QCOMPARE(ok->text(), u"OK"_qs);
    QCOMPARE(ok->geometry(), twipRect(1680, 1200, 1095, 375));
    QVERIFY(ok->isDefault());
    QCOMPARE(about.focusWidget(), ok);
    const QList<QWidget *> children = about.findChildren<QWidget *>();
    // OK has the focus and is the single child that can take it, so Tab leads nowhere else.
    QCOMPARE(std::count_if(children.begin(), children.end(),
                           [](const QWidget *w) { return w->focusPolicy() != Qt::NoFocus; }),
             1);
}

void TestAboutBox::labels_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("place");

    // In pixels this is 193 by 17 at (96, 16).
    QTest::newRow("Label1") << u"Label1"_qs << u"ソフト名\u3000Ruvola"_qs << twipRect(1440, 240, 2895, 255);
    QTest::newRow("Label2") << u"Label2"_qs << u"バージョン\u3000Ver 1.07"_qs << twipRect(1440, 720, 2655, 255);
}

void TestAboutBox::labels()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QRect, place);

    frmAbout about(m_owner);
    auto *label = about.findChild<QLabel *>(name);
    QVERIFY(label);
    QCOMPARE(label->text(), text);
    // A fixed box: it does not follow its text.
    QCOMPARE(label->geometry(), place);
    QVERIFY(label->font().bold());
    // 11.25 points are 15 pixels at 96 dpi.
    QCOMPARE(label->font().pointSizeF(), 11.25);
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::white));
    QCOMPARE(label->palette().color(QPalette::Window), QColor(153, 204, 255));
}

void TestAboutBox::closing_data()
{
    QTest::addColumn<std::function<void(frmAbout &)>>("act");
    QTest::addColumn<bool>("closes");

    using Act = std::function<void(frmAbout &)>;
    // The lambda is wrapped in Act because the value has to be of exactly the type the column was
    // declared with.
    QTest::newRow("OK clicked") << Act([](frmAbout &about) {
        QTest::mouseClick(about.findChild<QPushButton *>(u"Command1"_qs), Qt::LeftButton);
    }) << true;
    QTest::newRow("Enter") << Act([](frmAbout &about) {
        // Sent to the window and not to the button, so the box's own handling of focus and default
        // button is under test.
        QTest::keyClick(about.windowHandle(), Qt::Key_Return);
    }) << true;
    QTest::newRow("keypad Enter") << Act([](frmAbout &about) {
        QTest::keyClick(about.windowHandle(), Qt::Key_Enter, Qt::KeypadModifier);
    }) << true;
    QTest::newRow("close box") << Act([](frmAbout &about) { about.close(); }) << true;
    // Esc has to leave the box open; runModal() then closes it itself and reports false.
    QTest::newRow("Esc") << Act([](frmAbout &about) {
        QTest::keyClick(about.windowHandle(), Qt::Key_Escape);
    }) << false;
}

void TestAboutBox::closing()
{
    QFETCH(std::function<void(frmAbout &)>, act);
    QFETCH(bool, closes);

    QCOMPARE(runModal(act), closes);
}

void TestAboutBox::escThenEnter()
{
    bool escKeptOpen = false;
    QVERIFY(runModal([&](frmAbout &about) {
        QTest::keyClick(about.windowHandle(), Qt::Key_Escape);
        // Read before Enter goes in, as the box should be gone afterwards.
        escKeptOpen = about.isVisible();
        QTest::keyClick(about.windowHandle(), Qt::Key_Return);
    }));
    // Checked out here because a QVERIFY inside the lambda would leave only the lambda, not the
    // test.
    QVERIFY(escKeptOpen);
}

QTEST_MAIN(TestAboutBox)
#include "tst_aboutbox.moc"
