// The address sanitizer has allocation functions of its own, which must not be replaced in part.
#ifndef __SANITIZE_ADDRESS__

#include <cstdlib>
#include <new>

#include "platform/animation/clip_sampler.h"
#include "platform/ik/full_body_ik.h"
#include "support/runtime_test.h"
#include "support/test_skeleton.h"

namespace {
// One count for each thread, so work on other threads does not disturb a measurement and no
// locking is needed.
thread_local int64_t allocationCount = 0;
}

// Replaces the allocation function of the whole program. The standard array and nothrow forms call
// this one, so they are counted too. A size of 0 becomes 1, because malloc(0) may return null,
// which would be taken for a lack of memory.
void* operator new(size_t size) {
    ++allocationCount;
    if (void* memory = std::malloc(std::max<size_t>(size, 1))) return memory;
    throw std::bad_alloc();
}
// Memory from malloc must go back through free, so the two forms of delete are replaced along with
// new.
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, size_t) noexcept { std::free(memory); }

namespace platform {
namespace {

/// Of some rounds after the first, which may set things up.
template <class Round>
int64_t AllocationsOf(Round round) {
    round(0);
    const int64_t before = allocationCount;
    for (int i = 1; i < 10; ++i) round(i * 0.1f);
    return allocationCount - before;
}

using Allocations = RuntimeTest;

TEST_F(Allocations, SamplingSolvingAndTransferringPosesMakeNone) {
    // Shows that the counter works, without which the zeros below would prove nothing.
    ASSERT_GT(AllocationsOf([](float) { SceneObject::Create("counted"); }), 0);
    const Ref<Animator> figure = MakeTestSkeleton(), other = MakeTestSkeleton({.oddAxes = true, .twistBones = true});

    AnimationClip clip;
    clip.SetCurve("Hips/Spine", "localEulerAngles.x", {{0, 0}, {0.5f, 20}, {1, 30}});
    clip.SetCurve("Hips", "localPosition.y", {{0, 1}, {1, 0.8f}});
    ClipSampler sampler;
    EXPECT_EQ(AllocationsOf([&](float time) { sampler.Sample(clip, figure->GetTransform(), time); }), 0);

    EXPECT_EQ(AllocationsOf([&](float) { other->SetPose(figure->GetPose()); }), 0);

    const auto ik = other->GetObject().AddComponent<FullBodyIk>();
    ik->SetReferences(BipedReferences::Detect(other->GetTransform()));
    const auto finger = other->GetObject().AddComponent<ChainIk>();
    finger->AddBone(other->GetBone(HumanBone::LeftIndexProximal));
    finger->AddBone(other->GetBone(HumanBone::LeftIndexDistal));
    const auto solveInAFrame = [&](float time) {
        for (IkEffector& effector : ik->effectors) {
            // The targets move on in each counted round, so the solver has new work to do.
            effector.position += kForward * (time / 10);
            effector.positionWeight = effector.rotationWeight = 1;
        }
        RunFrames();
    };
    EXPECT_EQ(AllocationsOf(solveInAFrame), 0);
}

}  // namespace
}  // namespace platform

#endif
