#pragma once

#include "common/models/game_model.h"
#include "common/vocabulary/obj_type.h"
#include "core/world/ring.h"
#include "messages/Operation.pb.h"
#include "support/editor_test.h"
#include "ui/coordinator/kuvo_lab_manager.h"
#include "ui/framework/game_control.h"
#include "ui/panels/start_screen/kuvo_lab_open_ui.h"
#include "viewport/selection/selected_target.h"
#include "viewport/shortcuts/editor_panels.h"

namespace Kuvo3 {

/// The editor started on an empty scene, its menu bar up: what the setup of every check of the coordinator needs.
class CoordinatorTest : public EditorTest {
protected:
    explicit CoordinatorTest(const Device& device = Device{}) : EditorTest(device) {
        Send(Msg<pb::LoadKuvoScene>("{}"));
        RunFrames(3);
        // Where the host simulator has not started the editor on the empty scene, start it as its starter does.
        if (!KuvoLab::GameControl::GetInstance()) {
            const Ref<SceneObject> client = SceneObject::Create("client");
            client->KeepAcrossSceneLoads();
            client->AddComponent<KuvoLab::GameControl>();
        }
        RunUntil([] { return Manager() && Manager()->_labView; }, "the menu bar");
        RunSeconds(0.3);
        // The start screen covers the view until a work is chosen; these tests begin past it.
        if (const Ref<KuvoLab::KuvoLabOpenUI>& start = KuvoLab::KuvoLabManager::openUI()) start->Hide();
        RunFrames();
        // The host simulator opens the first page in a camera view once the engine has opened it; the checks start
        // after that, from the free view over the whole screen.
        if (FindEditorPanel<TestHarness>()) {
            RunUntil([this] { return Heard("UPDATE_VIEWMODE"); }, "the first page's view");
            Send(Msg<pb::SetViewMode>(R"({"mode": "Default"})"));
            Send(Msg<pb::SetCamera>(R"({"id": "c_0"})"));
            RunFrames(2);
        }
    }

    static Ref<KuvoLab::KuvoLabManager> Manager() {
        return KuvoLab::GameModel::GetController<KuvoLab::KuvoLabManager>();
    }

    /// Selects an object as the outliner does, and waits for the rows of that selection.
    void SelectAsTheOutlinerDoes(int index, ObjType type) {
        pb::SelectObject select;
        select.set_object(index);
        Queue(select);
        RunUntil([type] { return Manager()->oldSelect == type; }, "the rows of the selection");
        RunFrames(3);
    }

    /// Taps the category of row 0 with that label: row 0 lies lowest, so it is the last match in reading order.
    void TapCategory(std::string_view label) {
        const size_t matches = Matches(label).size();
        matches > 1 ? Tap(label, static_cast<int>(matches)) : Tap(label);
    }

    /// Selects the object with that entity index, as the host's outliner does, and waits for the selection.
    void Select(int index) {
        pb::SelectObject select;
        select.set_object(index);
        Queue(select);
        RunUntil([] { return bool(Ring::Get().GetGoEntity<SelectedTarget>()); }, "the selection");
        RunFrames(2);
    }
    void Deselect() {
        pb::UnSelectObject none;
        none.set_object(-1);
        Queue(none);
        RunUntil([] { return !Ring::Get().GetGoEntity<SelectedTarget>(); }, "the deselection");
        RunFrames(2);
    }
};

}  // namespace Kuvo3
