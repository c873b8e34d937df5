#pragma once

#include <QWidget>

class frmHyou3 : public QWidget
{
    Q_OBJECT
public:
    frmHyou3();
};
