#pragma once

#include <optional>
#include <string>

#include "common/models/layer_model.h"
#include "core/world/ring.h"
#include "platform/assets/resources.h"
#include "platform/base/type_name.h"
#include "platform/canvas/rect_transform.h"
#include "posing/control/ikfk_control_com.h"
#include "scene/actors/archive_actor.h"
#include "scene/assets/assets_com.h"
#include "ui/coordinator/coordinator_test.h"
#include "ui/framework/base_view.h"
#include "ui/posing/control_panel_main_view.h"
#include "ui/posing/control_panel_widgets.h"
#include "ui/widgets/buttons/common_slider.h"

namespace Kuvo3 {

/// The editor with a starter figure selected and bound to the control panel, and one posing view shown alone in the
/// panel's place, as the panel shows its current view.
class PosingViewTest : public CoordinatorTest {
protected:
    explicit PosingViewTest(const Device& device = Device{}) : CoordinatorTest(device) {}

    static std::string LibraryPath(const std::string& item) {
        return (Resources::InstallFolder() / "library" / (item + ".kvb")).string();
    }

    /// Adds the figure, with the drive packages that the library fetches for it unless `bare`, and selects it.
    Ref<ArchiveActor> AddFigure(const std::string& id = "ch_vriod_002", bool bare = false) {
        if (!bare) {
            for (const std::string& package : {std::string("drive_default"), "drive_" + id}) {
                World::Com<AssetsCom>()->LoadAsset(package, LibraryPath("drive/" + package));
            }
        }
        pb::AddActor figure;
        figure.set_id(id);
        figure.set_path(LibraryPath("ch/" + id));
        Queue(figure);
        RunUntil([] { return bool(Ring::Get().GetGoEntityCom<ArchiveActor>()); }, "the figure");
        const Ref<ArchiveActor> actor = Ring::Get().GetGoEntityCom<ArchiveActor>();
        pb::SelectObject select;
        select.set_object(actor->index);
        Queue(select);
        RunFrames(3);
        World::Com<IKFKControlCom>()->Refresh();
        KuvoLab::ControlPanelMainView::curActor() = actor;
        return actor;
    }

    /// Makes the view from its template in the middle of the interface, shows it and fills it.
    template <class View>
    Ref<View> Open(Vec2 size = {1000, 1000}) {
        const std::string path = "Test/PosingView/" + std::string(TypeName<View>());
        Resources::RegisterTemplate(path, [size](SceneObject& root) {
            RectTransform& rect = *root.AddComponent<RectTransform>();
            rect.SetAnchors({0.5f, 0.5f});
            rect.SetPivot({0.5f, 0.5f});
            rect.SetSizeDelta(size);
            View::BuildTemplate(*SceneObject::Create("view", root.GetTransform()));
        });
        const Ref<SceneObject> holder =
            Resources::Instantiate(path, KuvoLab::LayerModel::Instance().GetLayer(KuvoLab::KVUILayer::UI));
        const Ref<View> view = holder->GetComponentInChildren<View>(Inactive::Include);
        queued.clear();
        return view;
    }

    /// Whether `row` lies whole inside `window`, to the pixel.
    static bool Inside(const RectTransform& row, const RectTransform& window) {
        const Rect inner = row.WorldRect(), outer = window.WorldRect();
        return inner.y >= outer.y - 1 && inner.y + inner.height <= outer.y + outer.height + 1;
    }
    /// A finger that pushes a list up by twice its window's height, from `from` (by default the left end of the rows,
    /// where their titles are), then lets it settle: as far down the list as it goes.
    void DragToTheEnd(const RectTransform& window, std::optional<Vec2> from = std::nullopt) {
        const float step = 2 * window.WorldRect().height / 20;
        const Rect rect = window.WorldRect();
        FingerDrag(from.value_or(Vec2{rect.x + 8, rect.y + rect.height / 2}), std::vector<Vec2>(20, Vec2{0, step}));
        RunSeconds(1.5);
    }
    /// A point on a slider's track, at the end away from its knob.
    static Vec2 OnTrackAwayFromKnob(const KuvoLab::ControlPanelSlider& row) {
        const Rect track = row.slider->GetComponent<RectTransform>()->WorldRect();
        const Vec2 knob = row.slider->circle->GetComponent<RectTransform>()->WorldRect().Center();
        return {knob.x < track.Center().x ? track.x + 0.9f * track.width : track.x + 0.1f * track.width,
                track.Center().y};
    }

    /// The latest queued commands of one kind, oldest first.
    template <class Message>
    std::vector<Message> AllOf() const {
        std::vector<Message> found;
        for (const pb::Command& command : queued) {
            if (command.main() == MethodOf(*Message::descriptor())) found.push_back(Unpack<Message>(command.details()));
        }
        return found;
    }
};

}  // namespace Kuvo3
