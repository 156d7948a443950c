#pragma once

#include "actor/cloth/cloth_changing_com.h"
#include "actor/cloth/cloth_com.h"
#include "actor/cloth/cloth_shape_sync.h"
#include "actor/rig/morph/morph_component.h"
#include "platform/cloth/bone_cloth.h"
#include "support/actor_test.h"

namespace Kuvo3 {

/// An engine in which the base body can be dressed from the starter library. Nothing swings.
class DressingTest : public ActorTest {
protected:
    static constexpr const char* kClothes = "cloth_ch_vriod_002";
    static constexpr const char *kBlouse = "sailor_blouse", *kSkirt = "pleated_skirt";
    static constexpr const char *kBoots = "ankle_boots", *kHair = "bob_hair";
    /// The names by which the blouse and the boots are shown, and which their files in the package bear.
    static constexpr const char *kBlouseName = "水手服", *kBootsName = "短靴";

    DressingTest() { SetClothSimulationEnabled(false); }

    static ClothChangingCom& Changing() { return *World::Com<ClothChangingCom>(); }
    static void LoadClothes() { Assets().LoadAsset(kClothes, LibraryPath(std::string("cloth/") + kClothes)); }

    static void Wear(const ArchiveActor& actor, const std::vector<std::string>& ids) {
        LoadClothes();
        for (const std::string& id : ids) Changing().ChangeCloth(actor.index, id);
    }

    static SkinnedMeshRenderer& Skin(const ArchiveActor& actor, const std::string& name = "Meshes/Body") {
        return *actor.GetTransform().Child(0).Find(name)->GetComponent<SkinnedMeshRenderer>();
    }
    static SkinnedMeshRenderer& Worn(const ArchiveActor& actor, pb::DiyActorParamPrefabType part) {
        return *At(actor.clothCom->GetCloth(part)->clothSmr, 0);
    }

    /// From -100 to 100, for a key such as "Leg_Length".
    static void SetSlider(const ArchiveActor& actor, const std::string& key, float value) {
        actor.GetComponentInChildren<MorphComponent>()->SetShapeValue("", key, {key + "_Pos", key + "_Neg"}, value);
    }

    /// As it is drawn, in the space of the actor's object.
    static std::vector<Vec3> Vertices(const ArchiveActor& actor, const SkinnedMeshRenderer& skin) {
        std::vector<Vec3> vertices = skin.Deformed()->positions;
        const Mat4 toActor = actor.GetTransform().WorldToLocal() * skin.MeshToWorld();
        for (Vec3& vertex : vertices) vertex = toActor.TransformPoint(vertex);
        return vertices;
    }

    static float Furthest(const std::vector<Vec3>& a, const std::vector<Vec3>& b) {
        float furthest = 0;
        for (size_t i = 0; i < a.size(); ++i) furthest = std::max(furthest, Distance(a[i], At(b, i)));
        return furthest;
    }

    /// Away from the origin, turned and scaled, with an arm raised and the head bowed.
    static void Displace(const ArchiveActor& actor) {
        actor.GetTransform().SetLocal({{3, 0, 2}, Quat::Euler({0, 90, 0}), kOne * 1.5f});
        Bone(actor, HumanBone::RightUpperArm).SetLocalEulerAngles({0, 0, 70});
        Bone(actor, HumanBone::Head).SetLocalEulerAngles({30, 0, 0});
    }
};

}  // namespace Kuvo3
