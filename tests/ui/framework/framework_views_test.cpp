/*
 * Runs the editor's framework views through a started controller: their templates, their creation
 * on a layer, and the events and taps that show, hide and drive them. The fixture registers one
 * extra template and starts the editor, so that each test begins with the managers listening. Most
 * tests then post an event or call the main UI manager, let frames pass where an effect needs
 * them, and look up the resulting view in the scene. Others follow a request further, to the
 * command queue, the undo stack or the current model.
 */
#include "ui/framework/framework_views.h"

#include "common/models/layer_model.h"
#include "common/models/mod_model.h"
#include "common/models/res_object.h"
#include "core/bus/native_bridge.h"
#include "core/events/editor_events.h"
#include "core/events/model_size_events.h"
#include "core/events/ui_event.h"
#include "core/preferences/preference_setting_com.h"
#include "core/undo/oper_stack_com.h"
#include "messages/Operation.pb.h"
#include "messages/Resources.pb.h"
#include "platform/assets/resources.h"
#include "platform/canvas/button.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/progress_bar.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text.h"
#include "platform/model_import/model_files.h"
#include "platform/rendering/camera.h"
#include "scene/props/archive_prop.h"
#include "ui/editor_keys.h"
#include "ui/framework/framework_test.h"
#include "ui/framework/model_size_view.h"
#include "ui/managers/main_ui_manager.h"
#include "ui/managers/model_manager.h"

namespace KuvoLab {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

/// A simple view that counts how it was wired.
class CountingView final : public BaseSimpleView {
public:
    int binds = 0, inits = 0, shows = 0;
    void BindEvent() override { ++binds; }
    void Init() override { ++inits; }
    void OnShow() override {
        ++shows;
        // The base version still runs, so counting does not replace the normal showing that the
        // tests read through `isShowing`.
        BaseSimpleView::OnShow();
    }
};

class FrameworkViews : public FrameworkTest {
protected:
    FrameworkViews() {
        // Creating a view by type looks up a template under a path derived from the type's name.
        // "NoSuchView" is looked for at "ui/nosuchview/nosuchview", so this view needs a template
        // of its own under the matching path before a test can create it.
        Resources::RegisterTemplate(BaseView::TemplatePath("CountingView"), [](SceneObject& root) {
            root.AddComponent<RectTransform>();
            root.AddComponent<CountingView>();
        });
        // The base constructor has already registered the framework templates and provided the
        // fake coordinator, which the start relies on.
        StartEditor();
    }

    /// The descendant of an instance of `path` at `child`; a missing one fails, naming both.
    static Ref<SceneObject> Child(SceneObject& root, std::string_view path, std::string_view child) {
        const Ref<Transform> found = root.GetTransform().Find(child);
        // A non-fatal failure: the loop that calls this goes on, so one run names every missing
        // child of a template instead of the first alone.
        if (!found) ADD_FAILURE() << "The template \"" << path << "\" has no child \"" << child << "\"";
        return found ? Ref<SceneObject>(&found->GetObject()) : nullptr;
    }
};

TEST_F(FrameworkViews, EachTemplateHasItsRootComponentFieldsAndNamedChildren) {
    // What code and other tests rely on in one template: the component on its root with its fields
    // set, and the paths of its named children.
    struct Contract {
        std::string_view path;
        std::function<bool(SceneObject&)> root;
        std::vector<std::string_view> children;
    };
    // Each root check reads from left to right and stops at the first null, so a field is tested
    // before anything is read through it. `view->bar->fill`, for example, is reached only once
    // `view` and `view->bar` are known to be set. Keep that order when adding a field.
    const Contract contracts[] = {
        {"ui/loadingview/loadingview",
         [](SceneObject& root) {
             const Ref<LoadingView> view = root.GetComponent<LoadingView>();
             return view && view->bar && view->bar->fill && view->tip && view->bg;
         },
         {"bar", "bar/fill", "tip"}},
        {"ui/tipsview/tipsview",
         [](SceneObject& root) {
             const Ref<TipsView> view = root.GetComponent<TipsView>();
             return view && view->text;
         },
         {"text"}},
        {"ui/startview/startview",
         [](SceneObject& root) {
             const Ref<StartView> view = root.GetComponent<StartView>();
             return view && view->btnImport && view->btnGallery && view->btnDownload;
         },
         {"body/btnImport", "body/btnGallery", "body/btnDownload"}},
        {"ui/ikview/ikview",
         [](SceneObject& root) {
             const Ref<ikView> view = root.GetComponent<ikView>();
             // The handle's parent matters as well as the handle, because dragging the handle
             // moves that parent.
             return view && view->partToggle && view->fbToggle && view->boneToggle && view->Tpose && view->drag &&
                    view->drag->Parent();
         },
         {"body/partToggle", "body/fbToggle", "body/boneToggle", "body/Tpose", "body/title"}},
        {"ui/modelsizeview/modelsizeview",
         [](SceneObject& root) {
             const Ref<ModelSizeView> view = root.GetComponent<ModelSizeView>();
             return view && view->message && view->scaleButton && view->keepButton;
         },
         {"body/message", "body/scale", "body/keep", "body/title"}},
        {"ui/floatview/floatview",
         [](SceneObject& root) {
             const Ref<FloatView> view = root.GetComponent<FloatView>();
             // Each scroll view must also carry a row template, and the same rows are listed below
             // by path.
             return view && view->typeScrollView && view->sliderScrollView && view->topBar && view->topBarChild &&
                    view->toggleGroup && !view->config.empty() && view->typeScrollView->rowTemplate &&
                    view->sliderScrollView->rowTemplate;
         },
         {"title", "title/clearBtn", "title/filterBtn", "typeScrollView/typeRow", "sliderScrollView/sliderRow",
          "filterBar/topBar", "filterBar/topBarChild"}},
        {"UiLayer",
         [](SceneObject& root) {
             // The canvas sits below the root, so it is found by path first. The conditional keeps
             // a missing canvas from being dereferenced and turns it into a failed check.
             const Ref<Transform> canvas = root.GetTransform().Find("UIRender/Canvas");
             const Ref<Canvas> component = canvas ? canvas->GetObject().GetComponent<Canvas>() : nullptr;
             return component && component->scaler && component->scaler->referenceResolution == Vec2(1125, 2436);
         },
         {"UIRender/Canvas/UILayer", "UIRender/Canvas/TipsLayer", "UIRender/Canvas/TouchLayer", "UICamera"}},
    };
    for (const Contract& contract : contracts) {
        const Ref<SceneObject> made = Resources::Instantiate(contract.path);
        EXPECT_TRUE(contract.root(*made)) << contract.path;
        for (const std::string_view child : contract.children) Child(*made, contract.path, child);
        // Destroyed at once rather than at a later frame, so no instance is left in the scene
        // while the next template is tried.
        made->DestroyNow();
    }
}

TEST_F(FrameworkViews, ACreatedViewLiesOnItsLayerBoundButNotShown) {
    const Ref<LoadingView> view = BaseView::CreateView<LoadingView>(true, KVUILayer::UI);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->GetTransform().Parent(), LayerModel::Instance().GetLayer(KVUILayer::UI));
    // The view keeps its own rectangle in `rect`, already filled in when CreateView returns.
    EXPECT_EQ(view->rect, view->GetComponent<RectTransform>());
    // Active and showing are separate states: a new view's object is active although the view has
    // not been shown.
    EXPECT_TRUE(view->GetObject().IsActiveInHierarchy());
    EXPECT_FALSE(view->isShowing);

    // Bound: its tip follows the loading texts.
    EventManager::Post(UIEvent::SET_LOADING_TIPS, std::string("正在解析模型"));
    EXPECT_EQ(view->tip->GetText(), "正在解析模型");
}

TEST_F(FrameworkViews, TheLoadingViewIsMadeOnceAndShowsItsProgressAndBackground) {
    // The arguments are whether to show, the progress from 0 to 1, and whether the background is
    // opaque.
    EventManager::Post(UIEvent::SHOW_LOADING_VIEW, true, 0.4f, true);
    const std::vector<Ref<LoadingView>> made = SceneObject::FindAll<LoadingView>();
    ASSERT_EQ(made.size(), 1u);
    // The later requests work on this same instance, and hiding does not destroy it, so the
    // reference stays good to the end of the test.
    const LoadingView& view = *made[0];
    EXPECT_TRUE(view.isShowing);
    EXPECT_FLOAT_EQ(view.bar->Value(), 0.4f);
    // The fill is drawn by moving its right anchor: a value of 0.4 puts it at 0.4 of the bar's
    // width.
    EXPECT_FLOAT_EQ(view.bar->fill->AnchorMax().x, 0.4f);
    EXPECT_EQ(view.bg->color.a, 1);
    EXPECT_TRUE(view.bg->catchesPointer) << "an opaque cover holds the taps back";
    // Copied by value, since the next request changes the view's colour in place.
    const Color shown = view.bg->color;

    EventManager::Post(UIEvent::SHOW_LOADING_VIEW, true, 1.5f, false);
    // Progress above the range is clamped, so 1.5 reads as 1.
    EXPECT_FLOAT_EQ(view.bar->Value(), 1);
    // Only the alpha changes.
    EXPECT_EQ(view.bg->color.a, 0);
    EXPECT_EQ(view.bg->color.r, shown.r);
    EXPECT_EQ(view.bg->color.g, shown.g);
    EXPECT_EQ(view.bg->color.b, shown.b);
    EXPECT_FALSE(view.bg->catchesPointer) << "a see-through one lets them reach the scene and the pages";

    EventManager::Post(UIEvent::SHOW_LOADING_VIEW, false, 0.0f, false);
    EXPECT_FALSE(view.isShowing);
    EXPECT_FALSE(view.GetObject().IsActive());
    // The hidden view's object is inactive, so the search has to include inactive ones. A count of
    // one shows that the three requests shared a single view.
    EXPECT_EQ(SceneObject::FindAll<LoadingView>(Inactive::Include).size(), 1u);
}

TEST_F(FrameworkViews, ADestroyedViewIsMadeAgainOnTheNextRequest) {
    EventManager::Post(UIEvent::SHOW_FLOAT_WINDOW, true);
    const Ref<FloatView> first = SceneObject::FindAll<FloatView>().at(0);
    first->Dispose();
    // The object goes away by the end of this frame, and references to it then read as null.
    RunFrames();
    EXPECT_FALSE(first);
    EventManager::Post(UIEvent::SHOW_FLOAT_WINDOW, true);
    // The manager must notice that the view it made is gone. Holding on to the dead reference
    // would leave this count at zero.
    EXPECT_EQ(SceneObject::FindAll<FloatView>().size(), 1u);
}

TEST_F(FrameworkViews, ASimpleViewWiresItselfOnceAndShowsWhenItStarts) {
    const Ref<CountingView> view = BaseView::CreateView<CountingView>(true, KVUILayer::UI);
    ASSERT_TRUE(view);
    // Binding and initialising happen inside CreateView, so both counters stand at 1 before any
    // frame has run. Showing waits for the first frame.
    EXPECT_EQ(view->binds, 1);
    EXPECT_EQ(view->inits, 1);
    EXPECT_FALSE(view->isShowing);
    RunFrames();
    EXPECT_EQ(view->shows, 1);
    EXPECT_TRUE(view->isShowing);
}

TEST_F(FrameworkViews, AManagerReusesAViewThatIsThereAlready) {
    const Ref<CountingView> placed = BaseView::CreateView<CountingView>(true, KVUILayer::TIPS);
    // The view that is there lies on the TIPS layer while the request names UI: an existing view
    // is taken whatever layer it is on.
    EXPECT_EQ(CreateManagedView<CountingView>(true, KVUILayer::UI), placed);
    placed->OnHide();
    // Only an active one is taken.
    const Ref<CountingView> another = CreateManagedView<CountingView>(true, KVUILayer::UI);
    EXPECT_TRUE(another);
    EXPECT_NE(another, placed);
}

TEST_F(FrameworkViews, AViewWithoutTemplateIsLoggedAndGivesNone) {
    EXPECT_FALSE(BaseView::CreateView("NoSuchView", true, KVUILayer::UI));
    // The logged error names the path that was tried, which is the view's name in lower case, once
    // as folder and once as file.
    EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("ui/nosuchview/nosuchview")));
}

TEST_F(FrameworkViews, ATipFadesOutUnlessANewOneTakesItsPlace) {
    GameModel::GetController<MainUIManager>()->ShowTipsView("已保存", true);
    const Ref<TipsView> view = SceneObject::FindAll<TipsView>().at(0);
    EXPECT_EQ(view->text->GetText(), "已保存");
    EXPECT_EQ(view->text->color.a, 1);
    // Half way through the fade the alpha is near 0.5. The tolerance of 0.05 leaves room for the
    // length of a frame.
    RunSeconds(3.5);
    EXPECT_NEAR(view->text->color.a, 0.5f, 0.05f);

    // Shown while the first tip is half faded. The new tip has to end that fade, or the alpha
    // would go on sinking during the 8 seconds, which are longer than the old fade had left.
    GameModel::GetController<MainUIManager>()->ShowTipsView("保持", false);
    RunSeconds(8);
    EXPECT_EQ(view->text->GetText(), "保持");
    EXPECT_EQ(view->text->color, kWhite);

    GameModel::GetController<MainUIManager>()->ShowTipsView("淡出", true);
    // Long enough for a whole fade, after which the alpha is exactly 0, not just close to it.
    RunSeconds(7.5);
    EXPECT_EQ(view->text->color.a, 0);
}

TEST_F(FrameworkViews, AModelOutOfScaleIsSaidWithItsSizeAndScaledOnlyWhenThePersonAsks) {
    // Reading the commands also empties the queue. This call drops whatever start-up queued, so
    // the checks for an empty queue below speak of this test alone.
    NativeBridge::GetCommands();
    // Carries an id, the model's name, its size in metres and the proposed factor. 743 m times
    // 0.001 is 0.743 m, which the message gives as 74.3 centimetres.
    EventManager::Post(Kuvo3::ModelSizeEvent::OUT_OF_SCALE, 7, std::string("engine"), 743.0f, 0.001f);
    const std::vector<Ref<ModelSizeView>> views = SceneObject::FindAll<ModelSizeView>();
    ASSERT_EQ(views.size(), 1u);
    const Ref<ModelSizeView> view = views[0];
    EXPECT_TRUE(view->isShowing);
    EXPECT_THAT(view->message->GetText(), HasSubstr("“engine”有743米大，远大于人物"));
    EXPECT_THAT(view->message->GetText(), HasSubstr("缩放后为74.3厘米"));
    EXPECT_TRUE(NativeBridge::GetCommands().empty()) << "nothing changes unasked";

    // TapAt asserts inside a helper, so a covered button ends the helper but not this test. The
    // checks that follow would then fail as well.
    TapAt(view->keepButton->GetTransform());
    EXPECT_FALSE(view->isShowing);
    EXPECT_TRUE(NativeBridge::GetCommands().empty());

    // A bead of a fifth of a millimetre, brought in by the host: scaled up on request, as the channel box scales.
    platform::test::Write(dataFolder / "bead.glb", platform::test::ScaledTriangle(0.0002f));
    // The doubled braces are how fmt writes literal ones; the single pair takes the path.
    Send(Msg<pb::BeginImportModel>(
        fmt::format(R"({{"path": "{}", "assetMark": "b"}})", (dataFolder / "bead.glb").string())));
    // The import finishes some frames later, so the test waits for its reply before it looks at
    // the view or the prop.
    ASSERT_EQ(Await<pb::ImportModelDone>().message(), pb::ImportModelDone::Succeed);
    // `view` still refers to the view that was closed above: it is shown again with a new message
    // rather than made anew.
    EXPECT_TRUE(view->isShowing);
    EXPECT_THAT(view->message->GetText(), HasSubstr("“bead”有0.2毫米大，远小于人物"));
    const Ref<ArchiveProp> bead = SceneObject::FindAll<ArchiveProp>().at(0);
    // The import itself leaves the scale at 1. The size is reported, and nothing is scaled until
    // the button is tapped.
    EXPECT_EQ(bead->GetTransform().LocalScale(), (Vec3{1, 1, 1}));
    TapAt(view->scaleButton->GetTransform());
    RunFrames(2);
    EXPECT_FALSE(view->isShowing);
    // The bead measures 0.0002 m, so a factor of 10000 brings it to 2 m, the same on each axis.
    EXPECT_EQ(bead->GetTransform().LocalScale(), (Vec3{10000, 10000, 10000}));

    // The scaling is one step: one undo gives back every axis, and one redo scales them all again.
    World::Com<OperStackCom>()->Undo();
    RunFrames(1);
    EXPECT_EQ(bead->GetTransform().LocalScale(), (Vec3{1, 1, 1}));
    World::Com<OperStackCom>()->Redo();
    RunFrames(1);
    EXPECT_EQ(bead->GetTransform().LocalScale(), (Vec3{10000, 10000, 10000}));
}

TEST_F(FrameworkViews, TheMainOverlayIsFoundInTheSceneAndInitialisedOnce) {
    // Stands in for the real overlay and counts how often it is initialised.
    struct Overlay final : MainUIView {
        int inits = 0;
        void InitView() override { ++inits; }
    };
    EventManager::Post(UIEvent::SHOW_MAIN_UI_VIEW, true);  // None yet: the next request looks again.
    const Ref<Overlay> overlay = SceneObject::Create("main")->AddComponent<Overlay>();
    // The overlay was added after the first request, so this one has to search the scene again. A
    // manager that remembered the earlier miss would leave `inits` at 0.
    EventManager::Post(UIEvent::SHOW_MAIN_UI_VIEW, false);
    EventManager::Post(UIEvent::SHOW_MAIN_UI_VIEW, true);
    EXPECT_EQ(overlay->inits, 1);
    EXPECT_TRUE(overlay->isShowing);
    // The line is logged once per request, including the one that found no overlay and the one
    // that asked to hide it.
    EXPECT_EQ(std::ranges::count(log.TakeLines(), std::string("展示主界面")), 3);
}

TEST_F(FrameworkViews, TheStartScreenIsAdoptedFromTheSceneAndItsButtonsPost) {
    const Ref<SceneObject> placed =
        Resources::Instantiate("ui/startview/startview", LayerModel::Instance().GetLayer(KVUILayer::UI));
    // Instances are named with "(Clone)" at the end, so the plain name is given before the manager
    // first asks for the start screen.
    placed->name = "startview";
    GameModel::GetController<MainUIManager>()->ShowStartView(false);
    EXPECT_FALSE(placed->IsActive());
    // Had the manager made a start screen of its own, there would be two. The adopted one is
    // hidden by now, so inactive objects are counted too.
    EXPECT_EQ(SceneObject::FindAll<StartView>(Inactive::Include).size(), 1u);

    bool download = false;
    EventManager::AddEventListener(START_EVENT::OPEN_DOWNLOAD, [&download](bool show) { download = show; });
    GameModel::GetController<MainUIManager>()->ShowStartView(true);
    // Gives the screen that was just shown a frame before its button is used.
    RunFrames();
    const Ref<Transform> button = placed->GetComponent<StartView>()->btnDownload;
    TapAt(button);
    EXPECT_TRUE(download);
    // The download view belongs to the library pages, which are not part of the framework.
    EXPECT_THAT(TakeErrors(), ElementsAre(HasSubstr("ui/downloadview/downloadview")));
}

TEST_F(FrameworkViews, AModelFromTheServerIsQueuedAsAPropFromTheCache) {
    // Empties the queue, so that the size of 1 below counts the posted model alone.
    NativeBridge::GetCommands();
    // Set before the event, since the preference is copied into the command when the model is
    // queued.
    PreferenceSettingCom::Values().isAutoRank = true;
    EventManager::Post(MODEL_EVENT::ADD_MODEL, ResObject{.uri = "prop/chair.kvb", .file_name = "chair"});
    const std::vector<pb::Command> queued = NativeBridge::GetCommands();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].main(), pb::Command::AddProp);
    const auto prop = Unpack<pb::AddProp>(queued[0].details());
    // The prop's id comes from `file_name`, while its path is the cache folder followed by `uri`.
    EXPECT_EQ(prop.id(), "chair");
    EXPECT_TRUE(prop.path().ends_with("file_cache/android/prop/chair.kvb")) << prop.path();
    EXPECT_TRUE(prop.isautorank());

    // A record that leads out of the cache sends nothing; the bus logs why.
    EventManager::Post(MODEL_EVENT::ADD_MODEL, ResObject{.uri = "../../secret.kvb", .file_name = "secret"});
    EXPECT_TRUE(NativeBridge::GetCommands().empty());
    EXPECT_EQ(TakeErrors().size(), 1u);
}

TEST_F(FrameworkViews, SelectingAPartMakesItsRootTheCurrentModelAndHidingTogglesIt) {
    std::vector<bool> actorView;
    EventManager::AddEventListener(UIEvent::SHOW_ACTOR_VIEW, [&actorView](bool show) { actorView.push_back(show); });
    const Ref<SceneObject> figure = SceneObject::Create("figure");
    // The hand lies two levels below the figure, so stopping at its direct parent would give the
    // arm and fail the check below.
    const Ref<SceneObject> hand =
        SceneObject::Create("hand", &SceneObject::Create("arm", &figure->GetTransform())->GetTransform());

    EventManager::Post(MODEL_EVENT::SELECT_TARGET, Ref<Transform>(&hand->GetTransform()));
    EXPECT_EQ(ModModel::Instance()._model, figure);
    EventManager::Post(MODEL_EVENT::SHOW_HIDE_ACTOR);
    EXPECT_FALSE(figure->IsActive());
    EventManager::Post(MODEL_EVENT::SHOW_HIDE_ACTOR);
    EXPECT_TRUE(figure->IsActive());

    EventManager::Post(MODEL_EVENT::OPEN_IK_CTRL, true);
    const Ref<ikView> ik = SceneObject::FindAll<ikView>().at(0);
    EXPECT_TRUE(ik->isShowing);
    // The view takes the current model as its target, the root found above and not the hand that
    // was selected.
    EXPECT_EQ(ik->selectTarger, &figure->GetTransform());

    // A finger dragging the handle by (10, -4) moves the frame by half that.
    const Ref<Transform> frame = ik->drag->Parent();
    // Taken by value before the drag, so the check measures how far the frame moved wherever it
    // began.
    const Vec3 before = frame->LocalPosition();
    RunFrames();
    const Vec2 grip = ik->drag->GetObject().GetComponent<RectTransform>()->WorldRect().Center();
    Input::FeedTouch(0, TouchPhase::Began, grip);
    RunFrames();
    // The finger first overshoots to (20, 0) and then settles at (10, -4), both measured from the
    // grip. The frame must follow the finger's place: half of (10, -4) is (5, -2). Adding up the
    // two offsets instead would give (30, -4) and a move of (15, -2).
    for (const Vec2 step : {Vec2{20, 0}, Vec2{10, -4}}) {
        Input::FeedTouch(0, TouchPhase::Moved, grip + step);
        RunFrames();
    }
    // Lifted where the last move ended, so the release adds no movement of its own.
    Input::FeedTouch(0, TouchPhase::Ended, grip + Vec2{10, -4});
    RunFrames();
    EXPECT_NEAR(frame->LocalPosition().x - before.x, 5, 1e-3);
    EXPECT_NEAR(frame->LocalPosition().y - before.y, -2, 1e-3);

    // An empty reference is a valid selection: it clears the current model.
    EventManager::Post(MODEL_EVENT::SELECT_TARGET, Ref<Transform>());
    EXPECT_FALSE(ModModel::Instance()._model);
    EventManager::Post(MODEL_EVENT::SHOW_HIDE_ACTOR);  // Nothing to hide.
    // The listener heard exactly two values over the whole sequence, although hiding was requested
    // three times.
    EXPECT_THAT(actorView, ElementsAre(true, false));
}

}  // namespace
}  // namespace KuvoLab
