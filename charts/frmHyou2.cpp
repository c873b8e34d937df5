#include "frmHyou2.h"

frmHyou2::frmHyou2()
{
    setAttribute(Qt::WA_DeleteOnClose);
}
