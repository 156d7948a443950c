// The curve editor opened on a whole keyed figure: every node a row, every channel's key a point, one curve mesh.

#include <benchmark/benchmark.h>

#include "animation/keys/anim_com.h"
#include "common/models/anim_model.h"
#include "common/models/game_model.h"
#include "common/models/layer_model.h"
#include "common/views/base_view.h"
#include "core/boot/boot.h"
#include "core/bus/native_bridge.h"
#include "core/bus/protocal_tools.h"
#include "core/world/ring.h"
#include "devtools/host/start_editor.h"
#include "messages/Operation.pb.h"
#include "platform/assets/resources.h"
#include "platform/device/screen.h"
#include "platform/graphics/gpu.h"
#include "platform/runtime/runtime.h"
#include "scene/actors/archive_actor.h"
#include "ui/coordinator/kuvo_lab_manager.h"
#include "ui/timeline/curve/time_line_curve.h"

namespace Kuvo3 {
namespace {

/// A phone-sized editor, not drawn, with a starter figure keyed whole at two frames and selected as a whole.
class KeyedFigure {
public:
    KeyedFigure() {
        Gpu::SetEnabled(false);
        Screen::Get().size = {1080, 2340};
        Screen::Get().dpi = 400;
        NativeBridge::ConnectHost([](std::string_view) {});
        SetLogEnabled(false);
        Boot();
        StartEditor();
        RunFrames(1);
        Send(pb::Command::LoadKuvoScene, pb::LoadKuvoScene());
        for (int frame = 0; frame < 600 && !GameModel::GetController<KuvoLab::KuvoLabManager>(); ++frame) RunFrames(1);
        pb::AddActor figure;
        figure.set_id("ch_vriod_002");
        figure.set_path((Resources::InstallFolder() / "library/ch/ch_vriod_002.kvb").string());
        Send(pb::Command::AddActor, figure);
        for (int frame = 0; frame < 600 && !Ring::Get().GetGoEntityCom<ArchiveActor>(); ++frame) RunFrames(1);
        const Ref<ArchiveActor> actor = Ring::Get().GetGoEntityCom<ArchiveActor>();
        if (!actor) return;
        pb::SelectObject select;
        select.set_object(actor->index);
        Send(pb::Command::SelectObject, select);
        RunFrames(30);
        for (const int frame : {0, 24}) {
            KuvoLab::AnimModel::Instance().TimeLine_Frame = frame;
            pb::AnimationKeyOperation key;
            key.set_index(actor->index);
            key.set_type(pb::AnimationKeyOperation::Add);
            Send(pb::Command::AnimationKeyOperation, key);
            RunFrames(2);
        }
        curve = KuvoLab::TimeLineCurve::Create(KuvoLab::LayerModel::Instance().GetLayer(KuvoLab::KVUILayer::UI));
        curve->isShowFullBody = true;
        const Ref<AnimCom> animation = actor->GetComponentInChildren<AnimCom>(Inactive::Include);
        if (animation && animation->animationLayers.contains(0)) {
            for (auto node = animation->animationLayers.at(0).node_dict.begin();
                 node != animation->animationLayers.at(0).node_dict.end(); ++node) {
                curves += static_cast<int>(node.value().curves.size());
            }
        }
    }

    void RunFrames(int count) {
        for (int i = 0; i < count; ++i) runtime_.RunFrame(1.0 / 60);
    }

    Ref<KuvoLab::TimeLineCurve> curve;
    int curves = 0;

private:
    static void Send(pb::Command::Method method, const google::protobuf::Message& message) {
        NativeBridge::RecvProtocal(ProtocalTools::PackCmd(method, message));
    }

    Runtime runtime_;
};

/// Showing the editor on the whole figure, as the panel's mode button does, and the frame that lays it out.
void CurveEditorOpensOnAWholeFigure(benchmark::State& state) {
    KeyedFigure figure;
    if (!figure.curve || figure.curves < 700) return state.SkipWithError("the figure has too few keyed curves");
    for (auto _ : state) {
        state.PauseTiming();
        figure.curve->Hide();
        figure.RunFrames(1);
        state.ResumeTiming();
        figure.curve->Show();
        figure.curve->Refresh(true);
        figure.RunFrames(1);
    }
    state.counters["curves"] = figure.curves;
    state.counters["rows"] = static_cast<double>(figure.curve->leftButtonDic.size());
    state.SetLabel("target 16 ms, not drawn");
}
BENCHMARK(CurveEditorOpensOnAWholeFigure)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Kuvo3
