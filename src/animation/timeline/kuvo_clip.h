#pragma once

#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "animation/curves/animation_node.h"
#include "core/prelude.h"
#include "messages/Resources.pb.h"
#include "platform/base/ordered_map.h"
#include "platform/math/scalar.h"

namespace Kuvo3 {

/// The last whole timeline frame at or before `seconds`. An end worked out as a sum, such as a start plus a length,
/// lands a hair short of its frame, which counts as the frame itself.
inline int LastFrameAt(float seconds) { return ToInt(std::trunc(seconds * 24 + 1e-3f)); }

/// One clip on a timeline track. Times are seconds on the track; the track owns the clip.
class KuvoClip {
public:
    virtual ~KuvoClip() = default;

    std::string clipName;
    float begin = 0;
    float end = 0;
    float duration = 0;        ///< |end − begin|.
    float originDuration = 0;  ///< The length of the clip's own material; duration ÷ originDuration is its slowness.

    /// The clip as a scene file keeps it; none for a clip that has no saved form.
    virtual std::optional<pb::KuvoTimeLineClip> GetData() const { return std::nullopt; }
    /// The clip as the editor's rows show it: `GetData` without the keys of a motion of the clip's own, which cost a
    /// long dance a frame to write out and which only a saved scene, a copy or a cut needs.
    virtual std::optional<pb::KuvoTimeLineClip> GetOutline() const { return GetData(); }
    /// Everything for an empty `key`, else the one property that it names.
    virtual void SetData(const pb::KuvoTimeLineClip&, const std::string& /*key*/) {}
    virtual void Copy() {}
    virtual void Paste() {}
    virtual void Cut() {}
    /// The two clips that replace this one when it is cut at `splitTime`; none where it cannot be cut there.
    virtual std::pair<std::optional<pb::KuvoTimeLineClip>, std::optional<pb::KuvoTimeLineClip>> Spilt(float) {
        return {};
    }
    virtual void Combine() {}
    virtual void Resize() {}
    virtual void BeginEdit() {}
    virtual void EndEdit() {}
    virtual void Save() {}
    virtual void Revert() {}
    /// Runs as the clip leaves its track, so that nothing it started goes on without it.
    virtual void OnRemoved() {}

    bool IsInsideClip(float t) const { return begin <= t && t <= end; }
};

}  // namespace Kuvo3
