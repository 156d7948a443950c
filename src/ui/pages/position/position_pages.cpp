/*
 * Defines the constructors of the three position pages and the static pivot row refresh as bodies
 * that just pass their own qualified name to NotBuilt.
 */
#include "ui/pages/position/position_pages.h"

#include "ui/not_built.h"

namespace KuvoLab {

BottomMenuPositionInfo::BottomMenuPositionInfo() { NotBuilt("BottomMenuPositionInfo::BottomMenuPositionInfo"); }
void BottomMenuPositionInfo::RefreshMainBomUIPos() { NotBuilt("BottomMenuPositionInfo::RefreshMainBomUIPos"); }
BMPositionLockInfo::BMPositionLockInfo() { NotBuilt("BMPositionLockInfo::BMPositionLockInfo"); }
BMPosAlignInfo::BMPosAlignInfo() { NotBuilt("BMPosAlignInfo::BMPosAlignInfo"); }

}  // namespace KuvoLab
