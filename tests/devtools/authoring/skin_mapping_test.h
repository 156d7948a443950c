#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "devtools/host/kuvo3_test_com.h"
#include "messages/Common.pb.h"
#include "platform/animation/animation_clip.h"
#include "platform/animation/clip_player.h"
#include "platform/input/input.h"
#include "support/editor_test.h"
#include "ui/framework/game_control.h"

namespace Kuvo3 {

/// Beside a data folder of its own, since the recordings go beside it; once the editor's start has loaded its scene.
class SkinMapping : public EditorTest {
protected:
    explicit SkinMapping(Drawing drawing = Drawing::Off) : EditorTest(Device{.drawing = drawing}) {
        RunUntil([] { return KuvoLab::GameControl::GetInstance() && KuvoLab::BaseGameControl::isInit(); },
                 "the editor's start");
    }

    static Ref<Transform> Add(const char* name, const Ref<Transform>& parent, Vec3 at = {}) {
        const Ref<SceneObject> object = SceneObject::Create(name);
        if (parent) object->GetTransform().SetParent(*parent, Keep::Local);
        object->GetTransform().SetLocalPosition(at);
        return object->GetTransform();
    }

    /// A proportion rig with a clip of its own: `bone` stands at `at` and, when `lift` is given, rises from 0 at time 0
    /// to `lift` at time 1.
    static Ref<Transform> Rig(const char* name, const char* bone, Vec3 at, std::optional<float> lift = {}) {
        const Ref<Transform> rig = Add(name, nullptr);
        Add(bone, rig, at);
        const Shared<AnimationClip> clip = MakeShared<AnimationClip>();
        if (lift) {
            const CurveKey ends[] = {{0, 0}, {1, *lift}};
            clip->SetCurve(bone, "localPosition.y", Curve::Linear(ends));
        }
        rig->GetObject().AddComponent<ClipPlayer>()->AddClip(clip, "proportion");
        return rig;
    }

    void Press(std::initializer_list<Key> keys) {
        for (const Key key : keys) Input::FeedKey(key, true);
        RunFrames();
        for (const Key key : keys) Input::FeedKey(key, false);
        RunFrames();
    }

    static void DeveloperSwitch(bool on) { KuvoLab::Kuvo3TestCom::Get()->SetShowDebugPannel(on); }

    static std::vector<std::string> Names(const pb::ArchiveNode& node) {
        std::vector<std::string> names;
        for (const pb::ArchiveNode& child : node.nodes()) names.push_back(child.name());
        return names;
    }
};

/// With the device drawing, for the texture layers.
class SkinMappingDrawn : public SkinMapping {
protected:
    SkinMappingDrawn() : SkinMapping(Drawing::On) {}
};

}  // namespace Kuvo3
