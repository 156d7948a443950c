/*
 * Defines the bar's Init, which passes its name to NotBuilt.
 */
#include "ui/coordinator/ar_right_bar.h"

#include "ui/not_built.h"

namespace KuvoLab {

void ArRightBar::Init() { NotBuilt("ArRightBar::Init"); }

}  // namespace KuvoLab
