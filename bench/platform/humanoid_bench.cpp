/*
 * Times two jobs on test skeletons: carrying a pose from one figure to another of different
 * proportions, and a full-body solve. Both build their figures first and start counting
 * allocations just before the loop, so the setup is not in the count.
 */
#include <benchmark/benchmark.h>

#include "platform/counted_allocations.h"
#include "platform/ik/full_body_ik.h"
#include "platform/runtime/runtime.h"
#include "support/test_skeleton.h"

namespace platform {
namespace {

void TransferPose(benchmark::State& state) {
    const Runtime runtime;
    const Ref<Animator> source = MakeTestSkeleton(), other = MakeTestSkeleton({.legScale = 0.7f, .oddAxes = true});
    HumanPose pose;
    pose.muscles.fill(-0.3f);
    source->SetPose(pose);
    const CountedAllocations allocations(state);
    for (auto _ : state) {
        // One degree more each time, so that no two successive transfers carry the same pose.
        source->GetBone(HumanBone::Hips)->Rotate(Quat::Euler(0, 1, 0));
        other->SetPose(source->GetPose());
    }
    state.SetLabel("target 20 us");
}
BENCHMARK(TransferPose)->Unit(benchmark::kMicrosecond);

/// All nine effectors pull, from the default state. The argument is the number of iterations.
void SolveFullBody(benchmark::State& state) {
    const Runtime runtime;
    const Ref<Animator> figure = MakeTestSkeleton({.oddAxes = true});
    const Ref<FullBodyIk> ik = figure->GetObject().AddComponent<FullBodyIk>();
    ik->SetReferences(BipedReferences::Detect(figure->GetTransform()));
    // The run with 0 shows the fixed cost; a quarter of what the run with 4 adds is the price of
    // one iteration.
    ik->iterations = static_cast<int>(state.range(0));
    for (IkEffector& effector : ik->effectors) {
        // The target comes from the position the effector already holds: one at distance 1 from
        // the origin is turned and ends at 0.9.
        effector.position = Quat::Euler(10, 20, 0) * effector.position * 0.9f;
        effector.positionWeight = effector.rotationWeight = 1;
    }
    const CountedAllocations allocations(state);
    for (auto _ : state) {
        // Without this, each solve would start from the result of the last.
        ik->FixTransforms();
        ik->Solve();
    }
    state.SetLabel("target 20 us");
}
BENCHMARK(SolveFullBody)->Arg(0)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace platform
