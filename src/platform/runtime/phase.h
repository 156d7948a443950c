#pragma once

namespace platform {

/// The stages of a frame in which a component can ask to run, in their order. See `Component::RunIn`.
enum class Phase {
    Interface,        ///< The canvas hands out this frame's pointer and key events.
    FixedUpdate,      ///< Once per 0.02 s: none or several times in a frame.
    Commands,         ///< The batch of host commands, after the start hooks.
    Update,           ///< Updates and timers. Tweens and routines follow.
    Animation,        ///< Clips are sampled.
    Constraints,      ///< Constraints move their objects, IK targets among them.
    DragTargets,      ///< The rig turns a dragged handle into targets for the solvers.
    Solvers,          ///< Inverse kinematics.
    FollowBones,      ///< Handles go back onto their solved bones.
    LateConstraints,  ///< Constraints again, now that their sources are posed, and eye aim.
    Cloth,            ///< Cloth and spring bones.
    LateUpdate,       ///< The last word before drawing.
};
inline constexpr int kPhaseCount = static_cast<int>(Phase::LateUpdate) + 1;

}  // namespace platform
