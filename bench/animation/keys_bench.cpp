#include <benchmark/benchmark.h>

#include "animation/keys/anim_com.h"
#include "core/boot/boot.h"
#include "core/bus/native_bridge.h"
#include "core/world/world.h"
#include "platform/assets/resources.h"
#include "platform/graphics/gpu.h"
#include "platform/runtime/runtime.h"
#include "scene/assets/assets_com.h"

namespace Kuvo3 {
namespace {

/// An engine that draws nothing, with ten props keyed on every transform channel every `spacing` frames.
class KeyedProps {
public:
    KeyedProps(int keysPerCurve, int spacing) {
        SetLogEcho(LogEcho::Nothing);
        Gpu::SetEnabled(false);
        NativeBridge::ConnectHost([](std::string_view) {});
        Boot();
        SetLogEnabled(false);
        runtime_.RunFrame(1.0 / 60);
        AssetsCom& assets = *World::Com<AssetsCom>();
        assets.LoadAsset("pro_chair", Resources::InstallFolder() / "library/pro/pro_chair.kvb");
        for (int i = 0; i < 10; ++i) {
            Transform& prop = assets.AddProp("pro_chair")->GetTransform();
            const Ref<AnimCom> animation = AnimCom::CheckAnimation(prop);
            animation->KeyObj(0, prop, 0, ANIM_CHANEL::ALL);
            // The keys are laid straight into the curves: keying one at a time would time the keying.
            AnimationNode& node = *animation->GetNode(0, prop);
            for (AnimationCurveData* curve : node.GetAllCurveData()) {
                for (int key = 1; key < keysPerCurve; ++key) {
                    pb::KuvoKeyframe keyframe = curve->keyMap.at(0);
                    keyframe.set_time(static_cast<float>(key * spacing) / 24);
                    keyframe.set_value(static_cast<float>(key % 7));
                    curve->keyMap[key * spacing] = keyframe;
                }
                curve->ResetCurve();
            }
        }
        lastFrame = keysPerCurve * spacing;
    }

    int lastFrame = 0;

private:
    Runtime runtime_;
};

/// One seek of ten keyed props, stepping through the keyed span. The key count is the argument.
void SeekTenKeyedProps(benchmark::State& state) {
    const auto keys = static_cast<int>(state.range(0));
    KeyedProps scene(keys, 5000 / keys);
    int frame = 0;
    for (auto _ : state) {
        AnimCom::Seek(static_cast<float>(frame));
        frame = (frame + 7) % scene.lastFrame;
    }
}
BENCHMARK(SeekTenKeyedProps)->Arg(50)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace Kuvo3
