#pragma once

#include <QWidget>

class frmHyou1 : public QWidget
{
    Q_OBJECT
public:
    frmHyou1();
};
