/*
 * Switches a figure between its normal look and the proxy models of the AI passes, and reads which
 * skins are found under the rig after each switch. The switches work on one rig in sequence, so
 * each step also proves that the models of the step before are gone. Two further tests cover the
 * screen position of a label, which needs a view, a camera and an anchor, and the colour profile
 * loaded from a material package.
 */
#include "actor/rig/ai/ai_bones.h"

#include "actor/rig/ai/ai_label.h"
#include "platform/assets/package.h"
#include "platform/canvas/rect_transform.h"
#include "support/fk_rig_test.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;
using AiProxies = FkRigTest;

TEST_F(AiProxies, EachPassShowsOnlyItsOwnModels) {
    AddFigure(kBaseBody);
    AIBones& proxies = *rig->GetComponent<AIBones>();
    // Searches the rig afresh on each call, since the answer changes with every switch. The order
    // of the names matters to ElementsAre.
    const auto shown = [&] {
        std::vector<std::string> names;
        for (const auto& skin : rig->GetComponentsInChildren<SkinnedMeshRenderer>()) names.push_back(skin->GetName());
        return names;
    };
    proxies.SetAI();
    proxies.SetBoneActive();
    EXPECT_THAT(shown(), ElementsAre("AIBoneProxy"));

    proxies.SetFaceActive();
    for (const std::string& face : Resources::Load<AIFaceProfile>("AI/AIFaceProfile")->aiFaceList) {
        // Asking for the same face twice must not toggle it off, and an unknown name must leave
        // the last face in place.
        for (const std::string& request : {face, face, std::string("no such face")}) {
            proxies.SetFace(request);
            EXPECT_THAT(shown(), ElementsAre("AIMask", face));
        }
    }
    EXPECT_THAT(proxies.GetFaceRootWorldPos(), IsNear(Bone(BonePath::Head).Position()));

    // Called while a face proxy is still showing, so it has to clear the mask and the face as well
    // as bring the body back.
    proxies.SetNormal();
    EXPECT_THAT(shown(), ElementsAre("Body", "Face"));
}

TEST_F(AiProxies, ALabelLiesWhereItsAnchorIsSeenOnTheScreen) {
    const Ref<SceneObject> view = SceneObject::Create("view");
    view->AddComponent<RectTransform>()->SetSize({400, 400});
    World::Com<LayerCom>()->layers->curView = view->AddComponent<BlendViewComponent>();
    const Ref<AILabel> label = SceneObject::Create()->AddComponent<AILabel>();
    // The camera looks straight at the origin, where the new label stands, so the anchor lies in
    // the middle of the picture.
    LookAt(kZero, kBack);
    // Without an anchor the answer is zero, even though the view is already there.
    EXPECT_EQ(label->CaculateScreenPos(), kZero);
    // The label's own transform serves as the anchor.
    label->Init(0, label->GetTransform());
    EXPECT_THAT(label->CaculateScreenPos(), IsNear(Vec3{270, 480, 0}, 0.01f));
    // Before a scene has given the screen its views.
    World::Com<LayerCom>()->layers = nullptr;
    EXPECT_EQ(label->CaculateScreenPos(), kZero);
}

TEST_F(AiProxies, TheBasicMaterialsHoldTheColoursOfTheRegions) {
    const auto materials = MakeShared<Package>(Resources::InstallFolder() / "library/mat/basic/basic_mat.kvb");
    const Shared<ColorProfile> profile = materials->Load<ColorProfile>("ColorProfile");
    EXPECT_EQ(profile->aiColors.size(), 24u);
    // With 24 colours the last index is 23, so this checks that the material list reaches as far
    // as the colour list.
    EXPECT_TRUE(At(profile->aiColorMats, 23));
}

}  // namespace
}  // namespace Kuvo3
