/*
 * Shapes a torso in two stages that share nothing but the socket positions. `SettleSockets` treats
 * the four sockets as points joined by six rods and relaxes them in passes until pulls and rod
 * lengths are balanced. `FitTorso` then lays the real bones to the result: hips first, as they
 * carry everything, then the spine in repeated passes, and last a shift of the whole. Sockets 0
 * and 1 are the shoulders, 2 and 3 the thighs, and the helpers rely on that order.
 */
#include "platform/ik/torso.h"

#include <span>

namespace platform {
namespace {

constexpr int kSettlingPassesPerIteration = 4, kSpinePassesPerIteration = 2;

Vec3 ShoulderCentre(const Sockets& sockets) { return (sockets[0] + sockets[1]) / 2; }
Vec3 ShoulderLine(const Sockets& sockets) { return sockets[1] - sockets[0]; }
Vec3 ThighCentre(const Sockets& sockets) { return (sockets[2] + sockets[3]) / 2; }
Vec3 ThighLine(const Sockets& sockets) { return sockets[3] - sockets[2]; }
Vec3 LongAxis(const Sockets& sockets) { return ShoulderCentre(sockets) - ThighCentre(sockets); }

struct Rod {
    int from, to;
    float firmness;
    float length = 0;
};

/// The end that is held less firmly gives way more.
void Straighten(const Rod& rod, Sockets& sockets, const std::array<SocketPull, 4>& pulls) {
    // Weights of 0 and 0.5 give 1 and 0.5, so the first end takes two thirds of the correction.
    // Two ends held at weight 1 both stay put.
    const float fromGive = 1 - pulls[rod.from].weight, toGive = 1 - pulls[rod.to].weight;
    const Vec3 span = sockets[rod.to] - sockets[rod.from];
    const Vec3 excess = (span - Normalize(span) * rod.length) * (rod.firmness * SafeReciprocal(fromGive + toGive));
    sockets[rod.from] += excess * fromGive;
    sockets[rod.to] -= excess * toGive;
}

// The offset makes the pose map `pivot` onto itself.
Pose TurnAbout(Vec3 pivot, Quat turn) { return {pivot - turn * pivot, turn}; }

// Bones below `joint` and the thighs stay; the shoulders go along, since the last spine bone
// carries them.
void MoveFromSpineJoint(Torso& torso, int joint, const Pose& move) {
    for (int i = joint; i < torso.spineCount; ++i) torso.spine[i] = move * torso.spine[i];
    for (Vec3& shoulder : std::span(torso.sockets).first(2)) shoulder = move * shoulder;
}

void MoveAll(Torso& torso, const Pose& move) {
    torso.hips = move * torso.hips;
    MoveFromSpineJoint(torso, 0, move);
    for (Vec3& thigh : std::span(torso.sockets).last(2)) thigh = move * thigh;
}

void PlaceHips(Torso& torso, const Sockets& goals, float stiffness) {
    const Vec3 line = ThighLine(goals), present = LongAxis(torso.sockets), wanted = LongAxis(goals);
    const Quat asOnePiece = Quat::Look(line, wanted) * Inverse(Quat::Look(ThighLine(torso.sockets), present));
    // The thighs say nothing of how far the pelvis tips, so a bow is shared between it and the spine.
    const float bow = SignedAngle(ProjectOnPlane(present, line), ProjectOnPlane(wanted, line), line);
    // A bow of 40 degrees at stiffness 0.5 leaves 10 to the spine; at stiffness 1 the hips take it
    // all.
    const float leftToSpine = torso.spineCount > 0 ? Clamp(bow, -90, 90) * (1 - stiffness) / 2 : 0;
    const Quat turn = Quat::AngleAxis(-leftToSpine, line) * asOnePiece;
    // Whatever the turn, this puts the centre of the thighs exactly on that of the goals.
    MoveAll(torso, {ThighCentre(goals) - turn * ThighCentre(torso.sockets), turn});
}

/// The lowest joint has the longest lever and brings the shoulders to their place; the higher ones turn them.
void BendSpine(Torso& torso, const Sockets& goals) {
    const Vec3 base = torso.spine[0].position;
    // Corrects direction alone. A distance that the spine cannot span is left for the end of
    // `FitTorso`.
    const Quat aim = Quat::FromTo(ShoulderCentre(torso.sockets) - base, ShoulderCentre(goals) - base);
    MoveFromSpineJoint(torso, 0, TurnAbout(base, aim));

    // Higher joints turn more. With three joints the fractions of what remains are 1/6, 2/5 and
    // 3/3, which come to 1/6, 1/3 and 1/2 of the whole, so the last joint closes the gap.
    int sharesLeft = torso.spineCount * (torso.spineCount + 1) / 2;
    for (int joint = 0; joint < torso.spineCount; sharesLeft -= ++joint) {
        const Quat rest = Quat::FromTo(ShoulderLine(torso.sockets), ShoulderLine(goals));
        const Quat turn = Lerp(Quat{}, rest, static_cast<float>(joint + 1) / static_cast<float>(sharesLeft));
        MoveFromSpineJoint(torso, joint, TurnAbout(torso.spine[joint].position, turn));
    }
}

}  // namespace

Sockets SettleSockets(const Sockets& sockets, const std::array<SocketPull, 4>& pulls, const TorsoSettings& settings) {
    const float side = Lerp(0.5f, 1, settings.stiffness);
    Rod rods[] = {{0, 3, side}, {1, 2, side}, {0, 2, side}, {1, 3, side}, {0, 1, 1}, {2, 3, 1}};
    // Measured before the offsets are added, so a push on one socket does not lengthen its rods.
    for (Rod& rod : rods) rod.length = Distance(sockets[rod.from], sockets[rod.to]);

    Sockets settled, held;
    for (int i = 0; i < 4; ++i) {
        settled[i] = sockets[i] + pulls[i].offset;
        // Fixed before the passes begin. Blending towards `position` itself in every pass would
        // creep all the way there even at a small weight.
        held[i] = Lerp(settled[i], pulls[i].position, pulls[i].weight);
    }
    const Vec3 hips = ThighCentre(settled);
    for (int pass = 0; pass < settings.iterations * kSettlingPassesPerIteration; ++pass) {
        for (const Rod& rod : rods) Straighten(rod, settled, pulls);
        const Vec3 back = (hips - ThighCentre(settled)) * settings.hipsHold;
        for (Vec3& thigh : std::span(settled).last(2)) thigh += back;
        for (int i = 0; i < 4; ++i) {
            const SocketPull& pull = pulls[i];
            // A socket within the limb's length of the target stays; one farther off is drawn in
            // to exactly that length.
            const Vec3 inReach = pull.limbTarget + ClampLength(settled[i] - pull.limbTarget, pull.limbLength);
            // The hold is blended in last, so at weight 1 it overrules both the rods and the limb.
            settled[i] = Lerp(Lerp(settled[i], inReach, pull.limbWeight), held[i], pull.weight);
        }
    }
    return settled;
}

Torso FitTorso(Torso torso, const Sockets& goals, const TorsoSettings& settings) {
    PlaceHips(torso, goals, Clamp01(settings.stiffness));
    // No passes without a spine, as `BendSpine` reads the lowest joint unconditionally.
    const int passes = torso.spineCount > 0 ? settings.iterations * kSpinePassesPerIteration : 0;
    for (int pass = 0; pass < passes; ++pass) BendSpine(torso, goals);
    // What the spine cannot make up is shared between its two ends, as far as the hips are free.
    const Vec3 shortfall = ShoulderCentre(goals) - ShoulderCentre(torso.sockets);
    // With free hips half the shortfall is made up, leaving shoulders and thighs equally far off;
    // with a hold of 1 nothing moves.
    MoveAll(torso, {shortfall * (1 - settings.hipsHold) / 2, {}});
    return torso;
}

}  // namespace platform
