/*
 * Fits a panel to the screen's safe area and loads avatars by a path below the streaming assets.
 */
#include "posing/capture/capture_screen.h"

#include "import/service/model_import_com.h"
#include "platform/canvas/rect_transform.h"
#include "platform/device/folders.h"
#include "platform/device/screen.h"
#include "platform/rendering/renderer.h"

namespace KuvoLab {

void SafeAreaChecker::Update() {
    const Screen& screen = Screen::Get();
    if (screen.SafeArea() == safeArea) return;
    safeArea = screen.SafeArea();
    RectTransform& panel = *GetComponent<RectTransform>();
    // Anchors are fractions of the screen: a safe area that starts at y = 120 on a screen 2400
    // high gives 0.05.
    panel.SetAnchors(safeArea.Min() / ToVec2(screen.size), safeArea.Max() / ToVec2(screen.size));
    // With no offset and no extra size, the panel's edges lie exactly on its anchors.
    panel.SetAnchoredPosition({});
    panel.SetSizeDelta({});
}

void VrmLoader::LoadVrm(std::function<void(Ref<SceneObject>)> loaded) {
    const Ref<SceneObject> avatar = ModelImportCom::LoadVrmAvatar(StreamingAssetsFolder() / vrmPath);
    // `loaded` is not called when there is no avatar.
    if (!avatar) return;
    for (const Ref<Renderer>& renderer : avatar->GetComponentsInChildren<Renderer>(Inactive::Include)) {
        renderer->SetEnabled(true);
    }
    if (loaded) loaded(avatar);
}

}  // namespace KuvoLab
