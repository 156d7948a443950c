/*
 * Finds a rig's bones by name and poses the rig from its first clip; neither function keeps any
 * state.
 */
#include "devtools/authoring/rig_bones.h"

#include "platform/animation/clip_player.h"

namespace KuvoLab::RigBones {

std::map<std::string, Ref<Transform>> ByName(const Transform& root) {
    std::map<std::string, Ref<Transform>> bones;
    for (const Ref<Transform>& bone : root.GetComponentsInChildren<Transform>(Inactive::Include)) {
        // `emplace` leaves an existing entry alone, which is how the first bone of a name wins.
        bones.emplace(bone->GetObject().name, bone);
    }
    return bones;
}

void SampleAt(Transform& rig, float time) {
    const Ref<ClipPlayer> player = rig.GetComponent<ClipPlayer>();
    if (!player || player->States().empty()) throw Error("{} has no clip to sample", rig.GetObject().name);
    player->Sample(*player->States().front().clip, time);
}

}  // namespace KuvoLab::RigBones
