// Column balancing as the mount response sees it, until balancing decides for itself: every
// object is placed, and no balance is made before or after a mount.
#include "goxAutoPlaceHandler2.h"

bool goxAutoPlaceHandler2::checkForColumnBalancing()
{
    return true;
}

bool goxAutoPlaceHandler2::postMountBalance()
{
    return true;
}

void goxAutoPlaceHandler2::preMountBalanceFailed() {}
