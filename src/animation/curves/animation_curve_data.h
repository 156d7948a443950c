#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "animation/curves/anim_chanel.h"
#include "messages/Common.pb.h"
#include "platform/animation/curve.h"

namespace Kuvo3 {

/// The keys of one animated channel of one transform, at whole frames of 24 a second, and the curve that plays them.
///
/// `keyMap` is the only store of keys; every operation that changes keys rebuilds the curve from it, so the curve
/// is always what the keys say. A key's time is its frame / `frameRate`.
class AnimationCurveData {
public:
    static constexpr int kNoMax = std::numeric_limits<int>::min(), kNoMin = std::numeric_limits<int>::max();

    std::string type = "Transform";  ///< The kind of component whose property the curve drives.
    std::string relatePath;          ///< Below the animated object, as the node's path.
    std::string keyName;             ///< The property, and the curve's key in its node.
    ANIM_CHANEL chanel = ANIM_CHANEL::ALL;
    float frameRate = 24;
    std::vector<CurveKey> copyFrames;  ///< No operation fills it.
    std::map<int, pb::KuvoKeyframe> keyMap;
    /// The range last marked for copying, both ends included; absent until something is marked.
    int cpStart = 0, cpEnd = 0;
    bool hasCopy = false;
    /// The highest and lowest keyed frame: exact after every rebuild, and only ever widened by a new key.
    int max = kNoMax, min = kNoMin;
    bool _isCut = false;  ///< The next paste moves the marked keys instead of copying them.

    /// The curve built from the keys.
    const Curve& GetCurve() const { return curve_; }
    /// The curve at the time. Quicker than `GetCurve().Evaluate` for times that follow one another, as playback and
    /// scrubbing ask for them: the search starts where the last one ended.
    float Evaluate(float time) const;
    /// A copy with its own keys. The marked range (`cpStart`, `cpEnd`, `hasCopy`) goes along; the cut flag does not.
    AnimationCurveData Clone() const;
    /// Builds the curve from the keys again, and finds `max` and `min` anew.
    void ResetCurve();

    int FrameOf(float time) const { return ToInt(static_cast<float>(time * frameRate)); }
    float TimeOf(int frame) const { return static_cast<float>(frame) / frameRate; }

    /// Keys the value at the frame in that mode, keeping the key object that is there, and recomputes the tangents
    /// of the key and of both its neighbours.
    void Key(int frame, float value, AnimTangentMode mode);
    void UpdateMaxMin(int frame);
    /// `UpdateTangent2` of the key, of the next key and of the previous one.
    void UpdateTangentNBHood(int frame);
    /// The tangents that the key's mode gives it. Throws when the frame has no key.
    void UpdateTangent2(int frame);
    /// Gives the key a mode and the tangents of that mode, and rebuilds the curve. Throws when the frame has no key.
    void SetCurveTangent(int mode, int frame);

    /// Removes the keys of those frames that exist and gives them back by frame; with `reset`, rebuilds the curve
    /// when any went.
    std::map<int, pb::KuvoKeyframe> DeleteKeyByFrames(std::span<const int> frames, bool reset);
    /// The same for a range, both ends included, always rebuilding.
    std::map<int, pb::KuvoKeyframe> DeleteKeyByFrames(int start, int end);
    /// Removes the key at the frame of the curve's key `index`.
    std::optional<pb::KuvoKeyframe> DeleteKeyframe(int index);
    /// The keys of the range, both ends included, by frame. They stay in the curve.
    std::map<int, pb::KuvoKeyframe*> GetKuvoKFByFrames(int start, int end);

    /// The nearest keyed frame after (before) the frame and its key; (-1, none) when there is none.
    std::pair<int, pb::KuvoKeyframe*> GetNextKKF(int frame);
    std::pair<int, pb::KuvoKeyframe*> GetLastKKF(int frame);
    pb::KuvoKeyframe* GetCurKKF(int frame);
    bool IsEmpty() const { return keyMap.empty(); }

    /// The key at the frame of the curve's key `index`, or none.
    pb::KuvoKeyframe* GetKeyframe(int index);
    /// Stores a key at the frame of its own time, replacing the curve's key at that time or adding one, and taking the
    /// place of the key that held the frame. Returns the index it replaced, or -1. Tangents are kept as they are.
    int AddKeyframe(const pb::KuvoKeyframe& key);
    /// The key behind the curve's key `index`, made from `engineKey` when there is none.
    pb::KuvoKeyframe* TryGetKeyframe(int index, const CurveKey& engineKey);
    /// The first of the curve's keys at about that time, or -1.
    int FindKeyAtTime(float time) const;

    /// Marks a range for the next paste. `framerate` is not used.
    void CopyFrame(int start, int end, float framerate, bool isCut);
    /// Copies (or, after a cut, moves) the marked keys onto the range, or scales them onto it when its length
    /// differs. A curve with nothing marked stays as it is.
    void PasteFrame(int start, int end);
    /// Spreads the marked keys over a range of another length. After a cut they move; after a copy the marked keys
    /// stay and spread copies are added. A key already on the curve is never overwritten: a spread key that lands on
    /// one takes the next free frame.
    void ScaleFrame(int startAfter, int endAfter);
    void ClearCopy() { copyFrames.clear(); }

    /// Writes the curve to the log.
    void DumpCurve() const;
    void DumpKeyMap() const;

private:
    /// Recomputes every key in the range and its neighbours, once the range is exact.
    void UpdateTangentsOf(const std::vector<int>& frames);

    Curve curve_;
    mutable size_t segment_ = 0;  ///< Where the last evaluation fell.
};

}  // namespace Kuvo3
