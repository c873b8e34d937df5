#include "frmHyou3.h"

frmHyou3::frmHyou3()
{
    setAttribute(Qt::WA_DeleteOnClose);
}
