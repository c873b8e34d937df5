#include "frmHyou1.h"

namespace {

// や and わ have no kana in the い and え columns.
constexpr ChartWindow::Line Lines[] = {
    {1, 5, 1, 240, 960},    // あ
    {6, 5, 1, 240, 2160},   // か
    {11, 5, 1, 240, 3360},  // さ
    {16, 5, 1, 240, 4560},  // た
    {21, 5, 1, 240, 5760},  // な
    {26, 5, 1, 3600, 960},  // は
    {31, 5, 1, 3600, 2160}, // ま
    {36, 3, 2, 3600, 3360}, // や
    {39, 5, 1, 3600, 4560}, // ら
    {44, 3, 2, 3600, 5760}, // わ
};

constexpr ChartWindow::Layout Chart{
    u"点字表（あ行～わ行）",
    QRect(6330, 2745, 6495, 6105),
    600,
    Lines,
    {},
};

} // namespace

frmHyou1::frmHyou1()
    : ChartWindow(Chart)
{
    setObjectName(QStringLiteral("frmHyou1"));
}
