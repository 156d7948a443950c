/*
 * Covers the handles that a rig builds over its bones: which bones get one, their shape, when they
 * are drawn, and how they are picked and highlighted. A figure, a model or a prop is added first,
 * which fills the rig's maps of bones and groups; the tests then change preferences, layers,
 * selection or camera and read the handles' renderers and boxes. A handle has to be both drawn and
 * reachable by its box to be picked, and these two states are controlled separately. Other tests
 * cover resetting the pose, bounds and cloth simulation, and the last one judges the handles by
 * rendered pixels.
 */
#include "actor/asset/package_records.h"
#include "actor/rig/fk/fk_physic.h"
#include "platform/cloth/bone_cloth.h"
#include "platform/geometry/primitives.h"
#include "platform/physics/collider.h"
#include "scene/props/archive_prop.h"
#include "support/fk_rig_test.h"
#include "viewport/ar/ar_model.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/obj_tran_info.h"

namespace Kuvo3 {
namespace {

using enum BonePath;
using testing::ElementsAre;

template <class T>
std::vector<std::string> Names(const std::vector<Ref<T>>& components) {
    // Keeps the order of the components, which the ElementsAre checks rely on.
    std::vector<std::string> names;
    for (const Ref<T>& component : components) names.push_back(component->GetName());
    return names;
}

class BoneHandles : public FkRigTest {
protected:
    // Gives the screen point halfway between two bones for the camera as it stands now, so the
    // camera must be placed before the call.
    Vec3 PointOn(BonePath from, BonePath to) const {
        return camera->WorldToScreenPoint(Lerp(Bone(from).Position(), Bone(to).Position(), 0.5f));
    }
    // Compares with the rig's selection material itself, not with a colour.
    bool IsHighlighted(BonePath path) const { return Handle(path).render->materials[0] == rig->select_boneMaterial(); }
};

TEST_F(BoneHandles, EveryBoundBoneOfTheMannequinGetsAHiddenHandleOfItsKind) {
    AddFigure(kMannequin);
    for (const auto& [path, bone] : rig->fkNodes) {
        // The map also has entries for bones that the model lacks; they hold null.
        if (!bone) continue;
        // The ends of fingers and toes get a handle without mesh and box, so they can be neither
        // seen nor hit.
        const bool isTip = EnumName(path).ends_with('4');
        EXPECT_EQ(Handle(path).bone, bone) << EnumName(path);
        EXPECT_EQ(!Handle(path).curMesh(), isTip) << EnumName(path);
        EXPECT_EQ(!Handle(path).box, isTip) << EnumName(path);
        EXPECT_EQ(bone->GetObject().Layer(), 19);
        EXPECT_FALSE(IsDrawn(path));
    }
    EXPECT_THAT(Names(rig->spineBones), ElementsAre("J_Spine", "J_Chest", "J_UpperChest"));
    EXPECT_THAT(Names(rig->physics), ElementsAre("J_LeftHand", "J_RightHand", "J_LeftToes", "J_RightToes"));
    EXPECT_THAT(Names(rig->allBoneDic[FkShowType::OtherBone]), testing::Contains("J_Jaw"));
    // Toes count as fingers, and so does the hand, while the foot does not.
    EXPECT_TRUE(Handle(RightFootIndex2).isFinger && Handle(RightFootIndex2).isRight);
    EXPECT_TRUE(Handle(LeftHand).isFinger && !Handle(LeftHand).isRight);
    EXPECT_FALSE(Handle(LeftFoot).isFinger);
    EXPECT_EQ(rig->GetBonePathByName("J_Head").first, Head);
}

TEST_F(BoneHandles, ReachPastTwistBonesAndLookTheSameWhateverTheModelsUnit) {
    const Ref<Animator> model = MakeTestSkeleton({.twistBones = true});
    Transform& hips = *model->GetBone(HumanBone::Hips);
    // Shrinks the hips to a hundredth and stretches the offsets below by 100, so the joints stay
    // where they were in the world. The hips are left out of the loop because their own offset is
    // not affected by their scale.
    hips.SetLocalScale(kOne * 0.01f);
    for (const Ref<Transform>& bone : hips.GetComponentsInChildren<Transform>()) {
        if (bone.Get() != &hips) bone->SetLocalPosition(bone->LocalPosition() * 100);
    }
    AddModel(*model);
    const FKBone& arm = Handle(LeftArm);
    const float shoulder = arm.bone->Position().x;
    // The twist bones lie between the upper arm and the forearm, yet the handle must reach to the
    // forearm and not stop at them.
    EXPECT_THAT(arm.boneChilds, ElementsAre(Handle(LeftForeArm).bone));

    // The upper arm is 0.28 m long. A tube covers it from one tenth to eight.
    EXPECT_NEAR(shoulder - arm.render->WorldBounds().max.x, 0.028f, 1e-4f);
    EXPECT_NEAR(shoulder - arm.render->WorldBounds().min.x, 0.224f, 1e-4f);
    // The box is as long as the tube: 0.224 - 0.028 = 0.196.
    EXPECT_THAT(arm.box->WorldBounds().Size(), IsNear(Vec3{0.196f, 0.05f, 0.05f}));

    const float thickness = arm.render->WorldBounds().Size().y;
    EXPECT_EQ(rig->FKSize(), 15);
    rig->SetFKSize(50);
    EXPECT_EQ(rig->FKSize(), 50);
    // The size slider changes the thickness alone; the far end stays at 0.224.
    EXPECT_NEAR(arm.render->WorldBounds().Size().y, thickness * 3.05f, 1e-4f);
    EXPECT_NEAR(shoulder - arm.render->WorldBounds().min.x, 0.224f, 1e-4f);

    // A faceted bone goes all the way.
    const Shared<Material> tubeMaterial = arm.mat;
    PreferenceSettingCom::SetIsAiBone(false);
    EXPECT_NEAR(shoulder - arm.render->WorldBounds().max.x, 0, 1e-4f);
    EXPECT_NEAR(shoulder - arm.render->WorldBounds().min.x, 0.28f, 1e-4f);
    EXPECT_NE(arm.render->materials[0], tubeMaterial);
    // The new style keeps the size that the slider shows: moving the slider to where it stands changes nothing.
    const float faceted = arm.render->WorldBounds().Size().y;
    rig->SetFKSize(50);
    EXPECT_NEAR(arm.render->WorldBounds().Size().y, faceted, 1e-4f);
}

TEST_F(BoneHandles, AreDrawnAsTheirGroupThePreferencesAndTheirLayerAllow) {
    AddFigure(kMannequin);
    const FKBone& jaw = *rig->GetBone(HumanBone::Jaw)->GetComponent<FKBone>();
    ShowHandles();
    EXPECT_TRUE(IsDrawn(LeftArm) && IsDrawn(LeftHandIndex1));
    // The jaw belongs to OtherBone, a group that is not shown by default.
    EXPECT_FALSE(jaw.render->IsRunning() || jaw.box->IsRunning());
    // The argument is a bit mask over FkShowType, so a group's value has to be shifted into place.
    rig->SetFkShowType(1 << static_cast<int>(FkShowType::OtherBone));
    EXPECT_TRUE(jaw.render->IsRunning() && jaw.box->IsRunning());
    // Showing everything still respects the group mask, which at this point holds OtherBone alone,
    // so the arm stays hidden.
    rig->SetAllFKShow(true);
    EXPECT_FALSE(IsDrawn(LeftArm));

    preferences.allFK = false;
    // The value 2 sets bit 1, the group that the index finger belongs to.
    rig->SetFkShowType(2);
    EXPECT_TRUE(!IsDrawn(LeftArm) && IsDrawn(LeftHandIndex1));

    preferences.allFK = true;
    Handle(LeftArm).activeInDisplayer = false;
    Handle(RightArm).lockInDisplayer = true;
    // A layer has the last word over this switch. A hidden one keeps its handle from being drawn;
    // a locked one lets it be drawn but leaves its box off, so it cannot be picked.
    rig->SetAllFKActive(true);
    EXPECT_FALSE(IsDrawn(LeftArm));
    EXPECT_TRUE(IsDrawn(RightArm) && !Handle(RightArm).box->IsRunning());

    rig->Show(false);
    EXPECT_FALSE(IsDrawn(RightArm));
    // The watcher on a hand stops with the handles, and the hand stays live: what is bound under it, the hand's IK
    // control among them, must not go with the handles.
    const Ref<FKPhysic> watcher = Bone(LeftHand).GetObject().GetComponent<FKPhysic>();
    ASSERT_TRUE(watcher);
    EXPECT_FALSE(watcher->IsEnabled());
    EXPECT_TRUE(Bone(LeftHand).GetObject().IsActive());
}

// A handle that its layer hides stays out of reach when the handles are switched on again or its layer unlocked.
TEST_F(BoneHandles, AHandleHiddenByItsLayerCannotBePicked) {
    AddFigure(kMannequin);
    ShowHandles();
    LookAt(Lerp(Bone(LeftForeArm).Position(), Bone(LeftHand).Position(), 0.5f), kUp * 2);
    const Vec3 forearm = PointOn(LeftForeArm, LeftHand);
    // Confirms that the point really hits the forearm. Without this, the empty results below could
    // come from a bad aim.
    ASSERT_EQ(rig->GetNearestBone(forearm), Handle(LeftForeArm).bone);
    // CreateSelected puts the current selection into a new layer, so the selection is filled in by
    // hand first. The layer gets the ID 1 used below.
    World::Com<ObjSelectCom>()->selectTranList = {
        MakeShared<ObjTranInfo>(Handle(LeftForeArm).GetTransform(), ObjType::FK)};
    Send<pb::DisplayLayerOperation>(R"({"operType": "CreateSelected"})");
    Send<pb::DisplayLayerOperation>(R"({"layerID": 1, "operType": "Show", "isOn": false})");
    ASSERT_FALSE(rig->GetNearestBone(forearm));

    Send<pb::DisplayLayerOperation>(R"({"layerID": 1, "operType": "Lock", "isOn": true})");
    // Unlocking gives a handle its box back, and it must not do so while the layer is hidden.
    Send<pb::DisplayLayerOperation>(R"({"layerID": 1, "operType": "Lock", "isOn": false})");
    EXPECT_FALSE(rig->GetNearestBone(forearm)) << "unlocked";
    rig->SetAllFKActive(true);
    EXPECT_FALSE(rig->GetNearestBone(forearm)) << "switched on";

    Send<pb::DisplayLayerOperation>(R"({"layerID": 1, "operType": "Show", "isOn": true})");
    EXPECT_EQ(rig->GetNearestBone(forearm), Handle(LeftForeArm).bone);
}

TEST_F(BoneHandles, TheNearestIsPickedFromEitherSide) {
    AddFigure(kMannequin);
    LookAt(Bone(LeftLeg).Position(), kLeft * 2);
    // A hidden handle cannot be hit, though the camera already points at the leg.
    EXPECT_FALSE(rig->GetNearestBone(PointOn(LeftLeg, LeftFoot)));

    ShowHandles();
    const Vec3 shin = Lerp(Bone(LeftLeg).Position(), Bone(LeftFoot).Position(), 0.5f);
    // Both legs lie on the same line of sight, so the nearer one wins and the answer changes with
    // the side. The right side has to come last, because the checks after the loop use the camera
    // where it is left.
    for (const auto& [side, path, kind] :
         {std::tuple{kLeft, LeftLeg, HumanBone::LeftLowerLeg}, {kRight, RightLeg, HumanBone::RightLowerLeg}}) {
        LookAt(shin, side * 2);
        // Starts from a value that is no real bone, so a result left over from the previous side
        // cannot pass.
        HumanBone found = HumanBone::LastBone;
        EXPECT_EQ(rig->GetNearBone2(PointOn(LeftLeg, LeftFoot), found), Handle(path).bone);
        EXPECT_EQ(found, kind);
    }

    // Only boxes count, and a handle that may not be shown still hides what lies behind it.
    Transform& ball = AddNode("ball", nullptr, shin + kRight);
    ball.GetObject().SetLayer(19);
    ball.GetObject().AddComponent<SphereCollider>();
    EXPECT_EQ(rig->GetNearestBone(PointOn(LeftLeg, LeftFoot)), Handle(RightLeg).bone);
    Handle(RightLeg).canShow = false;
    // The right leg is no longer offered, but its box still stops the ray. The answer is nothing,
    // not the left leg behind it.
    EXPECT_FALSE(rig->GetNearestBone(PointOn(LeftLeg, LeftFoot)));
}

TEST_F(BoneHandles, HighlightsFollowTheSelectionMode) {
    AddFigure(kMannequin);
    ShowHandles();
    rig->OnBoneSelected(Bone(LeftArm), true);
    rig->OnBoneSelected(Bone(RightArm), true);
    // In the default mode a new selection replaces the old one, and children are not highlighted
    // with their parent.
    EXPECT_TRUE(IsHighlighted(RightArm) && !IsHighlighted(LeftArm) && !IsHighlighted(RightForeArm));

    World::Com<ObjSelectCom>()->ikFkSelectMode = static_cast<pb::SetSelectionMode::SelectionMode>(1);
    preferences.isHighlightChildFK = true;
    rig->OnBoneSelected(Bone(LeftHandIndex2), true);
    // In this mode selections add up, so the right arm stays lit. The preference passes the
    // highlight from Index2 on to the joints below it.
    EXPECT_TRUE(IsHighlighted(RightArm) && IsHighlighted(LeftHandIndex3) && Handle(LeftHandIndex3).isSelect);
    // This list holds the latest pick with its children. The right arm is still highlighted but is
    // not in it, so the list cannot serve as the set of highlighted bones.
    EXPECT_THAT(rig->curSelectBones,
                ElementsAre(Handle(LeftHandIndex2).bone, Handle(LeftHandIndex3).bone, Handle(LeftHandIndex4).bone));

    rig->ClearSelect();
    EXPECT_FALSE(IsHighlighted(RightArm) || IsHighlighted(LeftHandIndex3));
}

TEST_F(BoneHandles, ResetRestoresARestPoseWhoseRotationsAreNotIdentity) {
    // With drooping arms and odd axes, neither identity rotations nor a T-pose would count as the
    // rest pose.
    AddModel(*MakeTestSkeleton({.armDroop = 40, .oddAxes = true}));
    std::map<BonePath, Placement> rest;
    for (const auto& [path, bone] : rig->fkNodes) {
        // The eyes are turned by the gaze controls, so they are not compared.
        if (!bone || path == LeftEye || path == RightEye) continue;
        // The placement must be saved before the bone is turned on the next line.
        rest[path] = bone->Local();
        bone->Rotate(Quat::Euler(10, 20, 30));
    }
    Bone(Hips).Translate(kDown * 0.3f);
    // Recording the T-pose has left the arms hanging.
    Handle(LeftArm).ResetAngle();
    EXPECT_THAT(Bone(LeftArm).LocalRotation(), IsNear(rest[LeftArm].rotation));

    rig->ResetOriginpose();
    RunFrames(10);
    for (const auto& [path, placement] : rest) {
        EXPECT_THAT(Bone(path).LocalRotation(), IsNear(placement.rotation, 0.1f)) << EnumName(path);
        EXPECT_THAT(Bone(path).LocalPosition(), IsNear(placement.position)) << EnumName(path);
    }
    // In a T-pose the hand would be level with the shoulder; hanging arms show that the model's
    // own rest pose came back.
    EXPECT_LT(Bone(LeftHand).Position().y, Bone(LeftArm).Position().y - 0.3f);
}

TEST_F(BoneHandles, BoundsFollowTheActor) {
    AddFigure(kBaseBody);
    // Moves the parent and not the rig, so bounds cached or kept in local space would stay near
    // the origin.
    rig->GetTransform().Parent()->SetPosition({10, 0, 0});
    EXPECT_GT(rig->GetActorBounds().min.x, 9);
    EXPECT_TRUE(rig->GetHeadBounds().Contains(Bone(LeftEye).Position()));
    EXPECT_NEAR(rig->GetHeadBounds().Size().y, 0.23f, 0.06f);
    // The left hand points to negative x, so its largest x is at the wrist; for the right hand it
    // is the tip of the middle finger.
    EXPECT_FLOAT_EQ(rig->GetLeftHandBounds().max.x, Bone(LeftHand).Position().x);
    EXPECT_FLOAT_EQ(rig->GetRightHandBounds().max.x, Bone(RightHandMiddle4).Position().x);
}

TEST_F(BoneHandles, WhatHangsOnTheSkeletonKeepsItsMesh) {
    const Ref<Animator> model = MakeTestSkeleton();
    const auto hat = AddNode("hat", model->GetBone(HumanBone::Head)).GetObject().AddComponent<MeshRenderer>();
    // The head bone carries a mesh of its own here, so its handle must neither replace that mesh
    // nor switch off that renderer.
    const auto skull = model->GetBone(HumanBone::Head)->GetObject().AddComponent<MeshRenderer>();
    const Shared<Mesh> cube = hat->mesh = skull->mesh = MakeCubeMesh();
    AddModel(*model);
    EXPECT_TRUE(hat->mesh == cube && hat->IsRunning() && hat->GetObject().Layer() == 8);
    EXPECT_TRUE(skull->mesh == cube && skull->IsRunning());
}

TEST_F(BoneHandles, HairAndClothAreGroupedListedAndSwitched) {
    const Ref<Animator> model = MakeTestSkeleton();
    Transform& ponytail = AddNode("ponytail", model->GetBone(HumanBone::Head));
    AddNode("end", AddNode("middle", ponytail));
    AddNode("hair", model->GetTransform()).GetObject().AddComponent<BoneCloth>()->rootBones = {ponytail};
    Transform& skirt = AddNode("skirt", model->GetBone(HumanBone::Hips));
    const auto spring = skirt.GetObject().AddComponent<SpringBone>();
    AddNode("hem", skirt).GetObject().AddComponent<SpringBone>();
    // The collider takes part in the simulation without being a simulated bone, and must not turn
    // up in any of the groups.
    AddNode("guard", model->GetBone(HumanBone::Hips)).GetObject().AddComponent<ClothCollider>();
    AddModel(*model);

    EXPECT_THAT(Names(rig->allBoneDic[FkShowType::HairBone]), ElementsAre("ponytail", "middle", "end"));
    EXPECT_THAT(Names(rig->allBoneDic[FkShowType::ClothBone]), ElementsAre("skirt", "hem"));
    EXPECT_THAT(Names(rig->allBoneDic[FkShowType::OtherBone]), ElementsAre("Jaw"));
    std::string tree;
    // Writes each entry as name, depth and a dot for a leaf, so "end2." is a leaf two levels below
    // its root.
    rig->GetSimBonesData([&](const std::string& name, int depth, bool isLeaf) {
        tree += fmt::format("{}{}{} ", name, depth, isLeaf ? "." : "");
    });
    EXPECT_EQ(tree, "ponytail0 middle1 end2. hem0 ");

    rig->SetIsSimBone(false);
    // A rebuild must not turn the simulation on again. Being off looks different for the two
    // kinds: a BoneCloth is disabled, while a spring has its weight set to 0.
    rig->RebuildSims();
    EXPECT_FALSE(rig->GetBoneClothByName("hair")->IsEnabled());
    EXPECT_EQ(spring->weight, 0);
    rig->SetIsSimBone(true);
    EXPECT_TRUE(rig->GetBoneClothByName("hair")->IsEnabled());
    EXPECT_EQ(spring->weight, 1);

    // As when a garment is taken off.
    ponytail.GetObject().DestroyNow();
    rig->SetFkShowType(~0);
    rig->SetFKSize(30);
    EXPECT_FALSE(rig->GetSimBoneByName("middle"));
    EXPECT_TRUE(rig->GetSimBoneByName("hem")->render->IsRunning());
}

TEST_F(BoneHandles, APropGetsThemForItsSkinnedBonesLessTheMasked) {
    Transform& animal = AddNode("animal", nullptr);
    Transform& root = AddNode("root", animal);
    Transform& back = AddNode("back", root);
    Transform& tail = AddNode("tail", back);
    // The list has a repeated bone, a null and a child named before its parent. Each bone may get
    // one handle at most, and the null must be skipped.
    AddNode("fur", animal).GetObject().AddComponent<SkinnedMeshRenderer>()->bones = {
        root, back, AddNode("tuft", tail), tail, AddNode("Zuobiao", back), back, nullptr};
    // The mask has to be in place before Init builds the handles. Masking the tail takes out the
    // tuft below it too.
    animal.GetObject().AddComponent<ArchiveProp>()->bm = {{"tail"}};
    rig = animal.GetObject().AddComponent<FKComponet>();
    rig->Init(nullptr, "");
    const auto& handles = rig->allBoneDic[FkShowType::MainBone];
    ASSERT_THAT(Names(handles), ElementsAre("back", "Zuobiao"));
    // Zuobiao has nothing below it to reach to, so its handle has no mesh.
    EXPECT_TRUE(handles[0]->curMesh() && !handles[1]->curMesh());
}

TEST_F(BoneHandles, ACameraNearAHandSwapsTheBodysHandlesForThatHands) {
    AddFigure(kMannequin);
    ShowHandles();
    rig->BindEvent();
    PreferenceSettingCom::SetAutoChangeFkShow(true);
    // The length of the offset is the camera's distance from the left hand. The turn comes after
    // LookAt, so the camera looks elsewhere without changing its distance.
    const auto shownFrom = [&](Vec3 offset, float turn = 0) {
        LookAt(Bone(LeftHand).Position(), offset);
        camera->GetTransform().Rotate(Quat::Euler(0, turn, 0));
        RunFrames(2);
        return std::array{IsDrawn(LeftHandIndex1), IsDrawn(RightHandIndex1), IsDrawn(Spine)};
    };
    // The switch happens at a distance of 1, tried here from just outside and just inside.
    EXPECT_THAT(shownFrom(kForward * 1.01f), ElementsAre(false, false, true));
    EXPECT_THAT(shownFrom(kForward * 0.99f), ElementsAre(true, false, false));
    // As near as before but facing away: the body's handles come back, while those of the left
    // fingers remain.
    EXPECT_THAT(shownFrom(kForward * 0.99f, 180), ElementsAre(true, false, true));
    ARModel::Instance().isInARMode = true;
    // At a distance of 3 the finger handles would normally go. In AR mode they stay as they were.
    EXPECT_THAT(shownFrom(kForward * 3), ElementsAre(true, false, true));

    ARModel::Instance().isInARMode = false;
    preferences.autoChangeFkShow = false;
    // The preference was set as a plain field, so the watchers have to be told to read it again.
    for (const Ref<FKPhysic>& watcher : rig->physics) watcher->UpdateIsAutoChange();
    EXPECT_THAT(shownFrom(kForward * 3), ElementsAre(true, true, true));
}

using DrawnBoneHandles = DrawnFkRigTest;

TEST_F(DrawnBoneHandles, ShowThroughTheBodyInBothStylesAndFadeWithTheSlider) {
    AddFigure(kMannequin);
    // Lies on the line between hip and knee, inside the leg, so a handle is visible there only if
    // it is drawn through the body.
    const Vec3 thigh = Lerp(Bone(LeftUpLeg).Position(), Bone(LeftLeg).Position(), 0.3f);
    LookAt(thigh, kForward * 0.5f);
    // Taken before the handles are shown, as the colour to return to once they have faded out.
    const Color32 bare = Picture().At(200, 200);
    ShowHandles();
    for (const bool tubes : {true, false}) {
        // The first pass ends with the opacity at 0, so on the second pass the change of style has
        // to bring visible handles back.
        PreferenceSettingCom::SetIsAiBone(tubes);
        const Color32 normal = Picture().At(200, 200);
        // A handle at rest tints the pixel blue, and a selected one turns it clearly red.
        EXPECT_GT(normal.b, normal.r + 10);
        rig->OnBoneSelected(Bone(LeftUpLeg), true);
        const Color32 selected = Picture().At(200, 200);
        EXPECT_GT(selected.r, selected.b + 100);
        rig->ClearSelect();
        rig->SetFkAlpha(0);
        // Demands the exact bare colour, so a fully faded handle may leave no trace.
        EXPECT_EQ(Picture().At(200, 200), bare);
    }
}

}  // namespace
}  // namespace Kuvo3
