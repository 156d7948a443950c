/*
 * Each constructor here passes its own qualified name to NotBuilt and does nothing else, so a page
 * built through these definitions adds no event listeners.
 */
#include "ui/pages/assist/assist_pages.h"

#include "ui/not_built.h"

namespace KuvoLab {

BottomMenuAssistInfo::BottomMenuAssistInfo() { NotBuilt("BottomMenuAssistInfo::BottomMenuAssistInfo"); }
BMPathInfo::BMPathInfo() { NotBuilt("BMPathInfo::BMPathInfo"); }
BMAssistWindInfo::BMAssistWindInfo() { NotBuilt("BMAssistWindInfo::BMAssistWindInfo"); }
BMAssistEventInfo::BMAssistEventInfo() { NotBuilt("BMAssistEventInfo::BMAssistEventInfo"); }
BMPrePosingInfo::BMPrePosingInfo() { NotBuilt("BMPrePosingInfo::BMPrePosingInfo"); }

}  // namespace KuvoLab
