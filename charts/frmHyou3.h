#pragma once

#include "chartwindow.h"

// The contracted kana on the left; the voiced contracted and, lower down,
// the semi-voiced contracted kana on the right.
class frmHyou3 : public ChartWindow
{
    Q_OBJECT
public:
    frmHyou3();
};
