#pragma once

#include "braille.h"
#include "fakeplatform.h"
#include "frmMain.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QStringList>
#include <QTest>

#include <array>

// What a learner's reference gives, written out here rather than taken from
// the program, so that a slip in the program's own tables shows up.
namespace Reference {

// Question numbers 1 to 107, in order.
inline const QStringList &readings()
{
    static const QStringList list = QStringLiteral(
        "あ い う え お か き く け こ さ し す せ そ た ち つ て と な に ぬ ね の "
        "は ひ ふ へ ほ ま み む め も や ゆ よ ら り る れ ろ わ を ん "
        "が ぎ ぐ げ ご ざ じ ず ぜ ぞ だ ぢ づ で ど ば び ぶ べ ぼ ぱ ぴ ぷ ぺ ぽ "
        "きゃ きゅ きょ しゃ しゅ しょ ちゃ ちゅ ちょ にゃ にゅ にょ ひゃ ひゅ ひょ "
        "みゃ みゅ みょ りゃ りゅ りょ "
        "ぎゃ ぎゅ ぎょ じゃ じゅ じょ ぢゃ ぢゅ ぢょ びゃ びゅ びょ ぴゃ ぴゅ ぴょ")
        .split(u' ');
    return list;
}

inline QString reading(int questionNumber)
{
    return readings().at(questionNumber - 1);
}

// 0 when the text is no reading at all.
inline int numberOf(const QString &text)
{
    return int(readings().indexOf(text)) + 1;
}

struct Mode {
    QString caption;
    QKeyCombination shortcut;
    int size;
    int first;
    bool twoCells;
};

inline const std::array<Mode, 19> &modes()
{
    static const std::array<Mode, 19> table{{
        {QStringLiteral("あ行"), Qt::CTRL | Qt::Key_A, 5, 1, false},
        {QStringLiteral("か行"), Qt::CTRL | Qt::Key_K, 5, 6, false},
        {QStringLiteral("さ行"), Qt::CTRL | Qt::Key_S, 5, 11, false},
        {QStringLiteral("た行"), Qt::CTRL | Qt::Key_T, 5, 16, false},
        {QStringLiteral("な行"), Qt::CTRL | Qt::Key_N, 5, 21, false},
        {QStringLiteral("は行"), Qt::CTRL | Qt::Key_H, 5, 26, false},
        {QStringLiteral("ま行"), Qt::CTRL | Qt::Key_M, 5, 31, false},
        {QStringLiteral("や行"), Qt::CTRL | Qt::Key_Y, 3, 36, false},
        {QStringLiteral("ら行"), Qt::CTRL | Qt::Key_R, 5, 39, false},
        {QStringLiteral("わ行"), Qt::CTRL | Qt::Key_W, 3, 44, false},
        {QStringLiteral("あ行～な行"), QKeyCombination(Qt::Key_F1), 25, 1, false},
        {QStringLiteral("は行～わ行"), QKeyCombination(Qt::Key_F2), 21, 26, false},
        {QStringLiteral("あ行～わ行"), QKeyCombination(Qt::Key_F3), 46, 1, false},
        {QStringLiteral("濁音"), QKeyCombination(Qt::Key_F4), 20, 47, true},
        {QStringLiteral("半濁音"), QKeyCombination(Qt::Key_F5), 5, 67, true},
        {QStringLiteral("拗音"), QKeyCombination(Qt::Key_F6), 21, 72, true},
        {QStringLiteral("拗濁音"), QKeyCombination(Qt::Key_F7), 12, 93, true},
        {QStringLiteral("拗半濁音"), QKeyCombination(Qt::Key_F8), 3, 105, true},
        {QStringLiteral("濁音～拗半濁音"), QKeyCombination(Qt::Key_F9), 61, 47, true},
    }};
    return table;
}

// Menu items count from 1.
inline const Mode &mode(int index)
{
    return modes().at(index - 1);
}

// The generator value that makes a mode draw the given question number.
inline float valueDrawing(int modeIndex, int questionNumber)
{
    const Mode &m = mode(modeIndex);
    return float((questionNumber - m.first + 0.5) / m.size);
}

inline Braille::DotSet cell(std::initializer_list<int> raised)
{
    Braille::DotSet set = 0;
    for (int dot : raised)
        set |= Braille::DotSet(1u << (dot - 1));
    return set;
}

// Standard kana braille: bank element n - 1 is plain kana n, then the five
// prefix cells.
inline Braille::DotSet bankCell(int index)
{
    static const std::array<Braille::DotSet, 5> vowels{
        cell({1}), cell({1, 2}), cell({1, 4}), cell({1, 2, 4}), cell({2, 4})};
    // The rows あ か さ た な は ま.
    static const std::array<Braille::DotSet, 7> rows{
        cell({}), cell({6}), cell({5, 6}), cell({3, 5}), cell({3}), cell({3, 6}), cell({3, 5, 6})};
    if (index < 35)
        return vowels[index % 5] | rows[index / 5];
    if (index >= 38 && index <= 42) // ら row
        return vowels[index - 38] | cell({5});
    switch (index) {
    case 35: return cell({3, 4});    // や
    case 36: return cell({3, 4, 6}); // ゆ
    case 37: return cell({3, 4, 5}); // よ
    case 43: return cell({3});       // わ
    case 44: return cell({3, 5});    // を
    case 45: return cell({3, 5, 6}); // ん
    case 46: return cell({5});
    case 47: return cell({6});
    case 48: return cell({4});
    case 49: return cell({4, 5});
    default: return cell({4, 6});
    }
}

} // namespace Reference

// One main window on a scripted desktop, driven as a user drives it.
class Quiz
{
public:
    FakePlatform fake;
    frmMain w{fake.platform()};

    template<typename T = QWidget>
    T *find(const QString &name) const
    {
        return w.findChild<T *>(name);
    }

    QLineEdit *txtMain() const { return find<QLineEdit>(QStringLiteral("txtMain")); }
    QPushButton *cmdGo() const { return find<QPushButton>(QStringLiteral("cmdGo")); }
    QLabel *label(const QString &name) const { return find<QLabel>(name); }
    QString text(const QString &name) const { return label(name)->text(); }

    QString verdict() const { return text(QStringLiteral("lblPiece0")); }
    QString instruction() const { return text(QStringLiteral("lblPiece1")); }
    QString tally() const { return text(QStringLiteral("lblSeiseki")); }
    QString counter() const { return text(QStringLiteral("lblnum")); }
    QString score() const { return text(QStringLiteral("lblTensuu")); }
    QString modeLabel() const { return text(QStringLiteral("lblMode")); }

    QImage picture(const QString &name) const
    {
        return label(name)->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // A menu of the menu bar by its caption.
    QMenu *menu(const QString &caption) const
    {
        for (QAction *item : w.menuBar()->actions()) {
            if (item->text() == caption)
                return item->menu();
        }
        return nullptr;
    }

    // A menu item by its caption, in whichever menu it stands.
    QAction *action(const QString &caption) const
    {
        for (QAction *top : w.menuBar()->actions()) {
            if (!top->menu())
                continue;
            for (QAction *item : top->menu()->actions()) {
                if (item->text() == caption)
                    return item;
            }
        }
        return nullptr;
    }

    void soundOn() const { action(QStringLiteral("ON(&Y)"))->trigger(); }
    void soundOff() const { action(QStringLiteral("OFF(&N)"))->trigger(); }

    // Scripts the generator so that the mode's draw meets these numbers in
    // this order.
    void script(int modeIndex, const QList<int> &numbers)
    {
        fake.randomValues.clear();
        for (int n : numbers)
            fake.randomValues.append(Reference::valueDrawing(modeIndex, n));
        fake.randomIndex = 0;
    }

    void chooseMode(int modeIndex) const { action(Reference::mode(modeIndex).caption)->trigger(); }

    void start(int modeIndex, const QList<int> &numbers)
    {
        script(modeIndex, numbers);
        chooseMode(modeIndex);
    }

    void answer(const QString &typed) const
    {
        txtMain()->setText(typed);
        cmdGo()->click();
    }

    // The reading a wrong answer reveals; empty when the verdict is no such
    // line.
    QString revealedReading() const
    {
        const QString line = verdict();
        const QString head = QStringLiteral("正解は「");
        const QString tail = QStringLiteral("」でした。");
        if (!line.startsWith(head) || !line.endsWith(tail))
            return {};
        return line.mid(head.size(), line.size() - head.size() - tail.size());
    }

    // Answers every question of the drill wrongly and returns the question
    // numbers, as the verdicts reveal them.
    QList<int> drawnNumbers() const
    {
        QList<int> numbers;
        for (int place = 1; place <= 10; ++place) {
            answer(QString());
            numbers.append(Reference::numberOf(revealedReading()));
        }
        return numbers;
    }
};

inline QImage quizCell(Braille::DotSet set)
{
    return Braille::cellPicture(set, Braille::CellSize::Quiz).convertToFormat(QImage::Format_RGB32);
}
