/*
 * Checks which skinning operators Normalize() rewrites to a simpler form, and when two texture
 * records count as one. A skinning case puts one operator on the only vertex of a three-bone
 * model, normalises the model and compares the variant held afterwards with the expected one. The
 * texture test covers equality and hashing together, because an unordered set needs both to agree.
 */
#include "import/mmd/reader/raw_mmd_model.h"

#include <unordered_set>

#include <gtest/gtest.h>

namespace Kuvo3 {
namespace {

using S = SkinningOperator;

/// Bone 1 hangs from bone 0; bone 2 from nothing.
RawMMDModel ThreeBones(S::SkinningParam weights) {
    RawMMDModel model;
    model.Bones.resize(3);
    model.Bones[0].ParentIndex = -1;
    model.Bones[1].ParentIndex = 0;
    model.Bones[2].ParentIndex = -1;
    model.Vertices.resize(1);
    model.Vertices[0].SkinningOperator.Set(std::move(weights));
    return model;
}

TEST(SkinningNormalisation, KeepsOnlyTheBlendingThatChangesThePose) {
    struct Case {
        const char* what;
        S::SkinningParam before;
        S::SkinningParam after;
    };
    // The weight belongs to the first bone listed, so 0 leaves everything to the second. A weight
    // of 0.999995 is 0.000005 short of 1 and collapses to one bone, while 0.99998 is 0.00002 short
    // and stays as it was.
    const Case kCases[] = {
        {"spherical between a bone and its parent", S::Sdef{{0, 1}, 0}, S::Sdef{{0, 1}, 0}},
        {"spherical between unrelated bones, all on the second", S::Sdef{{0, 2}, 0}, S::Bdef1{2}},
        {"spherical between unrelated bones, all on the first", S::Sdef{{0, 2}, 1}, S::Bdef1{0}},
        {"spherical between unrelated bones, shared", S::Sdef{{0, 2}, 0.5f}, S::Bdef2{{0, 2}, 0.5f}},
        {"two bones, nearly none on the first", S::Bdef2{{0, 2}, 0.0000005f}, S::Bdef1{2}},
        {"two bones, nearly all on the first", S::Bdef2{{0, 2}, 0.999995f}, S::Bdef1{0}},
        {"two bones, not near enough", S::Bdef2{{0, 2}, 0.99998f}, S::Bdef2{{0, 2}, 0.99998f}},
        {"four bones, all on one", S::Bdef4{{0, 1, 2, 0}, {1, 0, 0, 0}}, S::Bdef4{{0, 1, 2, 0}, {1, 0, 0, 0}}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        RawMMDModel model = ThreeBones(c.before);
        model.Normalize();
        const S& skin = model.Vertices[0].SkinningOperator;
        EXPECT_EQ(skin.Param.index(), c.after.index());
        // Type and the variant are two records of the same choice, so a rewrite has to change
        // both.
        EXPECT_EQ(static_cast<size_t>(skin.Type), c.after.index());
        // std::get below throws when another alternative is held, so a mismatch ends this case and
        // lets the next one run.
        if (skin.Param.index() != c.after.index()) continue;
        std::visit(
            [&](const auto& expected) {
                using T = std::decay_t<decltype(expected)>;
                const T& got = std::get<T>(skin.Param);
                EXPECT_EQ(got.BoneId, expected.BoneId);
                if constexpr (!std::is_same_v<T, S::Bdef1>) {
                    EXPECT_EQ(got.BoneWeight, expected.BoneWeight);
                }
            },
            c.after);
    }
}

TEST(SkinningNormalisation, FailsForASphericalVertexOnABoneThatIsNotThere) {
    // Valid bone ids are 0 to 2 here, so 7 has no bone whose parent could be looked up.
    RawMMDModel model = ThreeBones(S::Sdef{{0, 7}, 0.5f});
    EXPECT_ANY_THROW(model.Normalize());
}

TEST(ModelTextureRecords, AreOneWhenTheirPathsAre) {
    const MMDTexture skin("tex/skin.png"), sameSkin("tex/skin.png"), hair("tex/hair.png"), none, alsoNone;
    EXPECT_EQ(skin, sameSkin);
    EXPECT_NE(skin, hair);
    EXPECT_NE(skin, none);
    EXPECT_EQ(none, alsoNone);
    const std::hash<MMDTexture> hash;
    EXPECT_EQ(hash(skin), hash(sameSkin));
    EXPECT_EQ(hash(none), 0u);
    // Five records go in and three stay: the skin path, the hair path and the empty record.
    EXPECT_EQ(std::unordered_set<MMDTexture>({skin, sameSkin, hair, none, alsoNone}).size(), 3u);
}

}  // namespace
}  // namespace Kuvo3
