#pragma once

#include <QWidget>

class frmHyou2 : public QWidget
{
    Q_OBJECT
public:
    frmHyou2();
};
