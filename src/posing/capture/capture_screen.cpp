#include "posing/capture/capture_screen.h"

#include "core/not_built.h"
#include "platform/canvas/rect_transform.h"
#include "platform/device/screen.h"

namespace KuvoLab {

void SafeAreaChecker::Update() {
    const Screen& screen = Screen::Get();
    if (screen.SafeArea() == safeArea) return;
    safeArea = screen.SafeArea();
    RectTransform& panel = *GetComponent<RectTransform>();
    panel.SetAnchors(safeArea.Min() / ToVec2(screen.size), safeArea.Max() / ToVec2(screen.size));
    panel.SetAnchoredPosition({});
    panel.SetSizeDelta({});
}

void VrmLoader::LoadVrm(std::function<void(Ref<SceneObject>)>) { NotBuilt("VrmLoader::LoadVrm"); }

}  // namespace KuvoLab
