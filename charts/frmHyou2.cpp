/*
 * Lays out questions 47 to 71 as five lines of five, 1320 twips from column to column, and hands
 * that table to ChartWindow, whose constructor builds the labels and pictures.
 */
#include "frmHyou2.h"

namespace {

constexpr ChartWindow::Line Lines[] = {
    {47, 5, 1, 480, 1320}, // が
    {52, 5, 1, 480, 2520}, // ざ
    {57, 5, 1, 480, 3720}, // だ
    {62, 5, 1, 480, 4920}, // ば
    {67, 5, 1, 480, 6480}, // ぱ, under its own heading
};

constexpr ChartWindow::Heading Headings[] = {
    {u"濁音", 120, 120},
    {u"半濁音", 120, 5280},
};

constexpr ChartWindow::Layout Chart{
    u"点字表（濁音～半濁音）",
    QRect(6330, 2370, 6585, 6870),
    1320,
    Lines,
    Headings,
};

} // namespace

frmHyou2::frmHyou2()
    : ChartWindow(Chart)
{
    setObjectName(QStringLiteral("frmHyou2"));
}
