#pragma once

#include "common/vocabulary/axis.h"
#include "core/prelude.h"

/// Every rotation has two readings as Euler angles, and a transform reports only one, folded into [0, 360). The channel
/// box, the gizmos and keys need angles that run on instead: a joint turned twice reads 720. These operations keep
/// such *typed* angles on the transform's `RotateExtend`, which they add when it is missing. Angles are in degrees.
namespace Kuvo3::KuvoUtils {

// ---- Typed angles

Vec3 GetInpectorEulers(Transform& target);
/// Forgets the turns made so far and takes the angles from the transform.
void ResetInpectorEulers(Transform& target);
/// Turns the transform to its typed angles.
void SyncInpectorEulers(Transform& target);
void CopyInpectorEulers(Transform& target, Transform& source);

/// Types the angle of `X`, `Y` or `Z`. The transform does not turn before `SyncInpectorEulers`.
void SetInpectorEulers(Transform& target, Axis axis, float angle);
/// Takes a new reading, and advances only the typed X angle. A change of 10 degrees or more counts as passing 360.
void SetInpectorEulers(Transform& target, Vec3 angles);
/// Takes a new reading from a gizmo, a handle or an animation, and advances the typed angles by the change. An axis
/// that has hardly changed stays exactly as it is.
void SetInpectorEulersByCtrl(Transform& target, Vec3 angles);

/// Reads the transform's rotation anew, nearest to the typed angles or to `last`, and leaves the typed angles alone.
void UpdateRealEulerAngleByChannelBox(Transform& target);
void UpdateRealEulerAngleByChannelBox(Transform& target, Vec3 last);

// ---- The nearest reading

/// The reading of `rotation` that is nearest to `last`, each angle in [0, 360). Where X is a quarter turn, Y and Z turn
/// about the same line: Z then stays as in `last`.
Vec3 CalculateEuler(Vec3 last, Quat rotation);

/// The nearer of two readings, made positive; `b` in a tie.
Vec3 GetMinimumEulerDistance(Vec3 last, Vec3 a, Vec3 b);
/// Measured between points on the unit circle, so that full turns do not count.
float AngularDistance(Vec3 a, Vec3 b);
/// Folds angles from -360 up into [0, 360).
Vec3 MakePositive(Vec3 angles);

/// The typed angle `input` after its reading went from `last` to `current`. A `delta` beyond `offset` is taken to have
/// passed 360.
float ClampCtrlInput(float delta, float offset, float input, float last, float current);
/// `real` when the change to the new reading `e` is too small to matter, and otherwise `e`.
float CheckOver(float delta, float real, float e);

// ---- Limits

/// The turn about `axis` that is nearest to `rotation` within the node's bounds. The running angle, which lets the
/// bounds span more than a turn, is kept in the node's `midValue`.
Quat LimitHinge(pb::ChannelBoxNode& node, Quat rotation, Vec3 axis);
/// The same with one running angle that all callers share.
Quat LimitHinge(Quat rotation, Vec3 axis, float min, float max);

/// The middle of the arc that the allowed arc from `min` to `max` leaves out.
float Conculat(float min, float max);
/// Snaps an angle in [0, 360) that is outside the allowed arc to the nearer bound. True when it did.
bool CheckAxisEulers(float& angle, float min, float max, bool limitMin, bool limitMax);

// ---- Conversions

inline Vec3 GetEulers(const Transform& target) { return target.LocalEulerAngles(); }
inline void SetEulers(Transform& target, Vec3 angles) { target.SetLocalEulerAngles(angles); }
constexpr float NormalizeEulerAngles(float angle) { return angle; }

/// The engine's own order, z then x then y, whatever `order` says.
inline Quat FromEulerRad(Vec3 radians, std::string_view /*order*/ = {}) { return Quat::Euler(radians * ToDegrees(1)); }
inline Quat eulerAngles(Vec3 degrees) { return Quat::Euler(degrees); }

/// `tarRot` after the change from `srcRot` to `scrRot2`, carried over into the target's frame.
Quat CaculateLocalRotation(Quat srcRot, Quat scrRot2, Quat srcWorldRot, Quat tarRot, Quat tarWorldRot);

}  // namespace Kuvo3::KuvoUtils
