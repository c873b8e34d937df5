#pragma once

#include "braille.h"

#include <QStringView>

#include <array>

// The 107 readings the program teaches, their question numbers, and the
// braille cells that show them. Every window takes its cells from here.
namespace Kana {

using Braille::dots;
using Braille::DotSet;

inline constexpr int Count = 107;
inline constexpr int LastPlain = 46; // 47 and up are two-cell kana

// Question number n reads Readings[n - 1].
inline constexpr std::array<QStringView, Count> Readings{
    u"あ", u"い", u"う", u"え", u"お",
    u"か", u"き", u"く", u"け", u"こ",
    u"さ", u"し", u"す", u"せ", u"そ",
    u"た", u"ち", u"つ", u"て", u"と",
    u"な", u"に", u"ぬ", u"ね", u"の",
    u"は", u"ひ", u"ふ", u"へ", u"ほ",
    u"ま", u"み", u"む", u"め", u"も",
    u"や", u"ゆ", u"よ",
    u"ら", u"り", u"る", u"れ", u"ろ",
    u"わ", u"を", u"ん",
    u"が", u"ぎ", u"ぐ", u"げ", u"ご",
    u"ざ", u"じ", u"ず", u"ぜ", u"ぞ",
    u"だ", u"ぢ", u"づ", u"で", u"ど",
    u"ば", u"び", u"ぶ", u"べ", u"ぼ",
    u"ぱ", u"ぴ", u"ぷ", u"ぺ", u"ぽ",
    u"きゃ", u"きゅ", u"きょ", u"しゃ", u"しゅ", u"しょ", u"ちゃ", u"ちゅ", u"ちょ",
    u"にゃ", u"にゅ", u"にょ", u"ひゃ", u"ひゅ", u"ひょ", u"みゃ", u"みゅ", u"みょ",
    u"りゃ", u"りゅ", u"りょ",
    u"ぎゃ", u"ぎゅ", u"ぎょ", u"じゃ", u"じゅ", u"じょ", u"ぢゃ", u"ぢゅ", u"ぢょ",
    u"びゃ", u"びゅ", u"びょ",
    u"ぴゃ", u"ぴゅ", u"ぴょ",
};

constexpr QStringView reading(int questionNumber)
{
    return Readings[questionNumber - 1];
}

// The cell bank: element n - 1 holds plain kana n, then the five prefix cells.
inline constexpr int BankSize = 51;

inline constexpr std::array<DotSet, BankSize> BankCells{
    // あ い う え お
    dots(1), dots(1, 2), dots(1, 4), dots(1, 2, 4), dots(2, 4),
    // か き く け こ
    dots(1, 6), dots(1, 2, 6), dots(1, 4, 6), dots(1, 2, 4, 6), dots(2, 4, 6),
    // さ し す せ そ
    dots(1, 5, 6), dots(1, 2, 5, 6), dots(1, 4, 5, 6), dots(1, 2, 4, 5, 6), dots(2, 4, 5, 6),
    // た ち つ て と
    dots(1, 3, 5), dots(1, 2, 3, 5), dots(1, 3, 4, 5), dots(1, 2, 3, 4, 5), dots(2, 3, 4, 5),
    // な に ぬ ね の
    dots(1, 3), dots(1, 2, 3), dots(1, 3, 4), dots(1, 2, 3, 4), dots(2, 3, 4),
    // は ひ ふ へ ほ
    dots(1, 3, 6), dots(1, 2, 3, 6), dots(1, 3, 4, 6), dots(1, 2, 3, 4, 6), dots(2, 3, 4, 6),
    // ま み む め も
    dots(1, 3, 5, 6), dots(1, 2, 3, 5, 6), dots(1, 3, 4, 5, 6), dots(1, 2, 3, 4, 5, 6), dots(2, 3, 4, 5, 6),
    // や ゆ よ
    dots(3, 4), dots(3, 4, 6), dots(3, 4, 5),
    // ら り る れ ろ
    dots(1, 5), dots(1, 2, 5), dots(1, 4, 5), dots(1, 2, 4, 5), dots(2, 4, 5),
    // わ を ん
    dots(3), dots(3, 5), dots(3, 5, 6),
    // prefixes: voiced, semi-voiced, contracted, voiced contracted, semi-voiced contracted
    dots(5), dots(6), dots(4), dots(4, 5), dots(4, 6),
};

// A two-cell kana is a prefix cell followed by a base cell, both bank elements.
struct TwoCells {
    int prefix;
    int base;
};

inline constexpr int FirstTwoCell = LastPlain + 1;

// Question numbers 47 to 107, in order.
inline constexpr std::array<TwoCells, Count - LastPlain> TwoCellMap{{
    // が ぎ ぐ げ ご
    {46, 5}, {46, 6}, {46, 7}, {46, 8}, {46, 9},
    // ざ じ ず ぜ ぞ
    {46, 10}, {46, 11}, {46, 12}, {46, 13}, {46, 14},
    // だ ぢ づ で ど
    {46, 15}, {46, 16}, {46, 17}, {46, 18}, {46, 19},
    // ば び ぶ べ ぼ
    {46, 25}, {46, 26}, {46, 27}, {46, 28}, {46, 29},
    // ぱ ぴ ぷ ぺ ぽ
    {47, 25}, {47, 26}, {47, 27}, {47, 28}, {47, 29},
    // きゃ きゅ きょ, しゃ しゅ しょ, ちゃ ちゅ ちょ
    {48, 5}, {48, 7}, {48, 9}, {48, 10}, {48, 12}, {48, 14}, {48, 15}, {48, 17}, {48, 19},
    // にゃ にゅ にょ, ひゃ ひゅ ひょ, みゃ みゅ みょ
    {48, 20}, {48, 22}, {48, 24}, {48, 25}, {48, 27}, {48, 29}, {48, 30}, {48, 32}, {48, 34},
    // りゃ りゅ りょ
    {48, 38}, {48, 40}, {48, 42},
    // ぎゃ ぎゅ ぎょ, じゃ じゅ じょ, ぢゃ ぢゅ ぢょ, びゃ びゅ びょ
    {49, 5}, {49, 7}, {49, 9}, {49, 10}, {49, 12}, {49, 14}, {49, 15}, {49, 17}, {49, 19},
    {49, 25}, {49, 27}, {49, 29},
    // ぴゃ ぴゅ ぴょ
    {50, 25}, {50, 27}, {50, 29},
}};

constexpr bool isTwoCell(int questionNumber)
{
    return questionNumber >= FirstTwoCell && questionNumber <= Count;
}

constexpr TwoCells twoCells(int questionNumber)
{
    return TwoCellMap[questionNumber - FirstTwoCell];
}

// The dot sets a question number shows, left to right: one for a plain kana,
// prefix then base for a two-cell kana.
struct Cells {
    int count;
    std::array<DotSet, 2> dots;
};

constexpr Cells cells(int questionNumber)
{
    if (!isTwoCell(questionNumber))
        return {1, {BankCells[questionNumber - 1], 0}};
    const TwoCells pair = twoCells(questionNumber);
    return {2, {BankCells[pair.prefix], BankCells[pair.base]}};
}

} // namespace Kana
