#include "frmHyou3.h"

namespace {

constexpr ChartWindow::Line Lines[] = {
    {72, 3, 1, 480, 1320},   // きゃ
    {75, 3, 1, 480, 2520},   // しゃ
    {78, 3, 1, 480, 3720},   // ちゃ
    {81, 3, 1, 480, 4920},   // にゃ
    {84, 3, 1, 480, 6120},   // ひゃ
    {87, 3, 1, 480, 7320},   // みゃ
    {90, 3, 1, 480, 8520},   // りゃ
    {93, 3, 1, 4680, 1320},  // ぎゃ
    {96, 3, 1, 4680, 2520},  // じゃ
    {99, 3, 1, 4680, 3720},  // ぢゃ
    {102, 3, 1, 4680, 4920}, // びゃ
    {105, 3, 1, 4680, 7320}, // ぴゃ, a line lower, under its heading
};

constexpr ChartWindow::Heading Headings[] = {
    {u"拗音", 120, 120},
    {u"拗濁音", 4320, 120},
    {u"拗半濁音", 4320, 6000},
};

constexpr ChartWindow::Layout Chart{
    u"点字表（拗音～拗半濁音）",
    QRect(6330, 1440, 8190, 8880),
    1320,
    Lines,
    Headings,
};

} // namespace

frmHyou3::frmHyou3()
    : ChartWindow(Chart)
{
    setObjectName(QStringLiteral("frmHyou3"));
}
