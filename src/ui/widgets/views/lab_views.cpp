/*
 * Each view method here passes its own qualified name to NotBuilt; SetShowType leaves its ObjType
 * argument unnamed and unused.
 */
#include "ui/widgets/views/lab_views.h"

#include "ui/not_built.h"

namespace KuvoLab {

void MiniView::Init() { NotBuilt("MiniView::Init"); }
void StatisticsView::Init() { NotBuilt("StatisticsView::Init"); }
void DebugView::Init() { NotBuilt("DebugView::Init"); }
void DebugView::SetShowType(ObjType) { NotBuilt("DebugView::SetShowType"); }

}  // namespace KuvoLab
