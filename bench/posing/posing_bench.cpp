/*
 * Times whole frames in which a channel-box edit moves a figure's left-hand IK control. The
 * untimed setup boots with the GPU disabled, loads the figure, runs ten frames and selects the
 * control; each timed iteration then queues one edit and runs one frame.
 */
#include <benchmark/benchmark.h>

#include "actor/rig/ik/ik_component.h"
#include "actor/rig/ik/ik_ctrl.h"
#include "core/boot/boot.h"
#include "core/bus/protocal_tools.h"
#include "platform/assets/resources.h"
#include "platform/graphics/gpu.h"
#include "platform/runtime/runtime.h"
#include "scene/assets/assets_com.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/obj_tran_info.h"

namespace Kuvo3 {
namespace {

// A frame in which a slider of the channel box drags a hand: the command, the solvers and the undo step. Target: 0.5
// ms.
void ChannelDragFrame(benchmark::State& state) {
    SetLogEcho(LogEcho::Nothing);
    Runtime runtime;
    Gpu::SetEnabled(false);
    Boot();
    const std::string figure = Resources::InstallFolder() / "library/ch/ch_mannequin.kvb";
    const Ref<GoEntity> actor = World::Com<AssetsCom>()->AddActorCheckLoad("ch_mannequin", figure);
    for (int frame = 0; frame < 10; ++frame) runtime.RunFrame(1.0 / 60);
    Transform& hand = actor->GetComponentInChildren<IKComponent>()->GetIK(IKtype::LeftHand)->GetTransform();
    // The edit below carries only an operation, an axis and a value, so this selection is what
    // points it at the hand.
    World::Com<ObjSelectCom>()->selectTranList = {MakeShared<ObjTranInfo>(hand, ObjType::IK)};

    pb::EditChannelBoxNode edit;
    edit.set_opertype(pb::EditChannelBoxNode::SetCurValue);
    edit.set_caxis(pb::MoveY);
    for (float time = 0; [[maybe_unused]] auto _ : state) {
        // The sine keeps the value moving between 1.1 and 1.5, starting near 1.31, so successive
        // frames get a changed position.
        edit.set_optvalue(1.3f + 0.2f * std::sin(time += 0.05f));
        ProtocalTools::QueueProtocal(pb::Command::EditChannelBoxNode, edit);
        runtime.RunFrame(1.0 / 60);
    }
    state.SetLabel("target 500 us");
}
BENCHMARK(ChannelDragFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace Kuvo3
