/*
 * Creates winds through OperWind requests and follows their settings to the wind component,
 * through a save and load, and through the scale gizmo. Each wind has the settings as the host
 * sent them in wInfo and the converted values in windComponent, and the tests compare the two.
 */
#include "scene/wind/wind_com.h"

#include "platform/cloth/wind_zone.h"
#include "scene/wind/archive_wind.h"
#include "support/scene_objects_test.h"
#include "viewport/gizmo/model_subline_com.h"

namespace Kuvo3 {
namespace {

class Winds : public SceneObjectsTest {
protected:
    // No operType is set, so a request left at its default makes a wind. The newest is expected
    // last in GetNodes.
    int Create(const char* settings) {
        pb::OperWind request;
        *request.mutable_winfo() = Msg<pb::WindInfo>(settings);
        Send(request);
        return World::Com<WindCom>()->GetNodes().back()->index;
    }

    pb::OperWind Get(int index) {
        // The intensity sent along is a filler and does not come back: the answer holds the wind's
        // own settings.
        auto request = Msg<pb::OperWind>(R"({"operType": "GetData", "wInfo": {"intensity": 1}})");
        request.set_optindex(index);
        return Ask<pb::OperWind>(request);
    }
};

TEST_F(Winds, SettingsReachTheZoneWhichKeepsItsKind) {
    ArchiveWind& wind =
        Existing<ArchiveWind>(Create(R"({"isOn": true, "intensity": 130, "turbulence": 25, "xDir": 50, "yDir": 75})"));
    EXPECT_EQ(wind.GetName(), "全局风");
    const Wind blowing = wind.windComponent->GetWind();
    EXPECT_EQ(blowing.strength, 130);
    // Turbulence arrives in hundredths, so 25 becomes 0.25, while strength is passed on as it is.
    EXPECT_FLOAT_EQ(blowing.turbulence, 0.25f);
    EXPECT_THAT(blowing.direction, IsNear(kRight));
    EXPECT_THAT(wind.GetTransform().Child(0).Find("Directional")->Forward(), IsNear(kRight));

    auto edit = Msg<pb::OperWind>(R"({"operType": "SetData", "wInfo": {"wType": "Area", "xDir": 150}})");
    edit.set_optindex(wind.index);
    Send(edit);
    // The edit does not mention isOn, and that alone switches the wind off: settings left out are
    // not kept from before.
    EXPECT_FALSE(wind.windComponent->IsEnabled());
    EXPECT_EQ(wind.windComponent->angleX, 180);
    // The settings now say Area, but the zone remains what it was created as.
    EXPECT_EQ(wind.windComponent->shape, Wind::Shape::Directional);
    EXPECT_EQ(Get(wind.index).winfo().wtype(), pb::WindInfo::Area);
}

TEST_F(Winds, AnAreaWindSurvivesALoad) {
    const int index = Create(R"({"isOn": true, "wType": "Area", "intensity": 50, "frequency": 7, "areaRadius": 30})");
    TransformOf(index).SetPosition({1, 2, 3});
    Existing(index).GetObject().name = "draught";
    const std::string before = Get(index).winfo().DebugString();
    SaveAndReload();

    EXPECT_EQ(Get(index).winfo().DebugString(), before);
    EXPECT_EQ(Existing(index).GetName(), "draught");
    const Wind blowing = Existing<ArchiveWind>(index).windComponent->GetWind();
    EXPECT_EQ(blowing.shape, Wind::Shape::Radial);
    // The radius is a tenth of the setting, so 30 becomes 3.
    EXPECT_FLOAT_EQ(blowing.radius, 3);
    EXPECT_THAT(blowing.centre, IsNear(Vec3{1, 2, 3}));
}

TEST_F(Winds, TheScaleGizmoSetsTheRadiusOfTheSelectedAreaWind) {
    ArchiveWind& wind = Existing<ArchiveWind>(Create(R"({"wType": "Area", "areaRadius": 50})"));
    ModelSublineCom& gizmo = *World::Com<ModelSublineCom>();
    wind.OnArchiveSelect();
    // Selecting twice must not listen twice: the radius goes from 5 to 7 below, where two
    // listeners would make it 9.
    wind.OnArchiveSelect();
    gizmo.onInOptAmount.Raise(wind.GetTransform(), 2);
    // The amount concerns another object, so the wind has to ignore it.
    gizmo.onInOptAmount.Raise(TransformOf(AddObject()), 2);
    EXPECT_FLOAT_EQ(wind.windComponent->radius, 7);
    gizmo.onInOptAmount.Raise(wind.GetTransform(), -20);
    // 7 - 20 would be negative, and the radius stops at 0.
    EXPECT_EQ(wind.wInfo.arearadius(), 0);

    wind.GetTransform().SetLocalScale({4, 4, 4});
    gizmo.onInOptByScale.Raise(wind.GetTransform(), {});
    // The marker's size in the world must not grow with the scale of 4 set on the wind.
    EXPECT_THAT(wind.GetTransform().Child(0).Find("Area")->WorldScale(), IsNear(kOne * 0.1f));

    wind.OnArchiveUnSelect();
    gizmo.onInOptAmount.Raise(wind.GetTransform(), 2);
    EXPECT_EQ(wind.wInfo.arearadius(), 0);
}

TEST_F(Winds, ARequestWithoutSettingsChangesNothing) {
    const int index = Create(R"({"intensity": 9})");
    pb::OperWind request;
    request.set_optindex(index);
    for (const auto operation : {pb::OperWind::Create, pb::OperWind::SetData}) {
        request.set_opertype(operation);
        Send(request);
        // Each of the two requests is refused with one error that names the absent field.
        EXPECT_THAT(TakeErrors(), testing::ElementsAre(testing::HasSubstr("wInfo")));
    }
    EXPECT_EQ(World::Com<WindCom>()->GetNodes().size(), 1u);
    EXPECT_EQ(Get(index).winfo().intensity(), 9);
    // An index that no wind has is answered without settings.
    EXPECT_FALSE(Get(999).has_winfo());
}

TEST_F(Winds, ALoadKeepsTheKindThatAWindWasMadeAs) {
    const int index = Create(R"({"wType": "Area"})");
    // This edit names no wType, so the kind after the load has to come from how the wind was made.
    auto edit = Msg<pb::OperWind>(R"({"operType": "SetData", "wInfo": {"isOn": true, "areaRadius": 40}})");
    edit.set_optindex(index);
    Send(edit);
    SaveAndReload();
    EXPECT_EQ(Existing<ArchiveWind>(index).windComponent->shape, Wind::Shape::Radial);
}

}  // namespace
}  // namespace Kuvo3
