#include "platform/ar/ar_session.h"

#include "support/runtime_test.h"

namespace platform {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

std::vector<int> Ids(const std::vector<ArPlane>& planes) {
    std::vector<int> ids;
    for (const ArPlane& plane : planes) ids.push_back(plane.id);
    return ids;
}

TEST(ScriptedArSession, RaysMeetPlanesWithinTheirSizeNearestFirst) {
    ScriptedArSession session;
    session.ShowPlane({.id = 1, .pose = {}, .size = {2, 2}});
    session.ShowPlane({.id = 2, .pose = {{0, 1, 0}, {}}, .size = {2, 2}});
    session.ShowPlane({.id = 3, .pose = {{0, 0, 3}, Quat::Euler(-90, 0, 0)}, .size = {1, 1}});  // A wall.

    // The ray starts at height 5 and meets plane 2 at distance 4 and plane 1 at distance 5, so the
    // order is by distance and not by id. Sizes are full widths about the centre: x = 0.5 is
    // inside the edge at 1, and 1.5 is not.
    const auto hits = session.Raycast({{0.5f, 5, 0}, -kUp});
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(std::pair(hits[0].trackableId, hits[1].trackableId), std::pair(2, 1));
    EXPECT_THAT(hits[1].pose.position, IsNear(Vec3{0.5f, 0, 0}));
    EXPECT_FLOAT_EQ(hits[1].distance, 5);

    EXPECT_THAT(session.Raycast({{1.5f, 5, 0}, -kUp}), IsEmpty()) << "Beyond their edges";
    EXPECT_THAT(session.Raycast({{0, 5, 0}, kUp}), IsEmpty()) << "Behind the ray";
    // This ray runs parallel to both horizontal planes, so the wall is its one hit.
    const auto wall = session.Raycast({{0.2f, 0.3f, 0}, kForward});
    ASSERT_EQ(wall.size(), 1u);
    EXPECT_THAT(wall[0].pose.position, IsNear(Vec3{0.2f, 0.3f, 3}));
}

TEST(ScriptedArSession, ReportsEachChangeOnceAndFindsTheSurfacesAgainAfterAReset) {
    ScriptedArSession session;
    session.ShowPlane({.id = 1});
    session.ShowPlane({.id = 2});
    session.LosePlane(2);  // Gone before anybody heard of it.
    ArPlaneChanges changes = session.TakePlaneChanges();
    EXPECT_THAT(Ids(changes.added), ElementsAre(1));
    EXPECT_TRUE(changes.removed.empty());
    EXPECT_TRUE(session.TakePlaneChanges().IsEmpty());

    // Showing an id that is already known moves the plane and counts as an update, not as an
    // addition.
    session.ShowPlane({.id = 1, .pose = {{1, 0, 0}, {}}});
    EXPECT_THAT(Ids(session.TakePlaneChanges().updated), ElementsAre(1));

    // Reset empties the planes at once. The next take finds plane 1 anew, at its latest pose, and
    // reports it as added, so Planes must be read after that take.
    session.Reset();
    EXPECT_THAT(session.Planes(), IsEmpty());
    changes = session.TakePlaneChanges();
    EXPECT_THAT(Ids(changes.added), ElementsAre(1));
    EXPECT_THAT(session.Planes()[0].pose.position, IsNear(Vec3{1, 0, 0}));

    session.SetPlaneDetection(false);
    session.ShowPlane({.id = 4});
    EXPECT_TRUE(session.TakePlaneChanges().IsEmpty()) << "Not while detection is off";
}

TEST(ScriptedArSession, AnchorsGoWithTheirPlaneUnlessKept) {
    ScriptedArSession session;
    session.ShowPlane({.id = 1});
    session.ShowPlane({.id = 2});
    // There is no plane 9, so no anchor results.
    EXPECT_FALSE(session.AttachAnchor(9, {}));
    const ArAnchor kept = *session.AttachAnchor(1, {{1, 0, 0}, {}});
    session.AttachAnchor(2, {});
    // Keeping goes by the anchor's id, not the plane's, and has to happen before the plane is
    // lost, since the loss removes the anchors that were not kept.
    EXPECT_TRUE(session.KeepWithoutTrackable(kept.id));
    EXPECT_FALSE(session.KeepWithoutTrackable(99));
    EXPECT_EQ(session.GetAnchor(1)->id, kept.id);

    session.LosePlane(1);
    session.LosePlane(2);
    ASSERT_EQ(session.Anchors().size(), 1u);
    EXPECT_EQ(session.Anchors()[0].id, kept.id);
    EXPECT_FALSE(session.GetAnchor(2));
}

}  // namespace
}  // namespace platform
