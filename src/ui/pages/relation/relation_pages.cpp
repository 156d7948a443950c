/*
 * Gives each of the five relation pages a constructor that only passes its own name to `NotBuilt`,
 * so constructing one registers no listeners here and builds no rows.
 */
#include "ui/pages/relation/relation_pages.h"

#include "ui/not_built.h"

namespace KuvoLab {

BottomMenuRelationInfo::BottomMenuRelationInfo() { NotBuilt("BottomMenuRelationInfo::BottomMenuRelationInfo"); }
BMRelationAdsorbInfo::BMRelationAdsorbInfo() { NotBuilt("BMRelationAdsorbInfo::BMRelationAdsorbInfo"); }
BMRelationConstraintInfo::BMRelationConstraintInfo() { NotBuilt("BMRelationConstraintInfo::BMRelationConstraintInfo"); }
BMRelationAimInfo::BMRelationAimInfo() { NotBuilt("BMRelationAimInfo::BMRelationAimInfo"); }
BMRelationPathInfo::BMRelationPathInfo() { NotBuilt("BMRelationPathInfo::BMRelationPathInfo"); }

}  // namespace KuvoLab
