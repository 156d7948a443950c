#pragma once

#include <string>
#include <vector>

#include "platform/animation/clip_sampler.h"
#include "platform/math/color.h"
#include "scene/archive/archive_base.h"

namespace platform {
class Renderer;
}

namespace Kuvo3 {

/// A content point: a marker that, when it is triggered, plays the recorded animations of the objects bound to it and
/// may then load another content.
class ArchivePoint final : public ArchiveBase {
public:
    /// A recorded animation, ready to be played.
    struct BindingAnimData {
        Shared<AnimationClip> clip;
        Ref<SceneObject> bindObj;
        ClipSampler sampler{};
    };

    ArchivePoint();

    pb::Point3DExt pointData;
    /// One slot for each of `pointData.datas`, holding a clip for every object with that origin index: usually one.
    std::vector<std::vector<BindingAnimData>> bindingAnimDatas;
    bool isPLaying = false;
    bool isInversed = false;  ///< The clips run from their end to their start.
    float playTime = 0;

    /// A hidden point is written without its record.
    pb::ArchiveNode Archive() override;
    void Unpack(const pb::ArchiveNode& node) override;
    /// Hiding the point drops its bindings.
    void SetArchiveActive(bool active, bool isHideInDisplayLayer) override;

    /// Writes the marker's position into `pointData`.
    void SaveData();
    /// Takes the record, and shows the point as it says.
    void RefreshData(pb::Point3DExt ext);
    /// Decodes the clips again, for the objects that exist now.
    void UpdateData();
    void SetColor(Color color);
    /// Hides the point and drops its bindings.
    void Disable();

    /// Records the object's present animation. An object without one is ignored.
    void BindObject(ArchiveBase& archive);
    /// Records the animation of that binding anew. These two ignore a position that no binding has.
    void UpdateBind(int bindIndex);
    void UnBindObject(int bindIndex);
    void BindContent(std::string contentID) { pointData.set_bindcontentid(std::move(contentID)); }

    /// A playback is `BeforePlay`, then `OnPlay` once a frame while `isPLaying`, then `AfterPlay`.
    void BeforePlay();
    void OnPlay();
    void AfterPlay();
    /// Ends a playback before `AfterPlay`: the marker shows again, and neither the direction nor the content changes.
    void StopPlay();
    void OnClick() {}

private:
    void LateUpdate() override;

    Ref<Renderer> Marker() const;
    bool HasBinding(int bindIndex) const;
};

void RegisterPointTemplate();

}  // namespace Kuvo3
