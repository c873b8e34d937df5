// The main window as it opens, its menus, and the keys that drive it.

#include "quizfixture.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QPointer>

using namespace Qt::Literals::StringLiterals;

namespace {

// The instruction line switches between these two texts: this one while no drill runs, the other
// while an answer is awaited.
const QString ChooseMode = QStringLiteral("学習する内容を選択してください。");
const QString TypeReading = QStringLiteral("点字の読み方をテキストボックスに入力してください。");

// Focus and shortcuts depend on an active window, and both showing and activating may finish later
// than the calls. The function waits for each and returns false when a wait times out.
bool showActive(Quiz &quiz)
{
    quiz.w.show();
    quiz.w.activateWindow();
    return QTest::qWaitForWindowExposed(&quiz.w) && QTest::qWaitForWindowActive(&quiz.w);
}

// Any two different numbers of every span.
void scriptAnyDrill(Quiz &quiz)
{
    // 0.0 draws the first number of a span and 0.5 one from its middle: with three numbers the
    // second, with five the third. They alternate, so no value is lost to a refused repeat.
    quiz.fake.randomValues = {0.0f, 0.5f};
    // Starting the count from 0 lets a test read afterwards how many values the drill used.
    quiz.fake.randomIndex = 0;
}

} // namespace

// The tests cover the window as built, as loaded by Form_Load() and as driven by keys. Those that
// check focus or send keys call showActive() first, since focusWidget() reports nothing useful for
// an inactive window. Drills are scripted through the fixture, so that the counter, tally and
// verdict reveal whether a key had an effect.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void startState();
    void placeAndFrame();
    void anotherCopyRunning();
    void layout_data();
    void layout();
    void menuBar();
    void menuItems_data();
    void menuItems();
    void accessKeys_data();
    void accessKeys();
    void endClosesWindow();

    void shortcut_data();
    void shortcut();
    void modeTakesFocusToAnswerBox();
    void enterInAnswerBox_data();
    void enterInAnswerBox();
    void enterOnButton();
    void enterWhileComposing();
    void enterWithoutDrill();
    void tabOrder();
    void escapeDoesNothing();
};

void TestMainWindow::startState()
{
    Quiz quiz;
    QVERIFY(quiz.w.Form_Load());
    // Loading seeds the random source once; the test for a second copy expects no seeding at all.
    QCOMPARE(quiz.fake.seedings, 1);
    QVERIFY(showActive(quiz));

    QCOMPARE(quiz.w.windowTitle(), QStringLiteral("Ruvola"));
    QCOMPARE(quiz.instruction(), ChooseMode);
    for (const char *name : {"lblPiece0", "lblMode", "lblSeiseki", "lblnum", "lblTensuu"})
        QVERIFY2(quiz.text(QString::fromLatin1(name)).isEmpty(), name);
    for (const char *name : {"imgPiece0", "imgPiece1", "imgPiece2"})
        QVERIFY2(quiz.label(QString::fromLatin1(name))->pixmap().isNull(), name);
    QCOMPARE(quiz.cmdGo()->text(), QStringLiteral("入力"));
    QVERIFY(quiz.txtMain()->text().isEmpty());
    // The answer box has the focus from the start, so the learner can type without a click.
    QCOMPARE(QApplication::focusWidget(), quiz.txtMain());

    QVERIFY(!quiz.action(QStringLiteral("ON(&Y)"))->isChecked());
    QVERIFY(quiz.action(QStringLiteral("OFF(&N)"))->isChecked());
}

void TestMainWindow::placeAndFrame()
{
    Quiz quiz;
    QVERIFY(quiz.w.Form_Load());
    QVERIFY(showActive(quiz));

    QWidget *client = quiz.w.centralWidget();
    QCOMPARE(client->objectName(), QStringLiteral("client"));
    QCOMPARE(client->size(), QSize(297, 198));
    // The position is that of the client area on the screen, not of the frame around it, so the
    // figures include neither the title bar nor the menu bar.
    QCOMPARE(client->mapToGlobal(QPoint(0, 0)), QPoint(114, 276));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    QCOMPARE(quiz.w.minimumSize(), quiz.w.maximumSize());
    QCOMPARE(quiz.w.size(), quiz.w.minimumSize());
    QVERIFY(!(quiz.w.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(quiz.w.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(quiz.w.windowFlags() & Qt::WindowCloseButtonHint);
}

void TestMainWindow::anotherCopyRunning()
{
    Quiz quiz;
    // Set before Form_Load(), which has to return false and leave everything undone: no seeding,
    // no instruction text and no visible window.
    quiz.fake.otherCopyRunning = true;
    QVERIFY(!quiz.w.Form_Load());
    QCOMPARE(quiz.fake.seedings, 0);
    QVERIFY(quiz.instruction().isEmpty());
    QVERIFY(!quiz.w.isVisible());
}

void TestMainWindow::layout_data()
{
    QTest::addColumn<QString>("name");
    // Twips are 15 to the pixel here. The answer box at 360, 2520 with a size of 1815 by 375 is
    // expected at 24, 168 with 121 by 25 pixels.
    QTest::addColumn<QRect>("twips");
    // True for a label that grows with its text, in which case the width and height in the row are
    // only its size before any text.
    QTest::addColumn<bool>("sizedByText");

    // As the first question of a drill shows: verdict line and score label
    // empty, the other labels holding text.
    QTest::newRow("answer box") << "txtMain" << QRect(360, 2520, 1815, 375) << false;
    QTest::newRow("button") << "cmdGo" << QRect(2880, 2520, 855, 375) << false;
    QTest::newRow("verdict line") << "lblPiece0" << QRect(120, 2040, 90, 180) << false;
    QTest::newRow("mode label") << "lblMode" << QRect(2280, 480, 105, 240) << true;
    QTest::newRow("tally") << "lblSeiseki" << QRect(2280, 960, 105, 240) << true;
    QTest::newRow("question counter") << "lblnum" << QRect(720, 120, 975, 255) << false;
    QTest::newRow("score label") << "lblTensuu" << QRect(2280, 1440, 120, 285) << false;
    QTest::newRow("instruction line") << "lblPiece1" << QRect(120, 2280, 90, 180) << true;
    QTest::newRow("prefix cell") << "imgPiece1" << QRect(120, 480, 960, 1440) << false;
    QTest::newRow("one cell") << "imgPiece0" << QRect(720, 480, 960, 1440) << false;
    QTest::newRow("base cell") << "imgPiece2" << QRect(1200, 480, 960, 1440) << false;
}

void TestMainWindow::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, twips);
    QFETCH(bool, sizedByText);

    Quiz quiz;
    QVERIFY(quiz.w.Form_Load());
    quiz.w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&quiz.w));
    // Mode 19 with numbers from 47 up shows two cells. No answer is given, so the verdict and the
    // score are still empty, as the table assumes.
    quiz.start(19, {47, 48});

    QWidget *control = quiz.find(name);
    QVERIFY(control);
    // pos() is relative to the parent, so the positions mean something only if each control sits
    // directly in the client area.
    QCOMPARE(control->parentWidget(), quiz.w.centralWidget());
    QCOMPARE(control->pos(), twips.topLeft() / 15);
    QCOMPARE(control->size(), sizedByText ? control->sizeHint() : twips.size() / 15);
    // A size equal to the hint could still be the bare starting size. The mode label, for one,
    // must be wider than 105 / 15 = 7 pixels.
    if (sizedByText)
        QVERIFY(control->width() > twips.width() / 15);
}

void TestMainWindow::menuBar()
{
    Quiz quiz;
    // Form_Load() is not called here: the menus have to exist as soon as the window is built.
    QStringList captions;
    for (QAction *top : quiz.w.menuBar()->actions())
        captions.append(top->text());
    QCOMPARE(captions, (QStringList{QStringLiteral("学習(&G)"), QStringLiteral("効果音(K)"),
                                    QStringLiteral("ヘルプ(&H)")}));
    QCOMPARE(QKeySequence::mnemonic(captions[0]), QKeySequence(Qt::ALT | Qt::Key_G));
    // This caption has a K in brackets but no ampersand, so it has no access key.
    QCOMPARE(QKeySequence::mnemonic(captions[1]), QKeySequence());
    QCOMPARE(QKeySequence::mnemonic(captions[2]), QKeySequence(Qt::ALT | Qt::Key_H));

    // The 21 entries are 19 modes, a separator and the end item. The help menu's five are three
    // charts, a separator and the version item.
    QCOMPARE(quiz.menu(captions[0])->actions().size(), 21);
    QCOMPARE(quiz.menu(captions[1])->actions().size(), 2);
    QCOMPARE(quiz.menu(captions[2])->actions().size(), 5);
}

void TestMainWindow::menuItems_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("caption"); // empty for a separator
    QTest::addColumn<QKeySequence>("accessKey");
    QTest::addColumn<QKeySequence>("shortcut");

    const QString study = QStringLiteral("学習(&G)");
    for (int index = 1; index <= 19; ++index) {
        const Reference::Mode &mode = Reference::mode(index);
        // Positions count from 0 and modes from 1, so mode 19 stands at 18, the separator at 19
        // and the end item at 20.
        QTest::addRow("study %d", index) << study << index - 1 << mode.caption << QKeySequence()
                                         << QKeySequence(mode.shortcut);
    }
    QTest::newRow("study separator") << study << 19 << QString() << QKeySequence() << QKeySequence();
    QTest::newRow("end") << study << 20 << QStringLiteral("終了(&X)")
                         << QKeySequence(Qt::ALT | Qt::Key_X) << QKeySequence();

    const QString sound = QStringLiteral("効果音(K)");
    QTest::newRow("on") << sound << 0 << QStringLiteral("ON(&Y)")
                        << QKeySequence(Qt::ALT | Qt::Key_Y) << QKeySequence();
    QTest::newRow("off") << sound << 1 << QStringLiteral("OFF(&N)")
                         << QKeySequence(Qt::ALT | Qt::Key_N) << QKeySequence();

    const QString help = QStringLiteral("ヘルプ(&H)");
    QTest::newRow("chart 1") << help << 0 << QStringLiteral("点字表（あ行～わ行）(&T)")
                             << QKeySequence(Qt::ALT | Qt::Key_T) << QKeySequence();
    QTest::newRow("chart 2") << help << 1 << QStringLiteral("点字表（濁音～半濁音）(&D)")
                             << QKeySequence(Qt::ALT | Qt::Key_D) << QKeySequence();
    // Y is also the letter of the ON item. The two do not clash, as an item's letter works within
    // its own open menu.
    QTest::newRow("chart 3") << help << 2 << QStringLiteral("点字表（拗音～拗半濁音）(&Y)")
                             << QKeySequence(Qt::ALT | Qt::Key_Y) << QKeySequence();
    QTest::newRow("help separator") << help << 3 << QString() << QKeySequence() << QKeySequence();
    QTest::newRow("about") << help << 4 << QStringLiteral("バージョン情報(&A)")
                           << QKeySequence(Qt::ALT | Qt::Key_A) << QKeySequence();
}

void TestMainWindow::menuItems()
{
    QFETCH(QString, menu);
    QFETCH(int, position);
    QFETCH(QString, caption);
    QFETCH(QKeySequence, accessKey);
    QFETCH(QKeySequence, shortcut);

    Quiz quiz;
    QMenu *items = quiz.menu(menu);
    QVERIFY(items);
    // value() returns a null pointer for a position out of range, so a short menu fails the next
    // check instead of stopping the run.
    QAction *item = items->actions().value(position);
    QVERIFY(item);
    QCOMPARE(item->isSeparator(), caption.isEmpty());
    QVERIFY(item->isEnabled());
    QVERIFY(item->isVisible());
    if (caption.isEmpty())
        return;
    QCOMPARE(item->text(), caption);
    QCOMPARE(QKeySequence::mnemonic(item->text()), accessKey);
    QCOMPARE(item->shortcut(), shortcut);
    // shortcut() reports only the first key sequence, so the count is needed to notice a second
    // one.
    QCOMPARE(item->shortcuts().size(), shortcut.isEmpty() ? 0 : 1);
}

void TestMainWindow::accessKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("text");  // what the keyboard would type
    QTest::addColumn<QString>("menu");  // empty when nothing is to open
    QTest::addColumn<QString>("answer"); // the answer box after "あ" and the key

    const Qt::KeyboardModifiers alt(Qt::AltModifier);
    QTest::newRow("Alt+G") << int(Qt::Key_G) << alt << u"g"_s << u"学習(&G)"_s << u"あ"_s;
    QTest::newRow("Alt+H") << int(Qt::Key_H) << alt << u"h"_s << u"ヘルプ(&H)"_s << u"あ"_s;
    // K opens nothing, as its menu has no access key, but the letter must not land in the answer
    // box either.
    QTest::newRow("Alt+K") << int(Qt::Key_K) << alt << u"k"_s << QString() << u"あ"_s;
    // X and T belong to items inside closed menus, so they neither open a menu nor run their item,
    // and they type nothing.
    QTest::newRow("Alt+X") << int(Qt::Key_X) << alt << u"x"_s << QString() << u"あ"_s;
    QTest::newRow("Alt+T") << int(Qt::Key_T) << alt << u"t"_s << QString() << u"あ"_s;
    QTest::newRow("Alt+1") << int(Qt::Key_1) << alt << u"1"_s << QString() << u"あ"_s;
    QTest::newRow("Alt+Shift+A") << int(Qt::Key_A) << (alt | Qt::ShiftModifier) << u"A"_s
                                 << QString() << u"あ"_s;
    QTest::newRow("Ctrl+Alt+K") << int(Qt::Key_K) << (alt | Qt::ControlModifier) << u"k"_s
                                << QString() << u"あ"_s;
    // Alt with an editing key edits, as it would without the menu bar.
    QTest::newRow("Alt+Backspace") << int(Qt::Key_Backspace) << alt << u"\b"_s << QString()
                                   << u""_s;
    // AltGr picks another level of the layout: that is text.
    QTest::newRow("AltGr+E") << int(Qt::Key_E) << Qt::KeyboardModifiers(Qt::GroupSwitchModifier)
                             << u"€"_s << QString() << u"あ€"_s;
    // Shift alone is ordinary typing, so the letter has to arrive.
    QTest::newRow("Shift+K") << int(Qt::Key_K) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                             << u"K"_s << QString() << u"あK"_s;
}

void TestMainWindow::accessKeys()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, text);
    QFETCH(QString, menu);
    QFETCH(QString, answer);

    Quiz quiz;
    QVERIFY(quiz.w.Form_Load());
    QVERIFY(showActive(quiz));
    QMenu *opened = menu.isEmpty() ? nullptr : quiz.menu(menu);
    // Without this check a menu that was not found would give a null pointer, which would then
    // match "no popup open" below.
    QCOMPARE(bool(opened), !menu.isEmpty());
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
    quiz.txtMain()->setText(QStringLiteral("あ"));
    QCOMPARE(QApplication::focusWidget(), quiz.txtMain());

    // The text is passed along with the key because some of it, such as the € of AltGr+E, cannot
    // be derived from the key code.
    QTest::sendKeyEvent(QTest::Click, quiz.txtMain(), Qt::Key(key), text, modifiers);
    QCOMPARE(QApplication::activePopupWidget(), opened);
    QCOMPARE(quiz.txtMain()->text(), answer);
    if (!opened)
        return;
    // The popup is closed before the window goes out of scope, and the wait allows for it closing
    // a little later.
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    QTRY_COMPARE(QApplication::activePopupWidget(), nullptr);
}

void TestMainWindow::endClosesWindow()
{
    FakePlatform fake;
    // The window is created on the heap because it is expected to delete itself once closed, which
    // the window held in the fixture could not do. The QPointer turns null when that happens. The
    // fake is declared first, so it outlives the window.
    QPointer<frmMain> w = new frmMain(fake.platform());
    QVERIFY(w->Form_Load());
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));

    QMenu *study = nullptr;
    for (QAction *top : w->menuBar()->actions()) {
        if (top->text() == QStringLiteral("学習(&G)"))
            study = top->menu();
    }
    QVERIFY(study);
    const QList<QAction *> items = study->actions();
    QCOMPARE(items.last()->text(), QStringLiteral("終了(&X)"));
    // Mid-drill, and without asking first.
    fake.randomValues = {0.0f, 0.5f};
    items.first()->trigger();
    QCOMPARE(w->findChild<QLabel *>(QStringLiteral("lblnum"))->text(), QStringLiteral("第 1 問"));
    items.last()->trigger();

    // Right after the trigger the window is hidden but still exists, because its deletion is only
    // queued.
    QVERIFY(w);
    QVERIFY(!w->isVisible());
    // Queued deletions are not carried out by ordinary event processing at this level, so they are
    // asked for by name.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTRY_VERIFY(w.isNull());
}

void TestMainWindow::shortcut_data()
{
    QTest::addColumn<int>("index");
    for (int index = 1; index <= 19; ++index)
        QTest::addRow("%s", qPrintable(QKeySequence(Reference::mode(index).shortcut).toString()))
            << index;
}

void TestMainWindow::shortcut()
{
    QFETCH(int, index);
    const Reference::Mode &mode = Reference::mode(index);

    Quiz quiz;
    QVERIFY(quiz.w.Form_Load());
    QVERIFY(showActive(quiz));
    scriptAnyDrill(quiz);
    // Line-edit keys such as Ctrl+K (delete to the end) must not touch the
    // answer box: the key belongs to the menu.
    quiz.txtMain()->setText(QStringLiteral("あい"));
    // With the cursor in front, a Ctrl+K that reached the box would delete both kana. At the end
    // of the text it would delete nothing, and the fault would stay hidden.
    quiz.txtMain()->setCursorPosition(0);

    QTest::keyClick(quiz.txtMain(), mode.shortcut.key(), mode.shortcut.keyboardModifiers());

    QCOMPARE(quiz.modeLabel(), mode.caption);
    QCOMPARE(quiz.counter(), QStringLiteral("第 1 問"));
    QCOMPARE(quiz.instruction(), TypeReading);
    QCOMPARE(quiz.txtMain()->text(), QStringLiteral("あい"));
    QCOMPARE(QApplication::focusWidget(), quiz.txtMain());
    // Ten values used means that the key started exactly one drill.
    QCOMPARE(quiz.fake.randomIndex, 10);
}

void TestMainWindow::modeTakesFocusToAnswerBox()
{
    Quiz quiz;
    QVERIFY(quiz.w.Form_Load());
    QVERIFY(showActive(quiz));
    scriptAnyDrill(quiz);
    quiz.cmdGo()->setFocus();
    QCOMPARE(QApplication::focusWidget(), quiz.cmdGo());

    // The key goes to the button, not the box: a shortcut works from either control, and the new
    // drill then moves the focus to the answer box.
    QTest::keyClick(quiz.cmdGo(), Qt::Key_F5);
    QCOMPARE(quiz.modeLabel(), QStringLiteral("半濁音"));
    QCOMPARE(QApplication::focusWidget(), quiz.txtMain());
}

void TestMainWindow::enterInAnswerBox_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers();
    // The keypad key has its own key code and carries the keypad modifier, so a check for Return
    // alone would miss it.
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier);
}

void TestMainWindow::enterInAnswerBox()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);

    Quiz quiz;
    QVERIFY(quiz.w.Form_Load());
    QVERIFY(showActive(quiz));
    quiz.start(1, {1, 2});

    quiz.txtMain()->setText(QStringLiteral("あ"));
    QTest::keyClick(quiz.txtMain(), Qt::Key(key), modifiers);
    QCOMPARE(quiz.tally(), QStringLiteral("正解数 1/1"));
    QCOMPARE(quiz.counter(), QStringLiteral("第 2 問"));
    QCOMPARE(quiz.verdict(), QStringLiteral("正解でした。"));
    QVERIFY(quiz.txtMain()->text().isEmpty());
    // The box is empty and still has the focus, so the next answer can be typed straight away.
    QCOMPARE(QApplication::focusWidget(), quiz.txtMain());
}

void TestMainWindow::enterOnButton()
{
    Quiz quiz;
    QVERIFY(quiz.w.Form_Load());
    QVERIFY(showActive(quiz));
    quiz.start(1, {1, 2});
    quiz.txtMain()->setText(QStringLiteral("あ"));

    // Tab leaves the typed text in place, and Return on the button then judges it just as in the
    // box.
    QTest::keyClick(quiz.txtMain(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), quiz.cmdGo());
    QTest::keyClick(quiz.cmdGo(), Qt::Key_Return);
    QCOMPARE(quiz.tally(), QStringLiteral("正解数 1/1"));
    QCOMPARE(quiz.counter(), QStringLiteral("第 2 問"));
}

void TestMainWindow::enterWhileComposing()
{
    Quiz quiz;
    QVERIFY(quiz.w.Form_Load());
    QVERIFY(showActive(quiz));
    quiz.start(1, {1, 2});

    // An event with preedit text only puts the box into composition: the kana is displayed but is
    // not yet part of text(). Enter belongs to the input method at this point, so nothing may be
    // judged.
    QInputMethodEvent composing(QStringLiteral("あ"), {});
    QApplication::sendEvent(quiz.txtMain(), &composing);
    QTest::keyClick(quiz.txtMain(), Qt::Key_Return);
    QCOMPARE(quiz.tally(), QStringLiteral("正解数 0/0"));
    QCOMPARE(quiz.counter(), QStringLiteral("第 1 問"));
    QVERIFY(quiz.verdict().isEmpty());

    // Once the input method has committed, Enter answers again.
    QInputMethodEvent committed;
    // A commit string without preedit text ends the composition and places the kana in the box as
    // ordinary text.
    committed.setCommitString(QStringLiteral("あ"));
    QApplication::sendEvent(quiz.txtMain(), &committed);
    QCOMPARE(quiz.txtMain()->text(), QStringLiteral("あ"));
    QTest::keyClick(quiz.txtMain(), Qt::Key_Return);
    QCOMPARE(quiz.tally(), QStringLiteral("正解数 1/1"));
}

void TestMainWindow::enterWithoutDrill()
{
    Quiz quiz;
    QVERIFY(quiz.w.Form_Load());
    QVERIFY(showActive(quiz));

    quiz.txtMain()->setText(QStringLiteral("あ"));
    // Enter and the button are both tried before any drill. The answer must stay in the box, and
    // the tally must stay empty rather than read 0/0.
    QTest::keyClick(quiz.txtMain(), Qt::Key_Return);
    quiz.cmdGo()->click();
    QCOMPARE(quiz.txtMain()->text(), QStringLiteral("あ"));
    QVERIFY(quiz.verdict().isEmpty());
    QVERIFY(quiz.tally().isEmpty());
    QVERIFY(quiz.counter().isEmpty());
    QCOMPARE(quiz.instruction(), ChooseMode);
    QVERIFY(quiz.fake.playedSounds.isEmpty());
}

void TestMainWindow::tabOrder()
{
    Quiz quiz;
    QVERIFY(quiz.w.Form_Load());
    QVERIFY(showActive(quiz));
    quiz.start(1, {1, 2});

    // Starting from the answer box, four steps go round twice, which shows that only these two
    // controls take part in the tab order.
    const QList<QWidget *> expected{quiz.cmdGo(), quiz.txtMain(), quiz.cmdGo(), quiz.txtMain()};
    for (QWidget *next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), quiz.cmdGo());
    // Passing over the button with Tab must not press it.
    QCOMPARE(quiz.tally(), QStringLiteral("正解数 0/0"));
}

void TestMainWindow::escapeDoesNothing()
{
    Quiz quiz;
    QVERIFY(quiz.w.Form_Load());
    QVERIFY(showActive(quiz));
    quiz.start(1, {1, 2});
    quiz.txtMain()->setText(QStringLiteral("あ"));

    QTest::keyClick(quiz.txtMain(), Qt::Key_Escape);
    // Escape must neither close the window, nor clear the typed answer, nor end the drill.
    QVERIFY(quiz.w.isVisible());
    QCOMPARE(quiz.txtMain()->text(), QStringLiteral("あ"));
    QCOMPARE(quiz.tally(), QStringLiteral("正解数 0/0"));
    QCOMPARE(quiz.counter(), QStringLiteral("第 1 問"));
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
