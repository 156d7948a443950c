/*
 * Copies a track's fields to and from its protobuf record, writing the clips out by port. GetData
 * and GetOutline share Record and differ only in the clip method they hand it. SetData takes in
 * the track's own fields and leaves `inputs` alone, so the clips of a record have to be added
 * separately.
 */
#include "animation/timeline/kuvo_track.h"

#include "messages/ordered_map.h"

namespace Kuvo3 {

pb::KuvoTimeLineTrack KuvoTrack::GetData() const { return Record(&KuvoClip::GetData); }

pb::KuvoTimeLineTrack KuvoTrack::GetOutline() const { return Record(&KuvoClip::GetOutline); }

pb::KuvoTimeLineTrack KuvoTrack::Record(std::optional<pb::KuvoTimeLineClip> (KuvoClip::*clipRecord)() const) const {
    pb::KuvoTimeLineTrack data;
    data.set_bindingindex(bindingIndex);
    data.set_trackname(trakcName);
    data.set_type(trackType);
    data.set_trackindex(trackindex);
    for (size_t port = 0; port < inputs.size(); ++port) {
        if (!inputs[port]) continue;
        // Calls whichever clip method the caller chose, still dispatched virtually.
        std::optional<pb::KuvoTimeLineClip> clip = (inputs[port].get()->*clipRecord)();
        if (!clip) continue;
        // The port serves as both clip index and map key.
        clip->set_clipindex(static_cast<int>(port));
        auto* entry = data.add_clips();
        entry->set_key(static_cast<int>(port));
        *entry->mutable_value() = std::move(*clip);
    }
    return data;
}

void KuvoTrack::SetData(const pb::KuvoTimeLineTrack& data) {
    bindingIndex = data.bindingindex();
    trakcName = data.trackname();
    trackType = data.type();
    trackindex = data.trackindex();
}

KuvoClip* KuvoTrack::ClipAt(int port) const {
    if (port < 0 || port >= std::ssize(inputs)) return nullptr;
    return inputs[port].get();
}

}  // namespace Kuvo3
