/*
 * Turns a one-based menu index into a drill, that is a caption, a shortcut and a run of question
 * numbers, from a table fixed at compile time.
 */
#pragma once

#include <QKeyCombination>
#include <QStringView>

#include <array>

// The nineteen study modes, in menu order. A mode drills the question
// numbers first .. first + size - 1.
struct StudyMode {
    QStringView caption;
    QKeyCombination shortcut;
    qint16 size;
    qint16 first;
};

inline constexpr std::array<StudyMode, 19> StudyModes{{
    {u"あ行", Qt::CTRL | Qt::Key_A, 5, 1},
    {u"か行", Qt::CTRL | Qt::Key_K, 5, 6},
    {u"さ行", Qt::CTRL | Qt::Key_S, 5, 11},
    {u"た行", Qt::CTRL | Qt::Key_T, 5, 16},
    {u"な行", Qt::CTRL | Qt::Key_N, 5, 21},
    {u"は行", Qt::CTRL | Qt::Key_H, 5, 26},
    {u"ま行", Qt::CTRL | Qt::Key_M, 5, 31},
    {u"や行", Qt::CTRL | Qt::Key_Y, 3, 36},
    {u"ら行", Qt::CTRL | Qt::Key_R, 5, 39},
    {u"わ行", Qt::CTRL | Qt::Key_W, 3, 44},
    {u"あ行～な行", QKeyCombination(Qt::Key_F1), 25, 1},
    {u"は行～わ行", QKeyCombination(Qt::Key_F2), 21, 26},
    {u"あ行～わ行", QKeyCombination(Qt::Key_F3), 46, 1},
    {u"濁音", QKeyCombination(Qt::Key_F4), 20, 47},
    {u"半濁音", QKeyCombination(Qt::Key_F5), 5, 67},
    {u"拗音", QKeyCombination(Qt::Key_F6), 21, 72},
    {u"拗濁音", QKeyCombination(Qt::Key_F7), 12, 93},
    {u"拗半濁音", QKeyCombination(Qt::Key_F8), 3, 105},
    {u"濁音～拗半濁音", QKeyCombination(Qt::Key_F9), 61, 47},
}};

// Menu items count from 1.
inline constexpr int FirstStudyMode = 1;
inline constexpr int LastStudyMode = int(StudyModes.size());
// Mode 13 ends at question 1 + 46 - 1 = 46 and mode 14 starts at 47, so the modes up to this one
// hold just questions 1 to 46.
inline constexpr int LastOneCellMode = 13;

constexpr const StudyMode &studyMode(int index)
{
    // The index is not range-checked here: it has to lie within FirstStudyMode to LastStudyMode.
    // Index 1 reads element 0, index 19 element 18.
    return StudyModes[index - FirstStudyMode];
}
