/*
 * Checks how post-processing settings travel between protobuf messages, the camera's own volume
 * profile and the profile on display. Get and Set move one kind of message through the camera,
 * picked by the message type, and Shown reads the engine parameters that result. A filter or
 * another profile can take the place of the camera's own, so what is shown, saved and owned are
 * compared separately. The picture tests judge rendered pixels as well.
 */
#include "messages/ordered_map.h"
#include "platform/assets/resources.h"
#include "platform/io/json.h"
#include "platform/post/volume.h"
#include "scene/cameras/camera_post_tools.h"
#include "view_test.h"

namespace Kuvo3 {
namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using ProtocalTools::Pack;
using testing::Contains;
using testing::StartsWith;
using Effects = pb::EditCameraPostEffects;

// The enum value has the message's own name, so pb::CameraBloom gives Effects::CameraBloom. A
// message without such a name fails to parse and leaves kind at zero.
template <class M>
Effects::MsgType KindOf() {
    Effects::MsgType kind{};
    Effects::MsgType_Parse(M::descriptor()->name(), &kind);
    return kind;
}

template <class M>
M Get(ArchiveCamera& camera) {
    return Unpack<M>(camera.GetVolumeData(KindOf<M>()).value());
}

template <class M>
void Set(ArchiveCamera& camera, const char* json) {
    // Starts from what the camera has now, so sliders that the JSON does not name keep their
    // values. MergeFrom passes over fields without presence that are false or 0, so switching such
    // a field off takes a whole message through SetVolumeData, as the outline test does.
    M message = Get<M>(camera);
    message.MergeFrom(Msg<M>(json));
    camera.SetVolumeData(KindOf<M>(), Pack(message));
}

/// Switches everything on and gives every number a value of its own, so that no two fields can share a parameter.
void Scramble(Message& message, int& next) {
    const auto& access = *message.GetReflection();
    for (int i = 0; i < message.GetDescriptor()->field_count(); ++i) {
        const FieldDescriptor* field = message.GetDescriptor()->field(i);
        const std::string& name = field->name();
        if (field->cpp_type() == FieldDescriptor::CPPTYPE_BOOL) {
            access.SetBool(&message, field, true);
        } else if (name == "focusDistance") {
            access.MutableMessage(&message, field)->CopyFrom(Msg<pb::CameraVolumeSlider>(R"({"fValue": 12.5})"));
        } else if (name == "bladeCount" || name == "skipIterations") {
            // These two drive whole-number parameters, which read back rounded. A running number
            // might not come back the same, as 16 returns as 17 for bladeCount, while 50 does.
            access.MutableMessage(&message, field)->CopyFrom(Msg<pb::CameraVolumeSlider>(R"({"sValue": 50})"));
        } else if (field->cpp_type() == FieldDescriptor::CPPTYPE_MESSAGE) {
            Scramble(*access.MutableMessage(&message, field), next);
        } else if (field->cpp_type() == FieldDescriptor::CPPTYPE_INT32) {
            // The counter is shared by nested and successive messages; the values run from 1 to
            // 100 and then start again at 1.
            access.SetInt32(&message, field, name == "sIndex" ? 2 : next++ % 100 + 1);
        } else if (name == "lType") {
            access.SetEnumValue(&message, field, pb::CameraLensDistortion::WaiAngle);
        }
    }
}

const VolumeProfile& Shown() { return *Ring::Get().GetGoEntityCom<Volume>()->profile; }

pb::EditCameraNode Edit(const char* json) { return Msg<pb::EditCameraNode>(json); }

using CameraEffects = ViewTest;

TEST_F(CameraEffects, EveryFieldOfAll18KindsComesBackAfterTwoSavesAndLoads) {
    ArchiveCamera::VolumeMap wanted = camera->GetVolumeMap(*camera->volumeProfile);
    ASSERT_EQ(wanted.size(), 18);
    EXPECT_FALSE(camera->GetVolumeData(Effects::CameraFog));
    int next = 0;
    for (auto& entry : wanted) {
        const auto message = UnpackByTypeUrl(entry.value());
        EXPECT_EQ(message->GetDescriptor()->name(), Effects::MsgType_Name(static_cast<Effects::MsgType>(entry.key())));
        Scramble(*message, next);
        entry.mutable_value()->PackFrom(*message);
    }
    camera->SetVolumeMap(wanted);

    // Round 0 checks the values as set, rounds 1 and 2 after one and two loads, so a loss that
    // shows up only in the second save is caught too.
    for (int round = 0; round < 3; ++round) {
        if (round > 0) SaveAndLoad();
        for (const auto& entry : wanted) {
            EXPECT_THAT(camera->GetVolumeData(static_cast<Effects::MsgType>(entry.key())).value(),
                        SameMessage(entry.value()));
        }
    }
}

TEST_F(CameraEffects, SlidersReachTheirRanges) {
    // Position 25 is a quarter of the way from -180 to 180: -180 + 0.25 * 360 = -90. Position 150
    // lies past the end of the slider and stops at 10.
    Set<pb::CameraColorAdjustments>(*camera, R"({"postExposure": {"sValue": 150}, "hueShift": {"sValue": 25}})");
    EXPECT_FLOAT_EQ(Shown().Find<ColorAdjustments>()->postExposure.Get(), 10);
    EXPECT_FLOAT_EQ(Shown().Find<ColorAdjustments>()->hueShift.Get(), -90);

    Set<pb::CameraDepthOfField>(*camera, R"({"focusDistance": {"fValue": 50}, "bladeCount": {"sValue": 16}})");
    EXPECT_FLOAT_EQ(Shown().Find<DepthOfField>()->focusDistance.Get(), 1000.05f);
    // On a range of 3 to 9, position 16 gives 3 + 0.16 * 6 = 3.96, rounded to 4. Reading back, (4
    // - 3) / 6 is 16.67 percent, hence 17, and 17 gives 4.02, again 4.
    EXPECT_EQ(Shown().Find<DepthOfField>()->bladeCount.Get(), 4);
    EXPECT_EQ(Shown().Find<DepthOfField>()->mode.Get(), DepthOfField::Mode::Bokeh);
    // Whole numbers read back rounded, ties to even, and that position applies as the same number.
    EXPECT_EQ(Get<pb::CameraDepthOfField>(*camera).bladecount().svalue(), 17);
    Set<pb::CameraBloom>(*camera, R"({"skipIterations": {"sValue": 12}})");
    // On a range of 0 to 16, position 12 gives 1.92, rounded to 2. Back again, 2 / 16 is 12.5
    // percent, and the tie goes to the even 12.
    EXPECT_EQ(Shown().Find<Bloom>()->skipIterations.Get(), 2);
    EXPECT_EQ(Get<pb::CameraBloom>(*camera).skipiterations().svalue(), 12);

    Set<pb::CameraNTAnimePostProcessVolume>(*camera, R"({"topLightEffectIntensity": {"sValue": 250}})");
    // This parameter takes a value past 100 as it is, but the position read back stops at 100.
    EXPECT_FLOAT_EQ(Shown().Find<ToonAnimeLight>()->topIntensity.Get(), 250);
    EXPECT_EQ(Get<pb::CameraNTAnimePostProcessVolume>(*camera).toplighteffectintensity().svalue(), 100);
}

TEST_F(CameraEffects, AFaultyMessageIsAppliedUpToTheFaultWithAWarning) {
    const auto bloom = Msg<pb::CameraBloom>(R"({"isOn": true, "threshold": {"sValue": 10}, "scatter": {"sValue": 1}})");
    const std::pair<Effects::MsgType, Any> faults[] = {
        {Effects::CameraBloom, Pack(bloom)},
        {Effects::CameraVignette, Pack(bloom)},
        {Effects::CameraLensDistortion, Pack(Msg<pb::CameraLensDistortion>(R"({"lType": 7, "intensity": {}})"))},
    };
    for (const auto& [kind, data] : faults) {
        log.TakeLines();
        camera->SetVolumeData(kind, data);
        EXPECT_THAT(log.TakeLines(), Contains(StartsWith("类型解析:")));
    }
    // Threshold 10 arrived, but scatter kept 70 instead of taking 1, so the message was applied in
    // order and stopped between the two. What came before the fault is not taken back.
    EXPECT_TRUE(Get<pb::CameraBloom>(*camera).ison());
    EXPECT_EQ(Get<pb::CameraBloom>(*camera).threshold().svalue(), 10);
    EXPECT_EQ(Get<pb::CameraBloom>(*camera).scatter().svalue(), 70);
    EXPECT_EQ(camera->cameraNode().lens(), pb::CameraNode::Standard);
}

TEST_F(CameraEffects, EachLensKeepsItsOwnFieldOfViewThroughARefresh) {
    Set<pb::CameraLensDistortion>(*camera, R"({"lType": "Fish"})");
    // This area belongs to the Fish lens alone: the other lens shows 35 degrees with the vignette
    // off, and going back to Fish brings 85.
    camera->SetCameraArea(60);
    Set<pb::CameraLensDistortion>(*camera, R"({"lType": "WaiAngle"})");
    camera->UpdateCameraNode();
    EXPECT_FLOAT_EQ(view->fieldOfView, 35);
    EXPECT_FALSE(Get<pb::CameraVignette>(*camera).ison());

    Set<pb::CameraLensDistortion>(*camera, R"({"lType": "Fish"})");
    camera->UpdateCameraNode();
    EXPECT_FLOAT_EQ(view->fieldOfView, 85);
}

TEST_F(CameraEffects, TheOutlineIsOnUnlessItWasSavedOff) {
    using Outline = pb::CameraNTScreenSpaceOutlineControlVolume;
    Outline outline = Get<Outline>(*camera);
    EXPECT_TRUE(outline.ison() && outline.intensity().ison());
    EXPECT_EQ(outline.intensity().svalue(), 100);

    outline.set_ison(false);
    camera->SetVolumeData(KindOf<Outline>(), Pack(outline));
    SaveAndLoad();
    RunFrames(2);
    EXPECT_FALSE(Get<Outline>(*camera).ison());

    pb::ArchiveNode node = camera->Archive();
    // Here the entry is erased, not saved as off, and the outline comes back on at 100. The
    // archive has to keep a missing kind and a switched-off one distinct.
    auto ext = Unpack<pb::VirtualCameraExt>(node.ext());
    MapErase(*ext.mutable_volumelist(), KindOf<Outline>());
    node.mutable_ext()->PackFrom(ext);
    camera->Unpack(node);
    EXPECT_TRUE(Get<Outline>(*camera).ison());
    EXPECT_EQ(Get<Outline>(*camera).intensity().svalue(), 100);
}

TEST_F(CameraEffects, SavingWritesWhatIsShownButTakesOverOnlyASceneModelsLook) {
    const auto savedGrain = [&] {
        const auto ext = Unpack<pb::VirtualCameraExt>(camera->Snapshot().ext());
        return Unpack<pb::CameraFilmGrain>(MapAt(ext.volumelist(), Effects::CameraFilmGrain)).intensity().svalue();
    };
    const auto ownGrain = [&] { return Get<pb::CameraFilmGrain>(*camera).intensity().svalue(); };
    Set<pb::CameraFilmGrain>(*camera, R"({"intensity": {"sValue": 77}})");

    // Choosing a filter changes nothing in a save until it is switched on; then the save writes
    // the filter's grain 40, while the camera's own profile keeps 77.
    camera->OnEditCameraNode(Edit(R"({"operType": "SetFilter", "optStr": "Retro/Sepia"})"));
    EXPECT_EQ(savedGrain(), 77);
    camera->OnEditCameraNode(Edit(R"({"operType": "SetFilterIsOn", "optBool": true})"));
    EXPECT_EQ(savedGrain(), 40);
    EXPECT_EQ(ownGrain(), 77);

    CameraNumber(2)->Unpack(camera->Archive());
    EXPECT_TRUE(CameraNumber(2)->cameraNode().filterison()) << "A copy is not the current camera";
    // Even a change that alters no value switches the filter off and puts the camera's own profile
    // back on display.
    Set<pb::CameraBloom>(*camera, "{}");
    EXPECT_FALSE(camera->cameraNode().filterison());
    EXPECT_EQ(&Shown(), camera->volumeProfile.get());

    Volume& volume = *Ring::Get().GetGoEntityCom<Volume>();
    // With no profile on display a save falls back to the camera's own 77. The foreign profile set
    // next is saved as shown, 0.05 as position 5, and that save also copies it into the camera, so
    // ownGrain must be read after savedGrain. A later edit leaves the foreign profile at 0.05.
    volume.profile = nullptr;
    EXPECT_EQ(savedGrain(), 77);

    const auto packaged = volume.profile = MakeShared<VolumeProfile>();
    packaged->GetOrAdd<FilmGrain>().intensity.Override(0.05f);
    EXPECT_EQ(savedGrain(), 5);
    EXPECT_EQ(ownGrain(), 5);
    Set<pb::CameraFilmGrain>(*camera, R"({"intensity": {"sValue": 9}})");
    EXPECT_FLOAT_EQ(packaged->Find<FilmGrain>()->intensity.Get(), 0.05f);
}

using CameraPictures = DrawingViewTest;

TEST_F(CameraPictures, TheFisheyeDarkensTheCorners) {
    // The corner must be bright first, or its darkness later would say nothing about the lens. The
    // point nearer the middle has to stay bright.
    EXPECT_GT(Brightness(Picture().At(2, 237)), 60);
    Set<pb::CameraLensDistortion>(*camera, R"({"lType": "Fish", "intensity": {"sValue": 93}})");

    const auto vignette = Get<pb::CameraVignette>(*camera);
    EXPECT_TRUE(vignette.ison());
    EXPECT_EQ(vignette.intensity().svalue(), 80);
    EXPECT_EQ(vignette.smoothness().svalue(), 21);
    EXPECT_LT(Brightness(Picture().At(2, 237)), 10);
    EXPECT_GT(Brightness(Picture().At(120, 150)), 60);
}

TEST_F(CameraPictures, EveryListedFilterHasALookOfItsOwn) {
    AddShape(MakePlaneMesh(), {}, {0.6f, 0.6f, 0.56f});
    AddShape(MakeSphereMesh(0.45f), {0, 0.45f, 0}, {0.95f, 0.76f, 0.64f});
    AddShape(MakeCubeMesh({0.5f, 1.1f, 0.5f}), {0.75f, 0.55f, -0.5f}, {0.2f, 0.45f, 0.8f});
    AddShape(MakeConeMesh(0.3f, 0.8f), {-0.75f, 0, 0}, {0.8f, 0.2f, 0.18f});
    LookFrom({0, 1.1f, 4}, {0, 0.7f, 0});
    std::vector<Image> looks{Picture()};
    SavePicture("filter_0", looks[0]);

    camera->cameraNode().set_filterison(true);
    const Json catalogue = ParseJson(Resources::Read("kuvo3/filter/Post/filters").value(), "filters");
    EXPECT_EQ(catalogue.size(), 7u);
    for (const auto& [category, filters] : catalogue.items()) {
        for (const Json& filter : filters) {
            const std::string key = filter.at("key");
            // A listed key without a profile ends the test here, before its picture could be
            // mistaken for a look.
            ASSERT_TRUE(Resources::Load<VolumeProfile>("kuvo3/filter/Post/" + category + "/" + key)) << key;
            camera->SetFilter(category + "/" + key);
            const Image look = Picture();
            // Compared before it is added, so a look never meets itself. The unfiltered picture at
            // index 0 takes part, which catches a filter that changes nothing.
            for (const Image& other : looks) EXPECT_GT(Difference(look, other), 10) << key;
            SavePicture("filter_" + key, looks.emplace_back(look));
        }
    }
}

}  // namespace
}  // namespace Kuvo3
