#pragma once

#include "chartwindow.h"

// The voiced kana が to ぼ and, under them, the semi-voiced ぱ to ぽ, each as
// its prefix cell and base cell.
class frmHyou2 : public ChartWindow
{
    Q_OBJECT
public:
    frmHyou2();
};
