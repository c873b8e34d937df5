/*
 * Runs a drill of ten questions. Choosing a study mode draws ten kana numbers into Mondai, and
 * Artn (one cell) or Brtn (two cells) shows the current one by copying pixmaps from a bank of
 * labels outside the visible area. cmdGo_Click marks the typed reading against Yomi, moves
 * MondaiNo on and calls the same routine again, until the number passes 10 and endDrill shows the
 * score. InputOK is 1 only while a question is open. Form_Load has to succeed before a mode is
 * chosen, since it seeds the draw and fills Yomi.
 */
#include "frmMain.h"

#include "braille.h"
#include "kana.h"
#include "studymodes.h"
#include "windowstyle.h"

#include "frmAbout.h"
#include "frmHyou1.h"
#include "frmHyou2.h"
#include "frmHyou3.h"

#include <QAction>
#include <QIcon>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>

#include <cmath>
#include <limits>

using WindowStyle::CaptionLabel;
using WindowStyle::fromTwips;

namespace {

// Stands in lblPiece[1] whenever no drill is running: after Form_Load and again after endDrill.
const QString ChooseModeText = QStringLiteral("学習する内容を選択してください。");
const QString TypeReadingText = QStringLiteral("点字の読み方をテキストボックスに入力してください。");

bool typesWithAlt(const QKeyEvent *key)
{
    // Alt with an arrow key has no text and Alt with Backspace gives a control character, so
    // neither counts. The empty test must come before front(), which needs at least one character.
    return key->modifiers().testFlag(Qt::AltModifier) && !key->text().isEmpty()
        && key->text().front().isPrint();
}

// Where the piles of the cell bank lie, right of (and below) the client area.
struct BankPile {
    // Both ends are inclusive bank indexes. The labels of one pile share the same place, one on
    // top of another.
    int first;
    int last;
    int x;
    int y;
};

// The ranges run from 0 to 50 without a gap or an overlap. setupCellBank makes labels for these
// indexes only, so one left out would give Artn or Brtn no picture to copy.
constexpr std::array<BankPile, 12> BankPiles{{
    {0, 4, 6360, 360},
    {5, 9, 7320, 360},
    {10, 14, 8280, 360},
    {15, 19, 9240, 360},
    {20, 24, 10200, 360},
    {25, 29, 6360, 1800},
    {30, 34, 7320, 1800},
    {35, 37, 8280, 1800},
    {38, 42, 9240, 1800},
    {43, 45, 10200, 1800},
    {46, 49, 6360, 3240},
    {50, 50, 7800, 3600},
}};

QString questionCounter(qint16 place)
{
    return QStringLiteral("第 %1 問").arg(place);
}

QLabel *newPicture(QWidget *parent, const QRect &place, const QString &name)
{
    auto *picture = new QLabel(parent);
    picture->setObjectName(name);
    picture->setGeometry(place);
    return picture;
}

template<typename Chart>
void showChart(QPointer<Chart> &chart)
{
    // Charts delete themselves on closing, which clears the QPointer. A closed chart is therefore
    // built anew, while one still open is only brought to the front.
    if (!chart)
        chart = new Chart;
    chart->show();
    chart->raise();
    chart->activateWindow();
}

} // namespace

frmMain::frmMain(Platform platform, QWidget *parent)
    : QMainWindow(parent)
    , m_platform(std::move(platform))
{
    // The order matters: the bank's labels are children of the central widget that setupControls
    // installs, and setupWindow measures the menu bar, which needs its menus by then.
    setupControls();
    setupCellBank();
    setupMenus();
    setupWindow();
}

frmMain::~frmMain() = default;

void frmMain::setupWindow()
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Ruvola"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/small.ico")));
    // Closing the window deletes it, so it has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    // CustomizeWindowHint drops the default title bar buttons, leaving only those named here;
    // there is no maximise button to go with the fixed size.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);

    // The stored place and size are those of the area below the menu bar.
    const QRect client = fromTwips(1710, 4140, 4455, 2970);
    // The menu bar takes its height from the top of the window. If it is 22 pixels high, the
    // window grows by 22 and starts 22 higher, and the client area stays where it was stored.
    const int menuHeight = menuBar()->sizeHint().height();
    setFixedSize(client.width(), client.height() + menuHeight);
    setGeometry(client.adjusted(0, -menuHeight, 0, 0));
}

void frmMain::setupControls()
{
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    WindowStyle::paintBackground(client);
    setCentralWidget(client);

    txtMain = new QLineEdit(client);
    txtMain->setObjectName(QStringLiteral("txtMain"));
    txtMain->setFont(WindowStyle::japaneseFont(12, false));
    txtMain->setGeometry(fromTwips(360, 2520, 1815, 375));
    // Lifts QLineEdit's default limit of 32767 characters.
    txtMain->setMaxLength(std::numeric_limits<int>::max());
    // Lets eventFilter see the box's events before the box handles them.
    txtMain->installEventFilter(this);

    cmdGo = new QPushButton(QStringLiteral("入力"), client);
    cmdGo->setObjectName(QStringLiteral("cmdGo"));
    cmdGo->setFont(WindowStyle::japaneseFont(9, false));
    cmdGo->setGeometry(fromTwips(2880, 2520, 855, 375));
    cmdGo->setDefault(true);
    connect(cmdGo, &QPushButton::clicked, this, &frmMain::cmdGo_Click);

    lblPiece[0] = new CaptionLabel(client, fromTwips(120, 2040, 90, 180), 9);
    lblMode = new CaptionLabel(client, fromTwips(2280, 480, 105, 240), 12);
    lblSeiseki = new CaptionLabel(client, fromTwips(2280, 960, 105, 240), 12);
    lblnum = new QLabel(client);
    WindowStyle::styleLabel(lblnum, 12);
    lblnum->setGeometry(fromTwips(720, 120, 975, 255));
    lblTensuu = new CaptionLabel(client, fromTwips(2280, 1440, 120, 285), 14.25);
    lblPiece[1] = new CaptionLabel(client, fromTwips(120, 2280, 90, 180), 9);

    lblPiece[0]->setObjectName(QStringLiteral("lblPiece0"));
    lblMode->setObjectName(QStringLiteral("lblMode"));
    lblSeiseki->setObjectName(QStringLiteral("lblSeiseki"));
    lblnum->setObjectName(QStringLiteral("lblnum"));
    lblTensuu->setObjectName(QStringLiteral("lblTensuu"));
    lblPiece[1]->setObjectName(QStringLiteral("lblPiece1"));

    // The single-cell picture spans 720 to 1680 twips and so overlaps both pictures of a pair, at
    // 120 to 1080 and 1200 to 2160. Starting a mode shows either the one or the other two.
    imgPiece[1] = newPicture(client, fromTwips(120, 480, 960, 1440), QStringLiteral("imgPiece1"));
    imgPiece[0] = newPicture(client, fromTwips(720, 480, 960, 1440), QStringLiteral("imgPiece0"));
    imgPiece[2] = newPicture(client, fromTwips(1200, 480, 960, 1440), QStringLiteral("imgPiece2"));

    setTabOrder(txtMain, cmdGo);
    txtMain->setFocus();
}

void frmMain::setupCellBank()
{
    for (const BankPile &pile : BankPiles) {
        for (int index = pile.first; index <= pile.last; ++index) {
            // Each cell is painted once, here; questions then reuse the pixmap held by its label.
            imgTenzi[index] = newPicture(centralWidget(), fromTwips(pile.x, pile.y, 960, 1440),
                                         QStringLiteral("imgTenzi%1").arg(index));
            imgTenzi[index]->setPixmap(QPixmap::fromImage(
                Braille::cellPicture(Kana::BankCells[index], Braille::CellSize::Quiz)));
        }
    }
}

void frmMain::setupMenus()
{
    QMenu *mnuGakushuu = menuBar()->addMenu(QStringLiteral("学習(&G)"));
    for (int index = FirstStudyMode; index <= LastStudyMode; ++index) {
        const StudyMode &mode = studyMode(index);
        QAction *item = mnuGakushuu->addAction(mode.caption.toString());
        item->setShortcut(QKeySequence(mode.shortcut));
        // The index is captured by value, because the loop variable is gone by the time the item
        // is chosen.
        connect(item, &QAction::triggered, this, [this, index] { mnuGakushuuMode_Click(index); });
        mnuGakushuuMode[index] = item;
    }
    mnuGakushuu->addSeparator();
    mnuGakushuuEnd = mnuGakushuu->addAction(QStringLiteral("終了(&X)"));
    connect(mnuGakushuuEnd, &QAction::triggered, this, &frmMain::mnuGakushuuEnd_Click);

    // No ampersand: this menu has no access key.
    QMenu *mnuKoukaon = menuBar()->addMenu(QStringLiteral("効果音(K)"));
    mnuKoukaonOn = mnuKoukaon->addAction(QStringLiteral("ON(&Y)"));
    mnuKoukaonOn->setCheckable(true);
    mnuKoukaonOff = mnuKoukaon->addAction(QStringLiteral("OFF(&N)"));
    mnuKoukaonOff->setCheckable(true);
    mnuKoukaonOff->setChecked(true);
    connect(mnuKoukaonOn, &QAction::triggered, this, &frmMain::mnuKoukaonOn_Click);
    connect(mnuKoukaonOff, &QAction::triggered, this, &frmMain::mnuKoukaonOff_Click);

    QMenu *mnuHelp = menuBar()->addMenu(QStringLiteral("ヘルプ(&H)"));
    mnuHelpTenzihyou1 = mnuHelp->addAction(QStringLiteral("点字表（あ行～わ行）(&T)"));
    mnuHelpTenzihyou2 = mnuHelp->addAction(QStringLiteral("点字表（濁音～半濁音）(&D)"));
    mnuHelpTenzihyou3 = mnuHelp->addAction(QStringLiteral("点字表（拗音～拗半濁音）(&Y)"));
    mnuHelp->addSeparator();
    mnuHelpAbout = mnuHelp->addAction(QStringLiteral("バージョン情報(&A)"));
    connect(mnuHelpTenzihyou1, &QAction::triggered, this, &frmMain::mnuHelpTenzihyou1_Click);
    connect(mnuHelpTenzihyou2, &QAction::triggered, this, &frmMain::mnuHelpTenzihyou2_Click);
    connect(mnuHelpTenzihyou3, &QAction::triggered, this, &frmMain::mnuHelpTenzihyou3_Click);
    connect(mnuHelpAbout, &QAction::triggered, this, &frmMain::mnuHelpAbout_Click);
}

bool frmMain::Form_Load()
{
    // On false nothing below has run: the random source is unseeded and Yomi is unfilled.
    if (m_platform.instance->anotherInstanceRunning())
        return false;
    m_platform.random->seedFromClock();
    // Filled from 1, so that a question number indexes its reading directly.
    for (int n = 1; n <= Kana::Count; ++n)
        Yomi[n] = Kana::reading(n).toString();
    InputOK = 0;
    lblPiece[1]->setCaption(ChooseModeText);
    return true;
}

void frmMain::mnuGakushuuEnd_Click()
{
    close();
}

void frmMain::mnuGakushuuMode_Click(int Index)
{
    // Only the menu's own items come here; anything else would leave the span
    // empty and the draw could never finish.
    if (Index < FirstStudyMode || Index > LastStudyMode)
        return;

    // A mode may also be chosen in the middle of a drill; the questions and the score then start
    // afresh.
    const StudyMode &mode = studyMode(Index);
    ModeName = mode.caption.toString();
    ModeSize = mode.size;
    ModeFirst = mode.first;

    // Only a repeat of the number just drawn is refused.
    qint16 previous = -1;
    // The slot moves on only when a number is accepted. Draws of 12, 12, 30 store 12 and 30, while
    // 12, 30, 12 are all kept. The span needs at least two numbers, or the second slot could never
    // be filled.
    DrawSlot = 1;
    while (DrawSlot <= 10) {
        const float r = m_platform.random->next();
        // With a first number of 47 and a size of 25, r = 0.5 gives 47 + floor(12.5) = 59. As long
        // as r is at least 0 and below 1, the result stays within 47 to 71.
        DrawNum = qint16(ModeFirst + std::floor(double(r) * double(ModeSize)));
        if (DrawNum != previous) {
            Mondai[DrawSlot] = QString::number(DrawNum);
            previous = DrawNum;
            ++DrawSlot;
        }
    }

    lblMode->setCaption(ModeName);
    lblPiece[0]->setCaption(QString());
    lblPiece[1]->setCaption(TypeReadingText);
    SeikaiSuu = 0;
    lblTensuu->setCaption(QString());
    lblSeiseki->setCaption(QStringLiteral("正解数 %1/0").arg(SeikaiSuu));
    InputOK = 1;
    MondaiNo = 1;
    txtMain->setFocus();

    // cmdGo_Click makes the same choice for later questions by comparing ModeFirst with
    // Kana::LastPlain, so the two tests must agree for every mode.
    if (Index > LastOneCellMode) {
        imgPiece[0]->hide();
        imgPiece[1]->show();
        imgPiece[2]->show();
        Brtn();
    } else {
        imgPiece[0]->show();
        imgPiece[1]->hide();
        imgPiece[2]->hide();
        Artn();
    }
}

void frmMain::Artn()
{
    if (MondaiNo > 10) {
        endDrill();
        return;
    }
    // The bank keeps plain kana n at index n - 1: question 24 shows imgTenzi[23].
    const int k = Mondai[MondaiNo].toInt() - 1;
    // QPixmap shares its data, so no pixels are copied here.
    imgPiece[0]->setPixmap(imgTenzi[k]->pixmap());
    lblnum->setText(questionCounter(MondaiNo));
}

void frmMain::Brtn()
{
    if (MondaiNo > 10) {
        endDrill();
        return;
    }
    const int n = Mondai[MondaiNo].toInt();
    // The prefix cell goes in the left picture and the base cell in the right one. A number that
    // is not a two-cell kana would leave the previous question's pictures standing.
    if (Kana::isTwoCell(n)) {
        const Kana::TwoCells cells = Kana::twoCells(n);
        imgPiece[1]->setPixmap(imgTenzi[cells.prefix]->pixmap());
        imgPiece[2]->setPixmap(imgTenzi[cells.base]->pixmap());
    }
    lblnum->setText(questionCounter(MondaiNo));
}

void frmMain::endDrill()
{
    // Ten points for each right answer: 7 of 10 gives 70点.
    lblTensuu->setCaption(QStringLiteral("%1点").arg(SeikaiSuu * 10));
    // MondaiNo is now 11, past the last drawn question, so answers must stay shut off until a mode
    // resets it to 1.
    InputOK = 0;
    lblPiece[1]->setCaption(ChooseModeText);
}

void frmMain::cmdGo_Click()
{
    // With no question open the press is ignored, and whatever was typed stays in the box.
    if (InputOK != 1)
        return;

    const QString answer = txtMain->text();
    const int n = Mondai[MondaiNo].toInt();
    // Exact code units: katakana, half-width forms and stray spaces are wrong.
    if (answer == Yomi[n]) {
        ++SeikaiSuu;
        lblPiece[0]->setCaption(QStringLiteral("正解でした。"));
        if (mnuKoukaonOn->isChecked())
            m_platform.sound->play(MyPath() + QStringLiteral("seikai.wav"));
    } else {
        lblPiece[0]->setCaption(QStringLiteral("正解は「%1」でした。").arg(Yomi[n]));
        if (mnuKoukaonOn->isChecked())
            m_platform.sound->play(MyPath() + QStringLiteral("huseikai.wav"));
    }
    // MondaiNo still counts the question just answered: two right after the third gives 2/3. It
    // must therefore be raised only after this caption is set.
    lblSeiseki->setCaption(QStringLiteral("正解数 %1/%2").arg(SeikaiSuu).arg(MondaiNo));
    txtMain->clear();
    ++MondaiNo;

    if (ModeFirst > Kana::LastPlain)
        Brtn();
    else
        Artn();
}

QString frmMain::MyPath() const
{
    QString folder = m_platform.folder->path();
    // A root folder already ends in a slash and must not get a second one.
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

void frmMain::mnuKoukaonOn_Click()
{
    // Choosing a checkable item has already flipped its mark, so picking ON twice would clear it.
    // Setting both items keeps exactly one of them checked.
    mnuKoukaonOn->setChecked(true);
    mnuKoukaonOff->setChecked(false);
}

void frmMain::mnuKoukaonOff_Click()
{
    mnuKoukaonOn->setChecked(false);
    mnuKoukaonOff->setChecked(true);
}

void frmMain::mnuHelpTenzihyou1_Click()
{
    showChart(m_hyou1);
}

void frmMain::mnuHelpTenzihyou2_Click()
{
    showChart(m_hyou2);
}

void frmMain::mnuHelpTenzihyou3_Click()
{
    showChart(m_hyou3);
}

void frmMain::mnuHelpAbout_Click()
{
    // exec() returns only after the box has closed, so it can live on the stack.
    frmAbout about(this);
    about.exec();
}

void frmMain::keyPressEvent(QKeyEvent *event)
{
    // The main window's default button: Enter that the answer box passes on
    // presses cmdGo. With the focus on cmdGo the button takes Enter itself.
    const bool enter = (event->key() == Qt::Key_Return && event->modifiers() == Qt::NoModifier)
        || (event->key() == Qt::Key_Enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier);
    // Keypad Enter carries KeypadModifier, which is why that flag is masked out above. Either key
    // with Shift, Ctrl or Alt goes on to the base class.
    if (enter) {
        // While the input method holds unconfirmed text, Enter belongs to the composition: it is
        // used up here without marking a half-typed answer.
        if (!m_composing)
            cmdGo->click();
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtMain) {
        if (event->type() == QEvent::InputMethod) {
            // Confirming or cancelling the composition sends an empty preedit string, which clears
            // the flag. The event is only observed and still reaches the box.
            m_composing = !static_cast<QInputMethodEvent *>(event)->preeditString().isEmpty();
        } else if (event->type() == QEvent::KeyPress && typesWithAlt(static_cast<QKeyEvent *>(event))) {
            // Alt with a letter is a menu key, never text: one that opens no
            // menu must not slip its letter into the answer. Alt with an
            // editing key still edits, and AltGr is no Alt.
            return true;
        } else if (event->type() == QEvent::ShortcutOverride) {
            // The line edit claims Ctrl+A, Ctrl+K and others as editing keys;
            // the study modes' shortcuts must still reach the menu.
            const auto *key = static_cast<QKeyEvent *>(event);
            for (int index = FirstStudyMode; index <= LastStudyMode; ++index) {
                if (key->keyCombination() == studyMode(index).shortcut) {
                    // An accepted override would come back as an ordinary key press for the box.
                    // Ignoring it and stopping it here keeps the box from claiming the keys, so
                    // the menu shortcut fires.
                    event->ignore();
                    return true;
                }
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
