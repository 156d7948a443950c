/*
 * Hands the orientation step's own name to NotBuilt, nothing more.
 */
#include "devtools/host/kuvo3_test_com.h"
#include "ui/not_built.h"

namespace KuvoLab {

void Kuvo3TestCom::AfterWaitForOrientation() { NotBuilt("Kuvo3TestCom::AfterWaitForOrientation"); }

}  // namespace KuvoLab
