// The render settings view and the property views: their controls, the sky and effect switches, and the 3D note's
// edit and delete, which reach the very note selected.

#include <gmock/gmock.h>

#include "common/models/editor_models.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "core/world/ring.h"
#include "platform/canvas/button.h"
#include "platform/canvas/slider.h"
#include "platform/canvas/text_input.h"
#include "platform/graphics/material.h"
#include "platform/post/effects.h"
#include "platform/post/volume.h"
#include "platform/rendering/camera.h"
#include "platform/rendering/environment.h"
#include "render/layers/layer_com.h"
#include "scene/cameras/archive_camera.h"
#include "scene/notes/archive_note3d.h"
#include "ui/coordinator/coordinator_test.h"
#include "ui/editor_keys.h"
#include "ui/panels/objects/kuvo_note3d_view.h"
#include "ui/panels/objects/object_property_view.h"
#include "ui/panels/objects/volume_panel.h"
#include "ui/widgets/pickers/item_lists.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/selection/selected_target.h"

namespace Kuvo3 {
namespace {

using testing::ElementsAre;
using testing::UnorderedElementsAre;

// Fixture for views built straight from their templates instead of through the event that shows
// them. Tests can call a view's handlers and also tap its labels.
class ObjectViews : public CoordinatorTest {
protected:
    // The template argument picks the class; the string only serves the failure message. OnShow is
    // called by hand, and two frames run before the view is handed over. If creation fails, the
    // failure is recorded and the empty reference is returned, so callers must not count on a view
    // after that.
    template <class View>
    Ref<View> Open(const char* typeName) {
        const Ref<View> view = BaseView::CreateView<View>(false, KVUILayer::UI);
        EXPECT_TRUE(view) << BaseView::TemplatePath(typeName) << " carries no " << typeName;
        if (view) view->OnShow();
        RunFrames(2);
        return view;
    }
};

TEST_F(ObjectViews, EachTemplateCarriesItsNamedControls) {
    const std::pair<const char*, std::vector<const char*>> contracts[] = {
        {"VolumePanel",
         {"styleBtn", "matBtn", "filterBtn", "renderBtn", "effectTog", "slider1/slider", "slider2/slider", "effects/0",
          "effects/9"}},
        {"KuvoLocatorView", {"relationTog", "positionTog", "btnShowHide", "btnDel"}},
        {"KuvoQuadView", {"relationTog", "positionTog", "mapsTog", "matsTog", "btnDel"}},
        {"KuvoEffectView", {"relationTog", "positionTog", "adjustTog", "btnShowHide", "btnDel"}},
        {"KuvoGroupView", {"alignCenterBtn", "alignXBtn", "alignYBtn", "alignZBtn", "btnShowHide", "btnDel"}},
        {"KuvoSceneView", {"actsTog", "animsTog", "matsTog", "botanyTog", "terrainTog", "btnDel"}},
        {"KuvoNote3DView", {"editTog", "editOrderInput", "editDesInput", "editSureBtn", "deleteBtn", "showOrHideBtn"}},
    };
    for (const auto& [typeName, children] : contracts) {
        // Created by type name and without OnShow, so the lookup sees the children as creation
        // leaves them. A control renamed in a template has to be renamed in the table too.
        const Ref<BaseView> view = BaseView::CreateView(typeName, false, KVUILayer::UI);
        ASSERT_TRUE(view) << BaseView::TemplatePath(typeName) << " carries no " << typeName;
        for (const char* child : children) {
            EXPECT_TRUE(view->FindChild(child)) << BaseView::TemplatePath(typeName) << " lacks " << child;
        }
    }
    const Ref<VolumePanel> volume = Open<VolumePanel>("VolumePanel");
    // One switch for each of the ten effects; the table above looks up the children numbered 0 and
    // 9.
    EXPECT_EQ(volume->toggleDict.size(), 10u);
    EXPECT_TRUE(volume->slider1 && volume->slider2 && volume->styleBtn && volume->effectTog);
}

TEST_F(ObjectViews, TheSkyTurnIsKeptInWholeDegreesAndReadBackOnShow) {
    const Ref<VolumePanel> panel = Open<VolumePanel>("VolumePanel");
    // The slider handlers write to the sky's material, so a scene without a sky gets one first.
    if (!Environment::Get().sky) Environment::Get().sky = MakeShared<Material>("Kuvo/Sky/Panorama");
    const Shared<Material> sky = Environment::Get().sky;
    // The fraction is cut off, not rounded: 45.7 gives 45. The exposure below keeps its fraction.
    panel->OnSliderSkyRotate(45.7f);
    EXPECT_EQ(sky->GetFloat("_Rotation"), 45);
    panel->OnSliderSky(1.5f);
    EXPECT_EQ(sky->GetFloat("_Exposure"), 1.5f);
    // Showing the view again reads the material back into the sliders, rotation into slider2 and
    // exposure into slider1.
    panel->OnShow();
    EXPECT_EQ(panel->slider2->Value(), 45);
    EXPECT_EQ(panel->slider1->Value(), 1.5f);
}

TEST_F(ObjectViews, AnEffectSwitchReachesTheVolumeOnlyWhileTheViewCameraIsActive) {
    Ref<Volume> volume = RenderModel::Instance().GetVolume();
    if (!volume) volume = SceneObject::Create("volume")->AddComponent<Volume>();
    // An empty profile, whether the volume was found or just made, so that the vignette seen later
    // can only come from CheckVolumeStatus.
    volume->profile = MakeShared<VolumeProfile>();
    RunFrames();
    const Ref<VolumePanel> panel = Open<VolumePanel>("VolumePanel");
    panel->CheckVolumeStatus();
    // A profile without a vignette gets one, switched off.
    ASSERT_TRUE(volume->profile->Find<Vignette>());
    EXPECT_FALSE(volume->profile->Find<Vignette>()->active);
    EXPECT_FALSE(panel->toggleDict.at(RENDER_TYPE::VIG)->IsOn());

    Tap("暗角");
    EXPECT_TRUE(volume->profile->Find<Vignette>()->active);
    EXPECT_TRUE(Heard("SWITCH_VOLUME"));

    const Ref<Camera> camera = World::Com<LayerCom>()->mainCamera();
    ASSERT_TRUE(camera);
    // With the camera off, the second tap would normally switch the vignette off. Nothing is
    // posted and the effect stays active, which shows that the handler checks the camera first.
    camera->GetObject().SetActive(false);
    // Forgets the SWITCH_VOLUME heard from the first tap, which would otherwise fail the next
    // check.
    posted.clear();
    Tap("暗角");
    EXPECT_FALSE(Heard("SWITCH_VOLUME"));
    EXPECT_TRUE(volume->profile->Find<Vignette>()->active);
    camera->GetObject().SetActive(true);
}

TEST_F(ObjectViews, DeleteAsksForTheSelectionToGoAndThePopUpsOnlyNameThemselves) {
    const Ref<KuvoLocatorView> locator = Open<KuvoLocatorView>("KuvoLocatorView");
    Tap("删除");
    EXPECT_TRUE(Heard("DEL_OBJ"));
    // Hidden before the group view opens, as both carry a button with the same delete label.
    locator->OnHide();
    posted.clear();
    Open<KuvoGroupView>("KuvoGroupView");
    Tap("删除");
    EXPECT_TRUE(Heard("DEL_OBJ"));

    std::vector<std::string> tips;
    EventManager::AddEventListener(UIEvent::IMMEDIATE_COMMAND, [&](const std::string& text) { tips.push_back(text); });
    const Ref<VolumePanel> panel = Open<VolumePanel>("VolumePanel");
    panel->OnFilterBtnClick();
    // The filter button has to come first, since it opens the list whose item 3 is picked here.
    // The pick only posts the item's name as a tip.
    VerticalLayoutView::view()->OnItemClick(3);
    panel->OnEffectTogChange(false);
    EXPECT_THAT(tips, ElementsAre("全局滤镜", "黑白", "全局效果"));
}

// Each test starts with three notes on the current camera: one untitled, A and B. Select works on
// the note objects in the scene, while Records reads the camera's stored data, so the tests see
// whether a command reached that data.
class NoteView : public ObjectViews {
protected:
    void SetUp() override {
        camera = World::Com<CameraCom>()->curArchive;
        ASSERT_TRUE(camera);
        // Select passes over inactive note objects, so the 3D text is switched on before the notes
        // are made.
        camera->cameraNode().set_isshow3dtext(true);
        for (const auto& [title, text] : {std::pair{"", "untitled"}, {"A", "first"}, {"B", "second"}}) {
            pb::OperNote3D create;
            create.set_opertype(pb::OperNote3D::Create);
            create.set_cameraindex(camera->cameraIndex);
            create.set_title(title);
            create.set_des(text);
            Send(create);
        }
        RunFrames(2);
        view = Open<KuvoNote3DView>("KuvoNote3DView");
    }
    /// Marks the note object that shows that title as the selection.
    void Select(const std::string& title) {
        bool selected = false;
        Ring::Get().Execute<ArchiveNote3D>([&](ArchiveNote3D& note) {
            if (note.title != title || !note.GetObject().IsActive()) return;
            // Tags the note's entity directly and queues no command, so the last note request in
            // the queue afterwards is the view's own.
            Ring::Get().AddGoComponent<SelectedTarget>(Ring::GetGoEntity(note.GetObject()));
            selected = true;
        });
        ASSERT_TRUE(selected) << "no note shows " << title;
        RunFrames();
    }
    // Gives "title:text" for each note, so the untitled one reads ":untitled". A protobuf map has
    // no fixed order, which is why the tests compare without regard to order.
    std::vector<std::string> Records() const {
        std::vector<std::string> notes;
        for (const auto& entry : camera->cameraNode().notes())
            notes.push_back(entry.key() + ":" + entry.value().text());
        return notes;
    }

    Ref<ArchiveCamera> camera;
    Ref<KuvoNote3DView> view;
};

TEST_F(NoteView, DeleteRemovesTheSelectedNoteOfItsCameraAndNoOther) {
    // A count, because the queue may already hold commands from the set-up.
    const std::size_t before = queued.size();
    Tap("删除");
    EXPECT_EQ(queued.size(), before) << "nothing is selected";

    Select("A");
    Tap("删除");
    const auto request = LastQueued<pb::OperNote3D>();
    EXPECT_EQ(request.opertype(), pb::OperNote3D::Del);
    EXPECT_EQ(request.cameraindex(), camera->cameraIndex);
    EXPECT_EQ(request.title(), "A");
    // The request has only been queued so far; the records are compared after these frames have
    // carried it out.
    RunFrames(2);
    EXPECT_THAT(Records(), UnorderedElementsAre(":untitled", "B:second"));
}

TEST_F(NoteView, EditSendsTheTypedTitleAndTextAndClosesTheFields) {
    Select("B");
    view->editTog->SetOn(true);
    // The typed title equals the old one, so the record keeps its key B and only its text changes.
    view->editOrderInput->SetText("B");
    view->editDesInput->SetText("changed");
    Tap("确定");
    const auto request = LastQueued<pb::OperNote3D>();
    EXPECT_EQ(request.opertype(), pb::OperNote3D::Edit);
    EXPECT_EQ(request.cameraindex(), camera->cameraIndex);
    EXPECT_EQ(request.des(), "changed");
    EXPECT_FALSE(view->editTog->IsOn());
    RunFrames(2);
    EXPECT_THAT(Records(), UnorderedElementsAre(":untitled", "A:first", "B:changed"));
}

}  // namespace
}  // namespace Kuvo3
