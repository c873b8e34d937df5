#pragma once

#include "chartwindow.h"

// The plain kana in the gojūon grid: あ to な down the left, は to わ down the
// right.
class frmHyou1 : public ChartWindow
{
    Q_OBJECT
public:
    frmHyou1();
};
