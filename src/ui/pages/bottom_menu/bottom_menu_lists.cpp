// The camera and light lists of row 1: a few fixed entries, then one toggle per camera or light of the scene. Each
// rebuild reads the scene afresh.

#include "core/events/event_manager.h"
#include "core/world/world.h"
#include "messages/Common.pb.h"
#include "scene/lights/archive_light.h"
#include "scene/lights/light_com.h"
#include "ui/editor_keys.h"
#include "ui/pages/bottom_menu/bottom_menu_info.h"
#include "ui/pages/camera_menu/camera_pages.h"
#include "ui/pages/light/light_pages.h"
#include "ui/pages/page_rows.h"
#include "ui/widgets/style/button_defines.h"
#include "viewport/cameras/camera_com.h"

namespace KuvoLab {

using PageRows::Button;

// Forgets the current camera before the list is built and sets it again from a node that has
// is3dfocus. With no such node it stays null, and the list appears without the camera's own
// categories.
void BottomMenuInfo::OpenCameraPanel() {
    const Ref<CameraCom> cameras = World::Com<CameraCom>();
    if (!cameras) throw Error("The camera list needs the camera service");
    BMCameraInfo::curCameraNode() = nullptr;

    std::vector<ButtonParams> row;
    for (const char* label : {"视图功能", "右键", "新建"}) {
        row.push_back(
            Button(label, ButtonType::SingleButton, ButtonState::UnSelected, BMCameraInfo::evtKey, std::string(label)));
    }
    for (const pb::CameraNode* node : cameras->GetCameraIds3()) {
        // Camera 0 is the free view, which the list never offers.
        if (node->cameraindex() == 0) continue;
        // The index travels as text, so the listener on this key gets a string from the fixed
        // entries and from the cameras alike: camera 3 shows 摄像机3 and sends "3".
        const std::string number = std::to_string(node->cameraindex());
        row.push_back(Button("摄像机" + number, ButtonType::GroupToggle,
                             node->is3dfocus() ? ButtonState::Selected : ButtonState::UnSelected, BMCameraInfo::evtKey,
                             number, &ButtonDefines::buttonViewSmallFont));
        // If several nodes had the focus, the last one in the list would become the current
        // camera.
        if (node->is3dfocus()) {
            BMCameraInfo::curCameraNode() = CameraCom::FindCamera(node->cameraindex());
            BMCameraInfo::UpdateCameraAnim(node->cameraindex());
        }
    }
    // The list goes out first; the selected camera's categories follow, since they belong to the
    // row after it.
    EventManager::Post(UIEvent::MAIN_UI_REFRESH_ROW_BOTTOM, 1, std::any(std::move(row)));
    if (BMCameraInfo::curCameraNode()) BMCameraInfo::ShowCameraOneUI();
}

// Builds the list from the light nodes and looks up each one's stored object for its current name.
// The fixed entries send text, while a light sends its object number under a key of its own.
void BottomMenuInfo::RefreshLightPanel() {
    const Ref<LightCom> lights = World::Com<LightCom>();
    if (!lights) throw Error("The light list needs the light service");
    constexpr ButtonType GroupToggle = ButtonType::GroupToggle;
    using enum ButtonState;
    const std::string_view light = BMLightInfo::evtKey;
    // 灯光模板 is shown but disabled. 环境 posts to the ambient light page and sends 环境光, which differs
    // from its label.
    std::vector<ButtonParams> row{
        Button("灯光模板", GroupToggle, Disable, light, std::string("灯光模板")),
        Button("新建", GroupToggle, UnSelected, light, std::string("新建"), &ButtonDefines::buttonViewSelectB),
        Button("右键", GroupToggle, UnSelected, light, std::string("右键"), &ButtonDefines::buttonViewSelectB),
        Button("环境", GroupToggle, UnSelected, BMAmbientLightInfo::evtKey, std::string("环境光"),
               &ButtonDefines::buttonViewSmallFont),
    };

    // Cleared first, so a light that has lost the focus does not remain the pages' light.
    BMLightInfo::lightNode() = nullptr;
    const std::vector<Ref<ArchiveLight>> archives = lights->GetLightIds();
    for (const pb::LightNode& node : lights->GetLightNodes()) {
        const auto found = std::ranges::find_if(
            archives, [&node](const Ref<ArchiveLight>& archive) { return archive->index == node.object(); });
        // A light's object takes the name of its kind when the kind changes, and the stored record keeps the old one.
        std::string label = found != archives.end() ? (*found)->GetObject().name : node.name();
        row.push_back(Button(std::move(label), GroupToggle, node.is3dfocus() ? Selected : UnSelected,
                             BMLightInfo::clickItemEvtKey, node.object(), &ButtonDefines::buttonViewSmallFont));
        // A focused light without a stored object is still drawn as selected, but lightNode stays
        // null and its categories are not opened.
        if (node.is3dfocus() && found != archives.end()) BMLightInfo::lightNode() = *found;
    }
    EventManager::Post(UIEvent::MAIN_UI_REFRESH_ROW_BOTTOM, 1, std::any(std::move(row)));
    if (BMLightInfo::lightNode()) BMLightInfo::ShowLightOneUI();
}

}  // namespace KuvoLab
