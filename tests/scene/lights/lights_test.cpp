#include "../cameras/view_test.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "platform/assets/resources.h"
#include "platform/canvas/rect_transform.h"
#include "platform/input/input.h"
#include "platform/io/files.h"
#include "platform/physics/raycast.h"
#include "platform/post/lens_flare.h"
#include "platform/post/volumetric_light.h"
#include "platform/rendering/environment.h"
#include "platform/rendering/light.h"
#include "platform/rendering/pipeline.h"
#include "scene/lights/archive_light.h"
#include "scene/lights/light_com.h"
#include "viewport/gizmo/model_subline_com.h"
#include "viewport/input/input_com.h"
#include "viewport/selection/selected_target.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;
using testing::SizeIs;

/// The scene starts with a directional light, which has id 0.
template <class Base>
class LightsOf : public Base {
protected:
    static LightCom& Service() { return *World::Com<LightCom>(); }
    static Ref<ArchiveLight> LightAt(int place) { return At(Service().GetLightIds(), place); }

    Ref<ArchiveLight> Create(pb::KVLightType type) {
        pb::CreateLight request;
        request.set_ltype(type);
        this->Send(request);
        return Service().GetLightIds().back();
    }

    static pb::EditLightNode Changed(Ref<ArchiveLight> light, const std::string& changes) {
        pb::EditLightNode request;
        *request.mutable_node() = light->curNode();
        request.mutable_node()->MergeFrom(Msg<pb::LightNode>(changes));
        return request;
    }
    void Edit(Ref<ArchiveLight> light, const std::string& changes) { this->Send(Changed(light, changes)); }

    pb::AmbientLightNode Ambient() { return this->template Ask<pb::EditAmbientLight>().node(); }

    void EditAmbient(pb::EditAmbientLight::OperType type, const std::string& changes) {
        pb::EditAmbientLight request;
        request.set_opertype(type);
        *request.mutable_node() = Ambient();
        request.mutable_node()->MergeFrom(Msg<pb::AmbientLightNode>(changes));
        this->Send(request);
    }

    std::string WritePicture(int width, int height) {
        const std::string path = this->dataFolder / "picture.png";
        SavePng(path, Image(width, height, {255, 0, 0, 255}));
        return path;
    }
};

using Lights = LightsOf<ViewTest>;
using LitPictures = LightsOf<DrawingViewTest>;

TEST_F(Lights, NewLightsListTheirDefaults) {
    const Ref<ArchiveLight> spot = Create(pb::Spot), point = Create(pb::Point);
    Ring::Get().FindAndRemoveComponent<SelectedTarget>();
    Ring::Get().AddGoComponent<SelectedTarget>(spot->GetObject());
    const auto list = Ask<pb::GetLightNodeList>().nodelist();
    ASSERT_THAT(list, SizeIs(3));

    EXPECT_EQ(list[1].name(), "spot_1");
    EXPECT_EQ(list[1].object(), spot->index);
    EXPECT_EQ(std::tuple(list[1].intensity(), list[1].spotangle(), list[1].innerspotangle()), std::tuple(20, 30, 20));
    EXPECT_FLOAT_EQ(spot->thisLight->intensity, 4);
    EXPECT_FLOAT_EQ(spot->thisLight->spotAngle, 53.4f);
    EXPECT_THAT(spot->thisLight->GetTransform().Forward(), IsNear(Normalize(Vec3{1, -1, 0})));
    EXPECT_TRUE(list[1].is3dfocus() && !list[2].is3dfocus());

    EXPECT_EQ(list[2].range(), 70);
    EXPECT_EQ(list[2].shadows(), pb::LightNode::None);
    EXPECT_EQ(list[2].volumetic().falloff(), 80);
    EXPECT_FLOAT_EQ(point->thisLight->range, 2.7f);
    EXPECT_TRUE(point->point_model->IsActive() && !point->spot_model->IsActive());
    EXPECT_EQ(Service().GetMainLight(), LightAt(0)->thisLight);
}

TEST_F(Lights, ACopyHasItsOwnIdAndNoIdIsUsedTwice) {
    Create(pb::Spot)->UpdateSelfOriginIndex();
    Send<pb::CopyLight>(R"({"lightIndex": 1})");
    Send<pb::CopyLight>(R"({"lightIndex": 9})");
    Edit(LightAt(2), R"({"intensity": 80})");
    EXPECT_EQ(LightAt(2)->tranInfo->originindex(), 0);
    SaveAndLoad();

    std::vector<std::pair<int, float>> lights;
    for (const pb::LightNode& node : Service().GetLightNodes())
        lights.emplace_back(node.lightindex(), node.intensity());
    EXPECT_THAT(lights, testing::UnorderedElementsAre(std::pair(0, 20.0f), std::pair(1, 20.0f), std::pair(2, 80.0f)));

    Service().DeleteLight("spot_1");
    EXPECT_EQ(Create(pb::Point)->GetName(), "point_3");
    EXPECT_THAT(Service().GetLightIds(), SizeIs(3));
}

TEST_F(Lights, ANameThatTheUserGaveStaysThroughAnEditANewKindAndALoad) {
    const int spot = Create(pb::Spot)->index, point = Create(pb::Point)->index;
    Send<pb::ChangeName>(fmt::format(R"({{"index": {}, "newName": "rim light"}})", spot).c_str());
    Edit(Ring::Get().Find<ArchiveLight>(spot), R"({"intensity": 60})");
    Ring::Get().FindAndRemoveComponent<SelectedTarget>();
    Ring::Get().AddGoComponent<SelectedTarget>(Ring::Get().Find<ArchiveLight>(spot)->GetObject());
    Send<pb::ReplaceObject>(R"({"operType": "ReplaceLight", "id": "Point"})");
    SaveAndLoad();

    std::vector<std::string> names;
    const auto listed = Ask<pb::GetLightNodeList>();
    for (const pb::LightNode& node : listed.nodelist()) names.push_back(node.name());
    EXPECT_THAT(names, ElementsAre("dir_0", "rim light", "point_2"));
    EXPECT_EQ(Ring::Get().Find<ArchiveLight>(spot)->GetName(), "rim light");
    EXPECT_EQ(Ring::Get().Find<ArchiveLight>(point)->GetName(), "point_2");

    // Lights are deleted by name, so a copy takes a name of its own.
    Send<pb::CopyLight>(R"({"lightIndex": 1})");
    EXPECT_EQ(Service().GetLightIds().back()->GetName(), "point_3");
}

TEST_F(Lights, ADragOfEditsInTheEditorIsOneStepOfTheHistory) {
    const Ref<ArchiveLight> light = LightAt(0);
    Input::FeedTouch(0, TouchPhase::Began, {10, 10});
    SendAsEditor(Changed(light, R"({"intensity": 40})"));
    SendAsEditor(Changed(light, R"({"intensity": 150, "object": 99, "hideShadows": true})"));
    Input::FeedTouch(0, TouchPhase::Ended, {10, 10});
    RunFrames(2);
    EXPECT_EQ(light->curNode().intensity(), 150);
    EXPECT_FLOAT_EQ(light->thisLight->intensity, 4);
    EXPECT_FALSE(light->curNode().hideshadows() || light->curNode().object() == 99);

    Send<pb::OperHistory>(R"({"operType": "Last"})");
    EXPECT_FLOAT_EQ(light->thisLight->intensity, 0.8f);
    Send<pb::OperHistory>(R"({"operType": "Next"})");
    EXPECT_FLOAT_EQ(light->thisLight->intensity, 4);
}

TEST_F(Lights, HazeStartsAfreshOnlyWithANewKind) {
    const Ref<ArchiveLight> light = Create(pb::Spot);
    Send<pb::EditLightVolumetic>(
        R"({"lightIndex": 1, "volumetic": {"isVolumeticOn": true, "intensity": 100, "falloff": 100}})");
    EXPECT_EQ(std::pair(light->volumetricLight->brightness, light->volumetricLight->rangeFalloff),
              std::pair(2.5f, 30.f));
    Edit(light, R"({"range": 50})");
    EXPECT_EQ(light->curNode().volumetic().falloff(), 100);

    Edit(light, R"({"lType": "Point"})");
    EXPECT_EQ(light->GetName(), "point_1");
    EXPECT_EQ(light->curNode().volumetic().falloff(), 80);
    EXPECT_FLOAT_EQ(light->volumetricLight->rangeFalloff, 80);

    Edit(light, R"({"lType": 5, "range": 1})");
    Send<pb::CreateLight>(R"({"lType": 5})");
    EXPECT_THAT(TakeErrors(), SizeIs(2));
    EXPECT_EQ(light->curNode().range(), 50);
    EXPECT_THAT(Service().GetLightIds(), SizeIs(2));
}

TEST_F(Lights, UndoingAnEditLeavesTheFlareAndHazeThatCameAfterIt) {
    const Ref<ArchiveLight> light = Create(pb::Spot);
    Input::FeedTouch(0, TouchPhase::Began, {10, 10});
    Edit(light, R"({"intensity": 80})");
    Input::FeedTouch(0, TouchPhase::Ended, {10, 10});
    RunFrames(2);
    Send<pb::EditLightVolumetic>(R"({"lightIndex": 1, "volumetic": {"isVolumeticOn": true}})");
    Send<pb::EditLightLensFlare>(R"({"lightIndex": 1, "lensFlare": {"isLenFlareOn": true}})");

    Send<pb::OperHistory>(R"({"operType": "Last"})");
    EXPECT_EQ(light->curNode().intensity(), 20);
    EXPECT_TRUE(light->curNode().volumetic().isvolumeticon());
    EXPECT_TRUE(light->curNode().lensflare().islenflareon());
}

TEST_F(Lights, ACookieIsBuiltInOrASquareOfAFile) {
    const Ref<ArchiveLight> light = Create(pb::Spot);
    Edit(light, R"({"cookiePath": "2Cross"})");
    EXPECT_FALSE(light->thisLight->cookie);
    Edit(light, R"({"coolieActive": true})");
    EXPECT_EQ(light->thisLight->cookie->name, "2Cross");

    const std::string changes = fmt::format(R"({{"cookiePath": "{}/picture.png"}})", dataFolder.Path().string());
    Edit(light, changes);
    EXPECT_FALSE(light->thisLight->cookie);
    WritePicture(512, 256);
    Edit(light, changes);
    EXPECT_EQ(light->thisLight->cookie->Size(), (Vec2Int{256, 256}));
}

TEST_F(Lights, TheScaleGizmoSetsTheRangeOfTheSelectedPointLight) {
    const Ref<ArchiveLight> light = Create(pb::Point);
    const Ref<ArchiveLight> other = Create(pb::Point);
    const ModelSublineCom& gizmo = *World::Com<ModelSublineCom>();
    Ring::Get().FindAndRemoveComponent<SelectedTarget>();
    light->OnArchiveSelect();
    light->GetTransform().SetLocalScale(kOne * 4);
    gizmo.onInOptByScale.Raise(light->GetTransform(), kOne);
    gizmo.onInOptAmount.Raise(light->GetTransform(), 0.5f);
    // Selected beside the object that the gizmo scales, it keeps its own range.
    gizmo.onInOptAmount.Raise(other->GetTransform(), 0.5f);
    light->OnArchiveUnSelect();
    gizmo.onInOptAmount.Raise(light->GetTransform(), 0.5f);

    EXPECT_EQ(light->curNode().range(), 65);
    EXPECT_FLOAT_EQ(light->thisLight->range, 3.15f);
    EXPECT_THAT(light->point_model->GetTransform().WorldScale(), IsNear(kOne));
}

// ---- The ambient light

TEST_F(Lights, AmbientEditsReadBackAndUndo) {
    const pb::AmbientLightNode start = Ambient();
    EXPECT_EQ(start.hdrname(), "sunset_in_the_chalk_quarry_2k");
    EXPECT_GT(start.maxshadowdis(), 0);

    EditAmbient(pb::EditAmbientLight::SetScale, R"({"hdrScale": 150})");
    EXPECT_EQ(Ambient().hdrscale(), 100);
    EXPECT_FLOAT_EQ(Environment::Get().sky->GetFloat("_Exposure"), 3.45f);
    EditAmbient(pb::EditAmbientLight::SetAmbType, R"({"ambType": "FillColor"})");
    EXPECT_EQ(Environment::Get().sky->GetColor("_Tint"), kRed);
    EditAmbient(pb::EditAmbientLight::SetAmbType, R"({"ambType": "NoneHdr"})");
    EditAmbient(pb::EditAmbientLight::SetHdrName, R"({"hdrName": "dusk"})");
    EXPECT_EQ(Environment::Get().sky->name, "None");

    Send<pb::EditAmbientLight>(R"({"operType": "SetScale"})");
    EXPECT_THAT(TakeErrors(), SizeIs(1));
    for (int i = 0; i < 4; ++i) Send<pb::OperHistory>(R"({"operType": "Last"})");
    EXPECT_THAT(Ambient(), SameMessage(start));
    EXPECT_EQ(Ambient().hdrscale(), 25);
    EXPECT_FLOAT_EQ(Environment::Get().sky->GetFloat("_Exposure"), 0.8625f);
}

TEST_F(Lights, APictureSkyKeepsItsAngleThroughALoad) {
    EditAmbient(pb::EditAmbientLight::SetPicturePath,
                fmt::format(R"({{"ambType": "Picture", "picturePath": "{}"}})", WritePicture(8, 4)));
    EditAmbient(pb::EditAmbientLight::SetAngle, R"({"hdrAngle": 25})");
    Environment::Get().sky->SetTextureOffset("_MainTex", {0.9f, 0});
    SaveAndLoad();

    const Material& sky = *Environment::Get().sky;
    EXPECT_EQ(Ambient().hdrangle(), 25);
    EXPECT_EQ(sky.MainTexture()->Width(), 8);
    EXPECT_FLOAT_EQ(sky.GetTextureOffset("_MainTex").x, 0.25f);
    EXPECT_EQ(sky.GetFloat("_Rotation"), 0);

    EditAmbient(pb::EditAmbientLight::SetPicturePath, R"({"picturePath": "/missing.png"})");
    EXPECT_FALSE(sky.MainTexture());
}

// ---- Presets

TEST_F(Lights, APresetIsAnnouncedOnlyOnceItIsWritten) {
    std::vector<std::string> tips;
    EventManager::AddEventListener(UIEvent::IMMEDIATE_COMMAND, [&](std::string tip) { tips.push_back(tip); });
    for (const char* id : {"", ".", "..", "../x", "a/b", "/tmp/x"}) Service().SaveGloalColor(id, "Name");
    EXPECT_FALSE(std::filesystem::exists(dataFolder / "assets"));
    FailNextWrite();
    Service().SaveGloalColor("warm", "Name");
    const std::string path = dataFolder / "assets/globalcolor/pre/warm/warm.kvm";
    EXPECT_FALSE(Service().GetPre("warm", path));
    EXPECT_THAT(TakeErrors(), SizeIs(9));

    Service().SaveGloalColor("warm", "Name");
    EXPECT_THAT(tips, ElementsAre("保存着色 warm"));
    const Shared<pb::DIYPreposing> preset = Service().GetPre("warm", path);
    ASSERT_THAT(preset->frames(), SizeIs(1));
    EXPECT_THAT(preset->frames(0).nodes(), ElementsAre(testing::Property(&pb::ArchiveNode::type, pb::Light),
                                                       testing::Property(&pb::ArchiveNode::name, "c_1")));
    EXPECT_EQ(preset->frames(0).ambinfo().hdrscale(), 25);
    EXPECT_EQ(Service().GetPre("warm", "elsewhere.kvm"), preset);
}

TEST_F(LitPictures, TheLibrarysPresetWarmsOneSide) {
    AddShape(MakeSphereMesh(0.6f), {0, 1, 0}, kGray);
    LookFrom({0, 1, 3}, {0, 1, 0});
    const auto warmth = [&] { return Picture().At(188, 130).r - Picture().At(188, 130).b; };
    const int before = warmth();

    pb::SceneOperation request = Msg<pb::SceneOperation>(R"({"operType": "LoadGlobalColor", "sId": "golden"})");
    request.set_spath(Resources::InstallFolder() / "library/globalcolor/pre/globalcolor_golden_hour.kvm");
    Send(request);
    SavePicture("preset", Picture());
    EXPECT_THAT(Service().GetLightIds(), SizeIs(3));
    EXPECT_EQ(Ambient().hdrname(), "dusk");
    EXPECT_GT(warmth(), before + 40);
}

// ---- Pictures

TEST_F(LitPictures, FlareHazeAndACopyLookTheSameAfterALoad) {
    const auto picture = [&] {
        AddShape(MakePlaneMesh(), {});
        LookFrom({3, 1, 6}, {-1.5f, 2, 0});
        return Picture();
    };
    EditAmbient(pb::EditAmbientLight::SetAmbType, R"({"ambType": "NoneHdr"})");
    Create(pb::Spot);
    const Image plain = picture();
    Send<pb::EditLightVolumetic>(R"({"lightIndex": 1, "volumetic": {"isVolumeticOn": true, "intensity": 70}})");
    Send<pb::EditLightLensFlare>(R"({"lightIndex": 1, "lensFlare": {"isLenFlareOn": true, "type": "Glow",
        "lensFlareTextureName": "Star", "intensity": 1, "scale": 1}})");
    Send<pb::CopyLight>(R"({"lightIndex": 1})");
    LightAt(2)->GetTransform().SetWorldPose({{0, 2.5f, 0}, Quat::Euler(20, 25, 0)});
    World::Com<InputCom>()->UnSelectTargetObject(false);  // Without the outline of the selected copy.
    const auto list = Ask<pb::GetLightNodeList>();
    const Image before = Picture();
    SavePicture("flare_and_haze", before);
    EXPECT_GT(Difference(before, plain), 100);

    SaveAndLoad();
    EXPECT_THAT(Ask<pb::GetLightNodeList>(), SameMessage(list));
    EXPECT_LE(Difference(picture(), before), 2);
}

TEST_F(LitPictures, EveryFlareAndCookieShows) {
    EditAmbient(pb::EditAmbientLight::SetAmbType, R"({"ambType": "NoneHdr"})");
    Service().DeleteLight("dir_0");
    const Ref<ArchiveLight> light = Create(pb::Spot);
    light->GetTransform().SetWorldPose({{0.5f, 0.4f, 0}, {}});
    LookFrom({0, 0, 3}, {});
    const Image withoutFlare = Picture();
    for (const auto type : {pb::KVLightLensFlare::Halo, pb::KVLightLensFlare::Facula, pb::KVLightLensFlare::Glow}) {
        EXPECT_FALSE(Service().GetLensFlareTextures(type).empty());
        for (const std::string& name : Service().GetLensFlareTextures(type)) {
            auto flare = Msg<pb::KVLightLensFlare>(R"({"isLenFlareOn": true, "intensity": 1, "scale": 1})");
            flare.set_type(type);
            flare.set_lensflaretexturename(name);
            light->EditLightLensFlare(flare);
            SavePicture("flare_" + name, Picture());
            EXPECT_GT(Difference(Picture(), withoutFlare), 100) << name;
        }
    }

    light->EditLightLensFlare({});
    light->GetTransform().SetWorldPose({{0, 2, 0}, Quat::Look(-kUp, kForward)});
    AddShape(MakePlaneMesh(), {});
    LookFrom({0, 3.3f, -1}, {});
    const Image withoutCookie = Picture();
    for (const std::string_view key : LightCom::kBuiltInCookies) {
        Edit(light, fmt::format(R"({{"coolieActive": true, "cookiePath": "{}"}})", key));
        SavePicture(fmt::format("cookie_{}", key), Picture());
        EXPECT_GT(Difference(Picture(), withoutCookie), 100) << key;
    }
}

TEST_F(LitPictures, LookingAlongASpotShowsRingsOfItsAngles) {
    const Ref<ArchiveLight> light = Create(pb::Spot);
    light->spot_model->GetComponent<Renderer>()->SetEnabled(false);
    LookFrom(light->GetTransform().Position(), light->GetTransform().TransformPoint(kForward));
    const Image plain = Picture();
    light->SetIsAlignView(true);
    Edit(light, R"({"spotAngle": 50})");
    SavePicture("rings", Picture());
    EXPECT_GT(Difference(Picture(), plain), 30);

    Transform& tag = *light->spot_model->GetTransform().Find("AlignViewTag");
    const auto width = [](Transform& node) { return node.GetComponent<RectTransform>()->Size().x; };
    EXPECT_NEAR(width(*tag.Find("MaxCircle")) / width(tag), 89.0f / 180, 1e-4f);
    light->SetIsAlignView(false);
    EXPECT_EQ(Difference(Picture(), plain), 0);
}

TEST_F(LitPictures, ModelsOfLightsAndCamerasShowAndCanBePicked) {
    view->target = RenderTarget::Take({.size = {720, 360}});
    view->background = Camera::Background::Color;
    view->backgroundColor = Color::FromBytes(71, 71, 71);
    const Ref<ArchiveBase> objects[] = {LightAt(0), Create(pb::Spot), Create(pb::Point), CameraNumber(2)};
    for (int i = 0; i < 4; ++i) objects[i]->GetTransform().SetWorldPose({{i * 0.45f, 0, 0}, Quat::Euler(15, 60, 0)});
    LookFrom({0.65f, 0.3f, 1.6f}, {0.65f, 0, 0});
    const Image picture = Picture();
    SavePicture("models", picture);

    for (const Ref<ArchiveBase>& object : objects) {
        const Vec3 place = object->GetTransform().Position(), pixel = view->WorldToScreenPoint(place);
        EXPECT_GT(Brightness(picture.At(pixel.x, pixel.y)), 110) << object->GetName();
        const auto hit = Raycast(Ray::Through(view->GetTransform().Position(), place));
        EXPECT_EQ(hit.value().collider->GetComponentInParent<ArchiveBase>(), object);
    }
}

TEST_F(LitPictures, TheShadowFloorShowsOnlyShadows) {
    AddShape(MakeSphereMesh(0.4f), {0, 0.4f, 0});
    LookFrom({0, 3, 2}, {});
    Service().SetShadowFloor(false);
    const Image without = Picture();
    Service().SetShadowFloor(true);
    const Image with = Picture();
    SavePicture("shadow_floor", with);
    const Vec3 shadow = view->WorldToScreenPoint({-0.45f, 0, -0.55f});
    EXPECT_LT(Brightness(with.At(shadow.x, shadow.y)), Brightness(without.At(shadow.x, shadow.y)) - 15);
    EXPECT_THAT(with.At(20, 20), IsColor(without.At(20, 20)));
    Service().SetShadowFloor(false);
    EXPECT_EQ(Difference(Picture(), without), 0);
}

}  // namespace
}  // namespace Kuvo3
