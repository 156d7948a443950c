/*
 * Turns a place in the world into a tap on the screen, and reads the outcome both from the
 * reported message and from the selection itself. A tap feeds a click to the input component and
 * runs frames before the test looks. The component references are bound at construction, once the
 * base class has been built.
 */
#pragma once

#include "platform/input/input.h"
#include "platform/rendering/camera.h"
#include "render/layers/layer_com.h"
#include "support/scene_test.h"
#include "viewport/input/input_com.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/obj_tran_info.h"

namespace Kuvo3 {

/// A new scene seen through the free view, with the selection at hand.
class SelectionTest : public SceneTest {
protected:
    explicit SelectionTest(Drawing drawing = Drawing::Off) : SceneTest(drawing) {}

    static Camera& View() { return *World::Com<LayerCom>()->mainCamera(); }
    static Vec2 ScreenOf(Vec3 world) {
        const Vec3 point = View().WorldToScreenPoint(world);
        return {point.x, point.y};
    }

    /// A confirmed tap at that place in the view.
    void TapAt(Vec2 screen) {
        // Earlier messages are dropped so that what arrives afterwards belongs to this tap.
        received.clear();
        input.SetCurCtrlLayer(CtrlLayer::Camera);
        input.CameraOnClick({screen.x, screen.y, 0});
        RunFrames();
    }
    // Aims 0.2 along y from the object's position, not at the position itself.
    void Tap(const ArchiveBase& object) { TapAt(ScreenOf(object.GetTransform().Position() + Vec3{0, 0.2f, 0})); }
    void TapEmptySpace() { TapAt({5, 5}); }

    /// The indexes of the latest `OnSelectChangeBy3D`.
    std::vector<int> Reported() {
        const auto report = Unpack<pb::OnSelectChangeBy3D>(Await(pb::Command::OnSelectChangeBy3D).details());
        return {report.optindexs().begin(), report.optindexs().end()};
    }
    std::vector<int> Selected() const {
        std::vector<int> indexes;
        for (const Shared<ObjTranInfo>& entry : selection.selectTranList) {
            // An entry without an archive object gives -1, so the result keeps one index per
            // entry, in the selection's order.
            indexes.push_back(entry->archiveBase ? entry->archiveBase->index : -1);
        }
        return indexes;
    }
    void SetMode(const char* mode) { Send<pb::SetSelectionMode>(fmt::format(R"({{"mode": "{}"}})", mode).c_str()); }

    ObjSelectCom& selection = *World::Com<ObjSelectCom>();
    InputCom& input = *World::Com<InputCom>();
};

}  // namespace Kuvo3
