#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "actor/rig/morph/morph_component.h"
#include "animation/keys/anim_com.h"
#include "common/models/anim_model.h"
#include "core/preferences/preference_setting_com.h"
#include "support/actor_test.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;

/// A figure whose face was keyed from frame 6 to frame 30 and then turned into a face clip, as "生成片段" does.
class FaceClips : public ActorTest {
protected:
    FaceClips() {
        PreferenceSettingCom::Values().isAutoClip = false;
        morph = figure.GetComponentInChildren<MorphComponent>(Inactive::Include);
        cell = morph->GetShapeLables().front();
        AnimCom& keys = *AnimCom::CheckAnimation(figure.GetTransform());
        for (const auto& [frame, value] : {std::pair{6, 10.0f}, {30, 90.0f}}) {
            AnimModel::Instance().TimeLine_Frame = frame;
            const std::any values[] = {std::string("face"), cell, value};
            keys.OnAddExtrakey(0, figure.GetTransform(), nullptr, ANIM_CHANEL::set_blendshape_value, values);
        }
        Send(Msg<pb::AnimationOperation>(fmt::format(R"({{"index": {}, "type": "ToTimelineClip"}})", figure.index)));
    }

    /// The face at each frame, scrubbed to in that order.
    std::vector<float> FaceAt(std::initializer_list<float> frames) const {
        std::vector<float> shown;
        for (const float frame : frames) {
            AnimCom::Seek(frame);
            shown.push_back(morph->GetShapeValue(cell));
        }
        return shown;
    }

    /// Keys another shape of the face in the figure's own keys, at these (frame, value) pairs.
    void KeyOwnShape(const std::string& shape, std::initializer_list<std::pair<int, float>> keys) {
        AnimCom& own = *AnimCom::CheckAnimation(figure.GetTransform());
        for (const auto& [frame, value] : keys) {
            AnimModel::Instance().TimeLine_Frame = frame;
            const std::any values[] = {std::string("face"), shape, value};
            own.OnAddExtrakey(0, figure.GetTransform(), nullptr, ANIM_CHANEL::set_blendshape_value, values);
        }
    }

    ArchiveActor& figure = AddActor(kBaseBody);
    Ref<MorphComponent> morph;
    std::string cell;
};

// Once the clip has ended the face keeps its last expression, wherever the playhead came from, as the keys did.
TEST_F(FaceClips, AFaceKeepsItsLastExpressionAfterItsClipEnds) {
    EXPECT_THAT(FaceAt({18, 40, 200}), ElementsAre(50, 90, 90));
    EXPECT_THAT(FaceAt({30, 18, 60}), ElementsAre(90, 50, 90));
}

// Before its clip begins the face shows the clip's first expression, as the keys held their first value, wherever the
// playhead came from.
TEST_F(FaceClips, BeforeItsClipBeginsAFaceShowsItsFirstExpression) {
    EXPECT_THAT(FaceAt({18, 0, 40, 2}), ElementsAre(50, 10, 90, 10));
}

// A shape that the face clip leaves alone, such as the eyes beside a clip of the mouth, plays the figure's own keys,
// during the clip and after it as before it.
TEST_F(FaceClips, AShapeThatTheClipLeavesAlonePlaysItsOwnKeys) {
    const std::string other = morph->GetShapeLables().at(1);
    KeyOwnShape(other, {{0, 0}, {48, 80}});
    std::vector<float> shown;
    for (const float frame : {48.0f, 24.0f, 0.0f}) {
        AnimCom::Seek(frame);
        shown.push_back(morph->GetShapeValue(other));
    }
    EXPECT_THAT(shown, ElementsAre(80, 40, 0));
}

}  // namespace
}  // namespace Kuvo3
