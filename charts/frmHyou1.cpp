#include "frmHyou1.h"

frmHyou1::frmHyou1()
{
    setAttribute(Qt::WA_DeleteOnClose);
}
