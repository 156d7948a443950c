#include <benchmark/benchmark.h>

#include "animation/keys/anim_com.h"
#include "common/models/anim_model.h"
#include "core/boot/boot.h"
#include "core/bus/native_bridge.h"
#include "core/world/world.h"
#include "platform/assets/resources.h"
#include "platform/graphics/gpu.h"
#include "platform/runtime/runtime.h"
#include "scene/archive/archive_base.h"
#include "scene/assets/assets_com.h"

namespace Kuvo3 {
namespace {

/// An engine that draws nothing, with `count` actors keyed over the whole body, `keysPerCurve` keys a curve.
class KeyedActors {
public:
    KeyedActors(int count, int keysPerCurve) {
        SetLogEcho(LogEcho::Nothing);
        Gpu::SetEnabled(false);
        NativeBridge::ConnectHost([](std::string_view) {});
        Boot();
        SetLogEnabled(false);
        RunFrame();
        const std::string path = Resources::InstallFolder() / "library/ch/ch_mannequin.kvb";
        for (int i = 0; i < count; ++i) {
            Transform& actor = World::Com<AssetsCom>()->AddActorCheckLoad("ch_mannequin", path)->GetTransform();
            actors.push_back(AnimCom::CheckAnimation(actor));
        }
        for (int i = 0; i < 10; ++i) RunFrame();
        for (const Ref<AnimCom>& animation : actors) {
            AnimModel::Instance().TimeLine_Frame = 0;
            animation->OnKeyAll(0, animation->GetTransform(), 0);
            if (keysPerCurve < 2) continue;
            // The further keys are laid straight into the curves: keying one at a time would time the keying.
            const int spacing = 5000 / keysPerCurve;
            for (auto node = animation->animationLayers.at(0).node_dict.begin();
                 node != animation->animationLayers.at(0).node_dict.end(); ++node) {
                for (AnimationCurveData* curve : node.value().GetAllCurveData()) {
                    const pb::KuvoKeyframe first = curve->keyMap.begin()->second;
                    for (int key = 1; key < keysPerCurve; ++key) {
                        pb::KuvoKeyframe keyframe = first;
                        keyframe.set_time(static_cast<float>(key * spacing) / 24);
                        keyframe.set_value(first.value() + static_cast<float>(key % 3));
                        curve->keyMap[key * spacing] = keyframe;
                    }
                    curve->ResetCurve();
                }
            }
            lastFrame = keysPerCurve * spacing;
        }
    }

    void RunFrame() { runtime_.RunFrame(1.0 / 60); }

    std::vector<Ref<AnimCom>> actors;
    int lastFrame = 1;

private:
    Runtime runtime_;
};

/// A frame of playback of ten keyed actors: the seek that poses them and the frame that solves and follows.
void PlayTenKeyedActors(benchmark::State& state) {
    KeyedActors scene(10, static_cast<int>(state.range(0)));
    int frame = 0;
    for (auto _ : state) {
        AnimCom::Seek(static_cast<float>(frame));
        scene.RunFrame();
        frame = (frame + 7) % std::max(scene.lastFrame, 1);
    }
}
BENCHMARK(PlayTenKeyedActors)->Arg(50)->Arg(5000)->Unit(benchmark::kMillisecond);

/// The seek alone, without the frame after it.
void SeekTenKeyedActors(benchmark::State& state) {
    KeyedActors scene(10, static_cast<int>(state.range(0)));
    int frame = 0;
    for (auto _ : state) {
        AnimCom::Seek(static_cast<float>(frame));
        frame = (frame + 7) % std::max(scene.lastFrame, 1);
    }
}
BENCHMARK(SeekTenKeyedActors)->Arg(50)->Arg(5000)->Unit(benchmark::kMillisecond);

/// One key of an actor's whole body, at one frame after another of a hundred.
void KeyAWholeBody(benchmark::State& state) {
    KeyedActors scene(1, 0);
    const Ref<AnimCom> animation = scene.actors.front();
    int frame = 1;
    for (auto _ : state) {
        AnimModel::Instance().TimeLine_Frame = frame;
        animation->OnKeyAll(0, animation->GetTransform(), frame);
        frame = frame % 100 + 1;
    }
}
BENCHMARK(KeyAWholeBody)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Kuvo3
