/*
 * Checks ray hits on box, sphere, capsule and mesh colliders, one collider at a time and across
 * the scene. Solids are compared with meshes of the same shape on random rays; the scene tests
 * line shapes up along one forward ray from the origin and compare distances. No test runs a
 * frame, so a change to a transform, size, mesh or active state has to show in the very next
 * query.
 */
#include "platform/physics/raycast.h"

#include <random>

#include "platform/geometry/primitives.h"
#include "support/runtime_test.h"

namespace platform {
namespace {

constexpr Ray kAhead{kZero, kForward};

class RaycastTest : public RuntimeTest {
protected:
    // The mesh matters for MeshCollider alone; for other shapes the SetMesh call is not even
    // compiled.
    template <class Shape>
    Ref<Shape> Place(const Placement& placement, Shared<Mesh> mesh = nullptr) {
        const auto collider = SceneObject::Create()->AddComponent<Shape>();
        collider->GetTransform().SetLocal(placement);
        if constexpr (std::same_as<Shape, MeshCollider>) collider->SetMesh(mesh);
        return collider;
    }

    template <class Shape>
    Ref<Shape> PlaceAt(float z, Shared<Mesh> mesh = nullptr) {
        return Place<Shape>({{0, 0, z}, {}}, mesh);
    }

    // A miss gives -1, which no hit distance can equal.
    static float DistanceAhead() { return Raycast(kAhead).value_or(RayHit{nullptr, {}, {}, -1}).distance; }
};

TEST_F(RaycastTest, SolidsAgreeWithTheirMeshesWhenTurnedAndMirrored) {
    // Sphere and capsule take scales of equal magnitude, because an uneven scale would stretch
    // their meshes into shapes that the solids cannot match.
    const Placement even{{1, 2, 3}, Quat::Euler(20, 50, 70), {-2, 2, 2}};
    const Placement uneven{even.position, even.rotation, {1, -3, 2}};
    const std::pair<Ref<Collider>, Ref<Collider>> pairs[] = {
        {Place<BoxCollider>(uneven), Place<MeshCollider>(uneven, MakeCubeMesh())},
        {Place<SphereCollider>(even), Place<MeshCollider>(even, MakeSphereMesh(0.5f, 128))},
        {Place<CapsuleCollider>(even), Place<MeshCollider>(even, MakeCapsuleMesh(0.5f, 2, 128))},
    };
    std::mt19937 random;
    const auto any = [&] { return std::uniform_real_distribution(-1.0f, 1.0f)(random); };
    for (const auto& [solid, mesh] : pairs) {
        for (int i = 0; i < 200; ++i) {
            const Vec3 origin = even.position + Normalize(Vec3{any(), any(), any()}) * 20;
            // The target strays at most 0.25 * sqrt(3) = 0.43 from the centre, less than the box's
            // smallest half extent of 0.5, so value() has a hit to return. The reversed ray leads
            // away from the shape and must miss.
            const Ray ray = Ray::Through(origin, even.position + Vec3{any(), any(), any()} * 0.25f);
            const RayHit exact = solid->Raycast(ray).value(), faceted = mesh->Raycast(ray).value();
            ASSERT_THAT(exact.point, IsNear(faceted.point, 0.01f));
            ASSERT_THAT(exact.normal, IsNear(faceted.normal, 0.05f));
            ASSERT_FALSE(solid->Raycast({origin, -ray.direction}));
        }
        for (const auto& collider : {solid, mesh}) {
            EXPECT_FALSE(collider->Raycast({even.position, kUp})) << "from inside";
            // The ray passes 2.1 from the centre, while the box's corners reach sqrt(0.25 + 2.25 +
            // 1) = 1.87.
            EXPECT_FALSE(collider->Raycast({even.position + kUp * 2.1f + kBack * 9, kForward})) << "passing by";
        }
    }
}

TEST_F(RaycastTest, HitsComeNearestFirstWithinLayersAndDistance) {
    const auto far = PlaceAt<BoxCollider>(9);
    const auto near = PlaceAt<SphereCollider>(3);
    near->GetObject().SetLayer(8);
    PlaceAt<BoxCollider>(1)->GetObject().SetLayer(kIgnoreRaycastLayer);

    const auto hits = RaycastAll(kAhead);
    ASSERT_EQ(hits.size(), 2);
    EXPECT_EQ(hits[0].collider, Ref<Collider>(near));
    EXPECT_THAT(hits[1].point, IsNear(Vec3{0, 0, 8.5f}));
    EXPECT_THAT(hits[1].normal, IsNear(kBack));
    EXPECT_EQ(Raycast(kAhead, kInfinity, MaskOf(0)).value().collider, Ref<Collider>(far));
    // Here 8 is the distance limit, not a layer: the sphere's face at 2.5 is within it, the box's
    // at 8.5 is beyond.
    EXPECT_EQ(RaycastAll(kAhead, 8).size(), 1);
    EXPECT_FALSE(Raycast({kZero, kZero}));
}

TEST_F(RaycastTest, SeesEveryChangeWithinTheFrame) {
    const auto parent = SceneObject::Create();
    const auto box = PlaceAt<BoxCollider>(5);
    box->GetTransform().SetParent(parent->GetTransform());
    const auto mesh = MakeQuadMesh();
    PlaceAt<MeshCollider>(20, mesh);
    EXPECT_FLOAT_EQ(DistanceAhead(), 4.5f);
    parent->GetTransform().Translate({3, 0, 1});
    EXPECT_FLOAT_EQ(DistanceAhead(), 20);
    // The parent's move left the box centred at x 3, z 6, off the ray. Eight wide it spans x from
    // -1 to 7, and two deep its front lies at 5.
    box->SetSize({8, 1, 2});
    EXPECT_FLOAT_EQ(DistanceAhead(), 5);
    parent->SetActive(false);
    EXPECT_FLOAT_EQ(DistanceAhead(), 20);
    const auto clone = parent->Clone();
    clone->SetActive(true);
    EXPECT_FLOAT_EQ(DistanceAhead(), 5);
    clone->DestroyNow();

    PlaceAt<BoxCollider>(10);
    // The collider stands at 20, so local z -13 puts the quad at 7, before the new box's face at
    // 9.5.
    for (Vec3& position : mesh->positions) position.z = -13;
    mesh->MarkChanged();
    EXPECT_FLOAT_EQ(DistanceAhead(), 7);
}

TEST_F(RaycastTest, AMeshIsHitFromBehindOnlyWhenTwoSided) {
    const auto quad = Place<MeshCollider>({{0, 0, 4}, Quat::Euler(0, 180, 0)}, MakeQuadMesh());
    EXPECT_FALSE(Raycast(kAhead));
    quad->twoSided = true;
    // The reported normal is turned to face the ray's origin, although the quad's own front points
    // away.
    EXPECT_THAT(Raycast(kAhead).value().normal, IsNear(kBack));
}

TEST_F(RaycastTest, CollapsedAndFaultyShapesAreHarmless) {
    const Placement point{{0, 0, 1}, {}, kZero};
    Place<BoxCollider>(point);
    Place<SphereCollider>(point);
    Place<CapsuleCollider>(point);
    Place<MeshCollider>(point, MakeCubeMesh());
    PlaceAt<MeshCollider>(1);
    PlaceAt<SphereCollider>(1)->SetRadius(NAN);
    const auto faulty = MakeCubeMesh();
    faulty->subMeshes[0].indices[0] = 999;
    PlaceAt<MeshCollider>(2, faulty);
    // Scaled flat along z, this quad and the box after it still have an area facing the ray, so
    // they are the two hits expected.
    Place<MeshCollider>({{0, 0, 5}, {}, {1, 1, 0}}, MakeQuadMesh());
    Place<BoxCollider>({{0, 0, 6}, {}, {1, 1, 0}});

    EXPECT_NEAR(DistanceAhead(), 5, 1e-3f);
    EXPECT_EQ(RaycastAll(kAhead).size(), 2);
    // The index 999 lies outside the cube's vertices and is reported once, although two queries
    // have run.
    EXPECT_EQ(log.TakeErrors().size(), 1);
}

}  // namespace
}  // namespace platform
