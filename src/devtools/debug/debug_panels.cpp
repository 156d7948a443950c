/*
 * Hands the developer panels the host simulator as a reference that needs no null check, and the
 * point from which a button's drop-down list hangs.
 */
#include "devtools/debug/debug_panels.h"

#include "common/utils/ui_metrics.h"
#include "devtools/host/kuvo3_test_com.h"
#include "platform/canvas/button.h"
#include "platform/canvas/rect_transform.h"

namespace KuvoLab::DebugPanels {

Kuvo3TestCom& Simulator() {
    const Ref<Kuvo3TestCom> simulator = Kuvo3TestCom::Get();
    if (!simulator) throw Error("The test panels work only with the host simulator");
    return *simulator;
}

// `button` must sit on an object with a RectTransform.
Vec3 BelowOf(const Button& button) {
    return KuvoUtils::GetRectWordPos(*button.GetObject().GetComponent<RectTransform>());
}

}  // namespace KuvoLab::DebugPanels
