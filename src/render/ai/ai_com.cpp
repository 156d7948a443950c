/*
 * Draws a set of guide pictures of the open page for a CreateAIPic request: depth, normals,
 * regions, figure mask, pose, props and background. CreateAipic checks the request and starts one
 * coroutine, which waits for its turn at the capture, records the scene in `Kept` and goes through
 * a fixed table of passes. Each pass sets layers, materials and sky, then a capture writes the
 * picture and its callback wakes the coroutine. The camera sees a single layer, so a pass shows a
 * model by putting it there and hides it by moving it off. Passes build on what earlier ones left
 * behind, so their order matters. AfterShoting puts the scene back, and Done sends the answer with
 * the colours and face indices that were collected.
 */
#include "render/ai/ai_com.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "actor/asset/kuvo_asset.h"
#include "actor/materials/material_com.h"
#include "actor/rig/ai/ai_bones.h"
#include "actor/rig/ai/ai_label.h"
#include "actor/rig/ai/ai_profiles.h"
#include "actor/rig/ai/pose_sticks.h"
#include "actor/rig/fk/fk_bone.h"
#include "common/ai/ai_prop.h"
#include "common/ai/ai_utils.h"
#include "common/tools/render_pipeline_utils.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/events/render_events.h"
#include "core/layers.h"
#include "core/quality/quality_com.h"
#include "core/resources/res_com.h"
#include "core/scenes/scene_com.h"
#include "core/world/ring.h"
#include "platform/assets/resources.h"
#include "platform/base/scoped.h"
#include "platform/device/folders.h"
#include "platform/graphics/material.h"
#include "platform/humanoid/animator.h"
#include "platform/io/files.h"
#include "platform/physics/collider.h"
#include "platform/post/toon_feature.h"
#include "platform/rendering/camera.h"
#include "platform/rendering/pipeline.h"
#include "platform/rendering/renderer.h"
#include "render/ai/visible_depth.h"
#include "render/capture/shotcut.h"
#include "render/layers/layer_com.h"
#include "render/painting/painting_com.h"
#include "scene/actors/archive_actor.h"
#include "scene/assets/assets_com.h"
#include "scene/assets/kuvo_scene_profile.h"
#include "scene/props/archive_prop.h"
#include "scene/quads/archive_quad.h"
#include "scene/scene_models/archive_scene.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/grid/scene_line.h"

namespace Kuvo3 {

/// What a run changes, as it was before: put back whatever way the run ends.
struct AICom::Kept {
    // One renderer as a run found it. OwnMaterialsOf reads it during a run to take guide materials
    // off a single model, and AfterShoting reads it at the end.
    struct RendererState {
        Ref<Renderer> renderer;
        std::vector<Shared<Material>> materials;
        Properties overrides;
        bool enabled;
    };
    // One node of a model's tree, inactive ones too. The layer matters as much as the active flag,
    // since the passes show and hide by layer.
    struct ObjectState {
        Ref<SceneObject> object;
        int layer;
        bool active;
    };
    // A renderer can be listed twice: a prop attached to a figure is recorded with the figure's
    // whole tree and again as a model of its own.
    std::vector<RendererState> renderers;
    std::vector<ObjectState> objects;
    std::vector<Ref<ArchiveBase>> models;  ///< Those whose state above is kept.
    // Set by PreMainCamera. While it is null, AfterShoting leaves the camera alone and the camera
    // values below go unused.
    Ref<Camera> camera;
    LayerMask cullingMask = 0;
    bool postProcessing = false, antiAliasing = true;
    float nearPlane = 0, farPlane = 0;
    bool cameraActive = true;  ///< The free view rests the page's camera; the guides are drawn through it all the same.
    /// Where the camera drew: in a comic page's focus mode, a picture of the focus view, which the guides do not read.
    Shared<RenderTarget> cameraTarget;
    // A reference of the run's own, because the scene load clears the component's `sceneLine` once
    // it has stopped the run.
    Ref<SceneLine> sceneLine;
    Color skStartColor, skEndColor;
};

namespace {

using KuvoLab::AIBones;
using KuvoLab::AILabel;

constexpr std::string_view kPackage = "basic_mat";
constexpr std::string_view kPinkScene = "ai/AI_Pink/SceneProfile";
// The render queue of the prop with the largest share of the view; each further one gets the next
// number. Three props get 2101, 2102 and 2103.
constexpr int kFirstPropQueue = 2101;
// The depth pass draws within these clip planes, whatever the camera has.
constexpr float kDepthNear = 1, kDepthFar = 100;

Color Color256(int r, int g, int b, int a) {
    pb::Color256 colour;
    colour.set_r(r);
    colour.set_g(g);
    colour.set_b(b);
    colour.set_a(a);
    return ProtocalTools::Color256ToColor(colour);
}

MaterialCom& Materials() { return *World::Com<MaterialCom>(); }

/// Actors, props and scene models, each kind in ring order.
template <class Action>
void ForEachModel(Action action) {
    // Quads are not among them. Code that must reach those as well, such as KeepNewcomers, walks
    // them on its own.
    Ring& ring = Ring::Get();
    ring.Execute<ArchiveActor>(action);
    ring.Execute<ArchiveProp>(action);
    ring.Execute<ArchiveScene>(action);
}

// Only the node that carries an FKBone goes to the handles' layer; its children are judged afresh
// and get `layer`. An inactive child is passed over with all that hangs below it, so something
// switched on later keeps its old layer until ToLayer runs again.
void ToLayerFrom(Transform& node, int layer) {
    node.GetObject().SetLayer(node.GetComponent<FKBone>() ? Layer::kFkHandles : layer);
    for (int i = 0; i < node.ChildCount(); ++i) {
        Transform& child = node.Child(i);
        if (child.GetObject().IsActive() && !child.GetComponent<ArchiveBase>()) ToLayerFrom(child, layer);
    }
}

/// Everything of the model goes to `layer`, but for its bones' handles, which go to their own: no guide draws those.
/// Objects attached to it keep theirs, so that a prop in a figure's hand stays out of the figure's guides, and a figure
/// on a prop's seat out of the prop's.
void ToLayer(ArchiveBase& object, int layer) {
    // The starting node is tested here and not in the recursion, which looks only at children. A
    // hidden model keeps all its layers.
    if (object.GetObject().IsActiveInHierarchy()) ToLayerFrom(object.GetTransform(), layer);
}

/// The renderers of a model, inactive ones too, without those of the objects attached to it: those have materials of
/// their own, which their own steps set.
void AddOwnRenderers(const Transform& node, std::vector<Ref<Renderer>>& renderers) {
    if (const Ref<Renderer> renderer = node.GetComponent<Renderer>()) renderers.push_back(renderer);
    for (int child = 0; child < node.ChildCount(); ++child) {
        // The test is on the child and not on `node`, since the first node is itself a model and
        // would otherwise end the walk at once.
        if (!node.Child(child).GetComponent<ArchiveBase>()) AddOwnRenderers(node.Child(child), renderers);
    }
}

// Null for a figure without such a component; PrePose then draws sticks instead and SetFace leaves
// the figure out. Inactive ones are found too, so a bone model that is switched off can still be
// set up and put back.
Ref<AIBones> BoneModelOf(const ArchiveBase& actor) { return actor.GetComponentInChildren<AIBones>(Inactive::Include); }
Ref<AIProp> RegionMarkerOf(const ArchiveBase& prop) { return prop.GetComponentInChildren<AIProp>(Inactive::Include); }

// A pass that sets a colour, a queue or a span needs a copy, as the package's material is shared
// and would carry the value into other models and later runs. The error for a missing material
// ends the run, whose scope guards then restore the scene.
Shared<Material> CopyOf(const Shared<Material>& material) {
    if (!material) throw Error("A guide material of the package \"{}\" is missing", kPackage);
    return MakeShared<Material>(*material);
}

/// The box of the first collider on or below the prop; of its renderers when it has none.
Bounds BoundsOf(const ArchiveBase& prop) {
    if (const Ref<Collider> collider = prop.GetComponentInChildren<Collider>()) return collider->WorldBounds();
    std::optional<Bounds> box;
    for (const Ref<Renderer>& renderer : prop.GetComponentsInChildren<Renderer>()) {
        const Bounds part = renderer->WorldBounds();
        // The first renderer starts the box and the others widen it. Both branches are void, since
        // only the effect counts.
        box ? box->Encapsulate(part) : void(box = part);
    }
    const Vec3 position = prop.GetTransform().Position();
    // With neither collider nor renderer the box is a point at the prop's position. Its projected
    // area is 0, and so is its share of the view.
    return box.value_or(Bounds{position, position});
}

}  // namespace

// ---- Life

AICom::AICom() = default;
// Defined here and not in the header, since `Kept` is a complete type only in this file and
// `kept_` must be able to delete it.
AICom::~AICom() = default;

// Hooks the component to its commands, registers the pink profile under the path that LoadScene
// later asks for, and listens for scene loads, after which nothing of the old scene may be held.
void AICom::OnCreate() {
    Listen(pb::Command::CreateAIPic, &AICom::CreateAipic);
    Listen(pb::Command::AILabelOperation, &AICom::AiLaberOperation);
    Listen(pb::Command::AIFaceOperation, &AICom::AiFaceOperation);
    Listen(pb::Command::SetIsInsideMask, &AICom::SetIsInsideMask);
    InitFace();
    RenderPipelineUtils::SetRendererFeatureActive<ToonFeature>(true);
    Resources::Register<KuvoSceneProfile>(kPinkScene, [] {
        const auto profile = MakeShared<KuvoSceneProfile>();
        profile->skyBoxType = KuvoSceneProfile::SkyBoxType::pink;
        return profile;
    });
    World::Com<SceneCom>()->preLoadScene.Add(this, [this](const std::string&) {
        // The labelled objects go with their scene; a run in progress ends unanswered, and puts back what it can.
        run_.Stop();
        // The map is emptied before the first label is destroyed, so nobody can meet a dying label
        // in it.
        for (const auto& [index, label] : std::exchange(assetColorDic, {})) {
            if (label) label->Destroy();
        }
        // Null makes the next CreateAipic look up the grid of the new scene.
        sceneLine = nullptr;
    });
}

// The scene component may be gone already, hence the test. The listener holds `this` and must not
// outlive it.
void AICom::OnDestroy() {
    if (const Ref<SceneCom> scenes = World::Com<SceneCom>()) scenes->preLoadScene.RemoveAll(this);
    run_.Stop();
    insdeMaskCor.Stop();
}

// ---- A run

void AICom::InitMat() {
    // Runs from CreateAipic as long as `normalMat` is null, so a package that arrives late is
    // picked up by the next request. A missing material is only logged here; RefusalOfRun then
    // turns the request down.
    const Shared<KuvoAsset> package = World::Com<AssetsCom>()->GetAsset(std::string(kPackage));
    if (!package) throw Error("The package \"{}\" of guide materials is not loaded", kPackage);
    const auto load = [&](std::string_view name) { return package->bundle->Load<Material>(name); };
    normalMat = load("kuvo3_Normal");
    labelMat = load("AILabelColor");
    // No error is logged when this one is missing, because PreRegion falls back to `labelMat`.
    labelPropMat = load("AILabelColorProp");
    depthMat = load("DepthCopy");
    if (!normalMat) LogError("Cant Find normalMat!!!");
    if (!labelMat) LogError("Cant Find labelMat!!!");
    if (!depthMat) LogError("Cant Find depthMat!!!");
    const auto profile = package->bundle->Load<KuvoLab::ColorProfile>("ColorProfile");
    // Without a profile the list is empty. Each label's index is then out of range, and PreRegion
    // colours nothing.
    colors = profile ? profile->aiColors : std::vector<Color>{};
}

// Gives the reason why a run cannot go ahead, or an empty string when it can. It is asked twice,
// at the request and again when the run's turn comes, since a page or scene may have gone in
// between. The passes use the grid, the camera and the page's render target without further tests
// and rely on this one.
std::string AICom::RefusalOfRun() const {
    if (!World::Com<AssetsCom>()->GetAsset(std::string(kPackage))) return "its materials are not loaded";
    if (!normalMat || !labelMat || !depthMat) return "a material of its package is missing";
    if (!sceneLine) return "the scene has no ground grid to paint the sky";
    const PaintingCom& painting = *World::Com<PaintingCom>();
    if (!painting.GetOpenPainting() || !World::Com<ResCom>()->mainCameraRT) return "no page has been opened";
    if (!World::Com<LayerCom>()->cameraMain()) return "there is no main camera";
    return {};
}

// The lookups come before the refusal test, which reads what they fill in.
void AICom::CreateAipic(const pb::CreateAIPic& request) {
    if (!normalMat && World::Com<AssetsCom>()->GetAsset(std::string(kPackage))) InitMat();
    if (!sceneLine) sceneLine = Ring::Get().GetGoEntityCom<SceneLine>();
    // One run at a time: a request that comes during another run goes no further.
    if (isShoting) return;
    if (const std::string refusal = RefusalOfRun(); !refusal.empty()) {
        LogError("CreateAIPic refused: {}", refusal);
        Shotcut::AnswerFailure(fmt::format("CreateAIPic refused: {}", refusal));
        return EventManager::Post(AI_EVENT::PASSES_WRITTEN, false, refusal);
    }
    // Set before the coroutine starts, so that the wait for a turn counts as part of the run.
    isShoting = true;
    // The request is only a reference, and the coroutine goes on after this call returns. It
    // therefore gets a copy, moved into its own frame.
    pb::CreateAIPic msg = request;
    // Taken at the time of the request, not when the run's turn comes.
    msg.set_cameraprompt(AIUtils::GetCameraPrompt());

    pb::CapturePainting cp;
    cp.set_showguides(false);
    cp.set_showbgcolor(true);
    cp.set_ismask(msg.ismask());
    cp.set_shottype(pb::CapturePainting::AINormal);
    run_ = StartRoutine(StartCreatePic(std::move(cp), std::move(msg)));
}

// Needs `kept_` with the camera's values already in it, because it overwrites the culling mask,
// the post-processing and the anti-aliasing.
void AICom::PreMainCamera() {
    Kept& kept = *kept_;
    const Ref<Camera> camera = World::Com<LayerCom>()->cameraMain();
    RenderPipelineUtils::SetRendererFeatureActive(RenderPipelineUtils::kAmbientOcclusionFeature, false);
    RenderPipelineUtils::EnableCameraPost(*camera, false);
    // Guide pictures are read by colour: an edge that blends two regions would make a third.
    camera->antiAliasing = false;
    mainCamMask = camera->cullingMask;
    // From here on the camera draws this one layer. All models are put on it below, which is why
    // the depth and normal passes need not touch layers.
    camera->cullingMask = LayerMask(1) << Layer::kAiBones;
    kept.camera = camera;
    ForEachModel([](ArchiveBase& object) { ToLayer(object, Layer::kAiBones); });
}

namespace {

// Tells which capture call a pass needs. Plain reports success only, Region also takes the colours
// in use and hands back those found, and Pose also hands back the indices of faces.
enum class PassKind { Plain, Region, Pose };

/// What the captures hand back. Shared with their callbacks, which may outlive a run that a scene load ends.
struct Results {
    // Holds first the colours that PreRegion gave out, then, after the capture, the ones it
    // reports. Done reads whichever came last.
    std::vector<Color> regionColors;
    std::vector<int> faceIndice;
};

/// One guide picture of a run: how it is captured, where it goes, how the scene is made ready for it, and what the log
/// says once it is written (null for nothing).
struct Pass {
    PassKind kind;
    // The getter for the picture's path in the request. An empty path skips the capture, but not
    // the preparation.
    const std::string& (pb::CreateAIPic::*path)() const;
    void (*prepare)(AICom& ai, pb::CapturePainting& cp, const pb::CreateAIPic& msg, Results& results);
    const char* log;
    bool narrowsClipPlanes;  ///< Drawn with the depth range of the guide pictures; the view's comes back after it.
};

}  // namespace

// The run itself. Both messages come by value, so they live in the coroutine's frame across the
// waits. The two scope guards unwind in reverse: the scene is restored first, and only then does
// `isShoting` allow another run, also when a step throws.
Routine AICom::StartCreatePic(pb::CapturePainting cp, pb::CreateAIPic msg) {
    const ScopeExit idle([this] { isShoting = false; });
    Shotcut& shotcut = *World::Com<PaintingCom>()->shotcut;
    // The frame holds the turn for the whole run and hands it to each capture. `mine` refers into
    // it and stays valid over the waits for that reason.
    const std::shared_ptr<Shotcut::Turn> turn = shotcut.TakeTurn();
    const Shotcut::Turn& mine = *turn;
    co_await Until([&shotcut, &mine] { return shotcut.IsTurn(mine); });
    if (const std::string refusal = RefusalOfRun(); !refusal.empty()) {
        Shotcut::AnswerFailure(fmt::format("CreateAIPic refused: {} any more", refusal));
        EventManager::Post(AI_EVENT::PASSES_WRITTEN, false, refusal);
        throw Error("CreateAIPic: {} any more", refusal);
    }

    // Everything that the passes change is kept first, and put back however the run ends.
    kept_ = std::make_unique<Kept>();
    // Done calls AfterShoting too. By then `kept_` has been moved out, so the call from this guard
    // restores nothing a second time.
    const ScopeExit restore([this] { AfterShoting(); });
    // Must come before PreMainCamera, which moves the models to another layer.
    KeepNewcomers();
    kept_->sceneLine = sceneLine;
    startColor = kept_->skStartColor = sceneLine->skStartColor;
    endColor = kept_->skEndColor = sceneLine->skEndColor;
    const Ref<Camera> camera = World::Com<LayerCom>()->cameraMain();
    kept_->cullingMask = camera->cullingMask;
    kept_->postProcessing = camera->postProcessing;
    kept_->antiAliasing = camera->antiAliasing;
    kept_->nearPlane = camera->nearPlane;
    kept_->farPlane = camera->farPlane;
    kept_->cameraActive = camera->GetObject().IsActive();
    camera->GetObject().SetActive(true);
    kept_->cameraTarget = camera->target;
    // The guides go to the page's own target; RefusalOfRun has just made sure that there is one.
    camera->target = World::Com<ResCom>()->mainCameraRT;
    PreMainCamera();

    isSuccess = false;
    // Read by SetFace, which then looks for faces only inside the cut-out frame.
    cutsToMask_ = cp.ismask();
    // Set once, ahead of the table, so the row with `narrowsClipPlanes` has to stay first. After
    // it the loop gives back the view's own planes, with which the later passes draw.
    camera->nearPlane = kDepthNear;
    camera->farPlane = kDepthFar;
    const auto results = std::make_shared<Results>();
    // The rows live here, where the passes' own preparations may be named.
    static constexpr Pass kPasses[] = {
        {PassKind::Plain, &pb::CreateAIPic::depthpath,
         [](AICom& ai, pb::CapturePainting& c, const pb::CreateAIPic& m, Results&) { ai.PreDepth(c, m); },
         "Depth AI Pic Done : ", true},
        {PassKind::Plain, &pb::CreateAIPic::normalpath,
         [](AICom& ai, pb::CapturePainting& c, const pb::CreateAIPic& m, Results&) { ai.PreNormal(c, m); },
         "Normal AI Pic Done : ", false},
        {PassKind::Region, &pb::CreateAIPic::regionpath,
         [](AICom& ai, pb::CapturePainting& c, const pb::CreateAIPic& m, Results& r) {
             r.regionColors = ai.PreRegion(c, m);
         },
         "Region AI Pic Done : ", false},
        {PassKind::Plain, &pb::CreateAIPic::actormaskpath,
         [](AICom& ai, pb::CapturePainting& c, const pb::CreateAIPic& m, Results&) { ai.PreActorMask(c, m); },
         "ActorMask AI Pic Done : ", false},
        {PassKind::Pose, &pb::CreateAIPic::posepath,
         [](AICom& ai, pb::CapturePainting& c, const pb::CreateAIPic& m, Results& r) {
             // The capture's callback appends to this list and does not replace it.
             r.faceIndice.clear();
             ai.PrePose(c, m);
         },
         "Pose AI Pic Done : ", false},
        {PassKind::Plain, &pb::CreateAIPic::proppath,
         [](AICom& ai, pb::CapturePainting& c, const pb::CreateAIPic& m, Results&) { ai.PreProp(c, m); },
         "Prop AI Pic Done : ", false},
        {PassKind::Plain, &pb::CreateAIPic::bgpath,
         [](AICom& ai, pb::CapturePainting& c, const pb::CreateAIPic& m, Results&) { ai.PreBG(c, m); }, nullptr, false},
    };
    // Each row is prepared even when its picture is not wanted, since later rows count on it.
    // PreRegion, for example, takes the scene models off the visible layer, and PreActorMask and
    // PrePose rely on that.
    for (const Pass& pass : kPasses) {
        // Models may have appeared during the last wait. They must be recorded before this pass
        // changes them.
        KeepNewcomers();
        pass.prepare(*this, cp, msg, *results);
        if (!(msg.*pass.path)().empty()) {
            // Cleared before the capture is asked for, so that a callback which comes at once is
            // not lost.
            isDone = false;
            // The callback can come after the component is gone. It therefore tests a reference
            // and does not use `this`.
            const Ref<AICom> self(*this);
            const auto finish = [self](bool success) {
                if (!self) return;
                self->isSuccess = success;
                self->isDone = true;
            };
            if (pass.kind == PassKind::Region) {
                shotcut.CaptureAIRegion(
                    cp, results->regionColors,
                    [finish, results](bool success, std::vector<Color> found) {
                        results->regionColors = std::move(found);
                        finish(success);
                    },
                    turn);
            } else if (pass.kind == PassKind::Pose) {
                shotcut.CaptureAIPose(
                    cp,
                    [finish, results](bool success, std::vector<int> faces) {
                        results->faceIndice.insert(results->faceIndice.end(), faces.begin(), faces.end());
                        finish(success);
                    },
                    turn);
            } else {
                shotcut.CaptureAI(cp, finish, turn);
            }
            // A failed capture wakes the run as well: `isSuccess` goes into the log line and the
            // next row follows.
            co_await Until([this] { return isDone; });
            if (pass.log) Log("{}{}", pass.log, isSuccess ? "True" : "False");
        }
        if (pass.narrowsClipPlanes) {
            camera->nearPlane = kept_->nearPlane;
            camera->farPlane = kept_->farPlane;
        }
    }
    Done(cp, std::move(msg), results->regionColors, results->faceIndice);
}

// Records each model's layers, active flags and renderers the first time it is met. `models`
// prevents a second record, which would take guide materials and layers for the model's own. It
// can therefore be called as often as needed, and does nothing outside a run.
void AICom::KeepNewcomers() {
    if (!kept_) return;
    Kept& kept = *kept_;
    const auto keep = [&kept](ArchiveBase& object) {
        const Ref<ArchiveBase> model(object);
        if (std::ranges::find(kept.models, model) != kept.models.end()) return;
        kept.models.push_back(model);
        for (const Ref<Transform>& node : object.GetComponentsInChildren<Transform>(Inactive::Include)) {
            kept.objects.push_back({node->GetObject(), node->GetObject().Layer(), node->GetObject().IsActive()});
        }
        for (const Ref<Renderer>& renderer : object.GetComponentsInChildren<Renderer>(Inactive::Include)) {
            kept.renderers.push_back({renderer, renderer->materials, renderer->overrides, renderer->IsEnabled()});
        }
    };
    ForEachModel(keep);
    // Quads are recorded too because PreBG changes their layers.
    Ring::Get().Execute<ArchiveQuad>(keep);
}

// ---- The passes

void AICom::SetSky(Color colour) {
    // Both ends of the gradient get the same colour, which leaves a flat background. The colour
    // stays until a later pass sets another.
    sceneLine->skStartColor = sceneLine->skEndColor = colour;
    Pipeline::Get().Invalidate();
}

void AICom::PreDepth(pb::CapturePainting& cp, const pb::CreateAIPic& msg) {
    // The greys span what the view shows, however near or far it stands within the clip planes.
    const Shared<Material> material = CopyOf(depthMat);
    ForEachModel([&material](ArchiveBase& object) { Materials().ChangeMat(object, material); });
    const Camera& camera = *World::Com<LayerCom>()->cameraMain();
    // When no span comes back, the clip planes stand in. StartCreatePic has set those for this
    // pass, so the greys then run from 1 to 100.
    const auto span = VisibleDepth::Of(camera).value_or(VisibleDepth::Span{camera.nearPlane, camera.farPlane});
    material->SetVector("_DepthSpan", {span.nearest, span.farthest, 0, 0});
    SetSky({0, 0, 0, 1});
    cp.set_path(msg.depthpath());
    cp.set_shottype(pb::CapturePainting::AINormal);
}

void AICom::PreNormal(pb::CapturePainting& cp, const pb::CreateAIPic& msg) {
    // The package's material is used as it is, without a copy, since no property of it is set.
    ForEachModel([this](ArchiveBase& object) { Materials().ChangeMat(object, normalMat); });
    SetSky(Color256(127, 127, 255, 255));
    cp.set_path(msg.normalpath());
    cp.set_shottype(pb::CapturePainting::AINormal);
}

// Gives each labelled prop and figure its flat colour and returns the colours used: white for the
// sky first, then props, then figures. Two labelled props and one labelled figure make four
// entries. Scene models leave the visible layer, so they do not show among the regions.
std::vector<Color> AICom::PreRegion(pb::CapturePainting& cp, const pb::CreateAIPic& msg) {
    std::vector<Color> regionColors{kWhite};
    Ring& ring = Ring::Get();
    ring.Execute<ArchiveScene>([](ArchiveScene& scene) { ToLayer(scene, Layer::kScene); });

    // Larger props are drawn first, so that a small one in front of a large one keeps its colour.
    const Ref<Camera> viewer = Camera::Main() ? Camera::Main() : World::Com<LayerCom>()->cameraMain();
    const Vec3 cameraPosition = viewer->GetTransform().Position();
    std::vector<PropInfo> shares;
    ring.Execute<ArchiveProp>([&](ArchiveProp& prop) {
        const Bounds bounds = BoundsOf(prop);
        const Vec3 position = prop.GetTransform().Position();
        // The direction runs from the prop's position to the camera and is not normalised;
        // ScreenPercentage then divides by the squared distance.
        const float area = ProjectArea(bounds.min, bounds.max, cameraPosition - position);
        shares.push_back({prop.index, ScreenPercentage(cameraPosition, position, area), 0});
    });
    // Largest share first. Equal shares keep ring order, so the same scene gives the same queues
    // each time.
    std::ranges::stable_sort(shares, std::greater{}, &PropInfo::per);
    std::map<int, int> queueOf;
    for (size_t i = 0; i < shares.size(); ++i) queueOf[shares[i].index] = kFirstPropQueue + static_cast<int>(i);

    // No colour comes back when the model has no label, when the label's object is gone, or when
    // its index lies outside `colors`. The model then keeps the material it has and adds nothing
    // to the list.
    const auto labelColour = [this](int index) -> std::optional<Color> {
        const auto label = assetColorDic.find(index);
        if (label == assetColorDic.end() || !label->second) return std::nullopt;
        const int colour = label->second->colorIndex;
        if (colour < 0 || colour >= static_cast<int>(colors.size())) return std::nullopt;
        return colors[colour];
    };
    ring.Execute<ArchiveProp>([&](ArchiveProp& prop) {
        // Switched on for unlabelled props as well, hence ahead of the colour test. PreProp
        // switches it off again, and so does AfterShoting if the run ends before that.
        if (const Ref<AIProp> marker = RegionMarkerOf(prop)) marker->RegionActive(true);
        const std::optional<Color> colour = labelColour(prop.index);
        if (!colour) return;
        // A copy for each prop, since both queue and colour differ from one to the next.
        const Shared<Material> material = CopyOf(labelPropMat ? labelPropMat : labelMat);
        // The loop above entered each prop of the ring, so the lookup finds this one.
        material->SetQueue(queueOf.at(prop.index));
        material->SetColor("_Color", *colour);
        Materials().ChangeMat(prop, material);
        regionColors.push_back(*colour);
    });
    ring.Execute<ArchiveActor>([&](ArchiveActor& actor) {
        const std::optional<Color> colour = labelColour(actor.index);
        if (!colour) return;
        const Shared<Material> material = CopyOf(labelMat);
        material->SetColor("_Color", *colour);
        Materials().ChangeMat(actor, material);
        regionColors.push_back(*colour);
    });
    // Comes after the markers are switched on: ToLayer passes over inactive children, so parts
    // that were off when PreMainCamera ran are still on their old layers.
    ring.Execute<ArchiveProp>([](ArchiveProp& prop) { ToLayer(prop, Layer::kAiBones); });
    SetSky(kWhite);
    cp.set_path(msg.regionpath());
    return regionColors;
}

// Leaves figures alone in view, black on white. Props go to their own layer here; the scene models
// have been off the visible one since PreRegion. One black copy serves all figures.
void AICom::PreActorMask(pb::CapturePainting& cp, const pb::CreateAIPic& msg) {
    const Shared<Material> black = CopyOf(labelMat);
    black->SetColor("_Color", {0, 0, 0, 1});
    Ring& ring = Ring::Get();
    ring.Execute<ArchiveActor>([&](ArchiveActor& actor) { Materials().ChangeMat(actor, black); });
    ring.Execute<ArchiveProp>([this](ArchiveProp& prop) {
        ToLayer(prop, Layer::kProp);
        OwnMaterialsOf(prop);
    });
    SetSky(kWhite);
    cp.set_path(msg.actormaskpath());
}

void AICom::PrePose(pb::CapturePainting& cp, const pb::CreateAIPic& msg) {
    Ring& ring = Ring::Get();
    // A figure with a bone model shows that; one without gets sticks made from its skeleton. The
    // layer is set last, so that whatever SetBoneActive has switched on is moved along with the
    // rest.
    ring.Execute<ArchiveActor>([this](ArchiveActor& actor) {
        const Ref<AIBones> bones = BoneModelOf(actor);
        if (!bones) return AddPoseSticks(actor);
        bones->SetAI();
        bones->SetBoneActive();
        ToLayer(actor, Layer::kAiBones);
    });
    ring.Execute<ArchiveProp>([this](ArchiveProp& prop) {
        ToLayer(prop, Layer::kProp);
        OwnMaterialsOf(prop);
    });
    SetSky({0, 0, 0, 1});
    cp.set_path(msg.posepath());
}

void AICom::AddPoseSticks(ArchiveActor& actor) {
    // The guide draws bones, not bodies.
    ToLayer(actor, Layer::kActor);
    // A hidden figure gets no sticks. Nor does one without an Animator, or one for which
    // PoseSticks yields no mesh.
    if (!actor.GetObject().IsActiveInHierarchy()) return;
    const Ref<Animator> skeleton = actor.GetComponentInChildren<Animator>();
    if (!skeleton) return;
    const Shared<Mesh> sticks = KuvoLab::PoseSticks(*skeleton);
    if (!sticks) return;
    // Beside the figure rather than in it, so that it is picked as no part of her.
    const Ref<SceneObject> object = SceneObject::Create(actor.GetName() + " pose sticks");
    object->SetLayer(Layer::kAiBones);
    const Ref<MeshRenderer> renderer = object->AddComponent<MeshRenderer>();
    renderer->mesh = sticks;
    const auto material = MakeShared<Material>("Kuvo/AIBones");
    material->SetMainColor(kWhite);
    renderer->materials = {material};
    // The list is the only record of these objects, as they hang below no model; RemovePoseSticks
    // destroys them from it.
    poseSticks_.push_back(object);
}

// Called by PreProp and again by AfterShoting, which covers a run that ends in between. The list
// is emptied as it is read, so a second call finds nothing.
void AICom::RemovePoseSticks() {
    // Gone at once: the props' guide that follows in the same frame must not draw them.
    for (const Ref<SceneObject>& object : std::exchange(poseSticks_, {})) {
        if (object) object->DestroyNow();
    }
}

// Shows props and scene models with the normal material on the black sky that PrePose left. The
// figures, back in view for the pose, go to their own layer again.
void AICom::PreProp(pb::CapturePainting& cp, const pb::CreateAIPic& msg) {
    RemovePoseSticks();
    Ring& ring = Ring::Get();
    ring.Execute<ArchiveActor>([](ArchiveActor& actor) { ToLayer(actor, Layer::kActor); });
    ring.Execute<ArchiveProp>([this](ArchiveProp& prop) {
        // Switched off before ToLayer, which then passes over whatever became inactive.
        if (const Ref<AIProp> marker = RegionMarkerOf(prop)) marker->RegionActive(false);
        ToLayer(prop, Layer::kAiBones);
        Materials().ChangeMat(prop, normalMat);
    });
    // Only the layer has to change: no pass since PreNormal has given the scene models another
    // material.
    ring.Execute<ArchiveScene>([](ArchiveScene& scene) { ToLayer(scene, Layer::kAiBones); });
    cp.set_path(msg.proppath());
}

// Leaves the quads alone in view, with the materials they already have. The figures are out of
// view since PreProp, and the sky is still black.
void AICom::PreBG(pb::CapturePainting& cp, const pb::CreateAIPic& msg) {
    Ring& ring = Ring::Get();
    ring.Execute<ArchiveProp>([](ArchiveProp& prop) { ToLayer(prop, Layer::kProp); });
    ring.Execute<ArchiveScene>([](ArchiveScene& scene) { ToLayer(scene, Layer::kScene); });
    ring.Execute<ArchiveQuad>([](ArchiveQuad& quad) { ToLayer(quad, Layer::kAiBones); });
    cp.set_path(msg.bgpath());
}

// Gives one model its materials back in the middle of a run. The enabled flag and the layers stay
// as the pass set them, and objects attached to the model keep their guide materials. Outside a
// run there is no record, and nothing happens.
void AICom::OwnMaterialsOf(ArchiveBase& object) {
    if (!kept_) return;
    std::vector<Ref<Renderer>> own;
    AddOwnRenderers(object.GetTransform(), own);
    for (const Kept::RendererState& state : kept_->renderers) {
        if (!state.renderer || std::ranges::find(own, state.renderer) == own.end()) continue;
        state.renderer->materials = state.materials;
        state.renderer->overrides = state.overrides;
    }
}

// Sets the figures up with their faces shown, then lists the indices of the faces in view.
// `isFaceDone` turns true once the figures are ready, before the list is made. Figures without a
// bone model are left out, and without a camera the list stays as it was.
void AICom::SetFace(bool& isFaceDone, std::vector<int>& faceIndice) {
    isFaceDone = false;
    KeepNewcomers();
    std::vector<std::pair<int, Vec3>> faces;
    Ring::Get().Execute<ArchiveActor>([&](ArchiveActor& actor) {
        const Ref<AIBones> bones = BoneModelOf(actor);
        if (!bones) return;
        bones->SetAI();
        bones->SetFaceActive();
        // A hidden figure shows no face in the picture, so the answer names none for her.
        if (actor.GetObject().IsActiveInHierarchy()) faces.emplace_back(actor.index, bones->GetFaceRootWorldPos());
        ToLayer(actor, Layer::kAiBones);
    });
    isFaceDone = true;

    // The faces are judged through the camera that draws the guides, the page's, in the free view too.
    const Ref<Camera> camera = World::Com<LayerCom>()->cameraMain();
    if (!camera) return;
    // A picture cut to the hollow-out frame shows only the faces inside it, and the frame stands where it cuts.
    Vec2 low{0, 0}, high{1, 1};
    const Shared<RenderTarget> picture = World::Com<ResCom>()->mainCameraRT;
    const auto [frameW, frameH, frameOpacity, isFrameOn] = World::Com<CameraCom>()->GetHollowOutMaskByIndex(-1);
    // The frame counts only if the run asked for the cut, the frame is on, and there is a picture
    // to measure it against. Otherwise the whole viewport from 0 to 1 is used.
    if (cutsToMask_ && isFrameOn && picture) {
        const Vec2 size = ToVec2(picture->Size());
        const std::optional<Vec2> centre =
            World::Com<PaintingCom>()->MaskCentreOn(picture->Size(), PaintingCom::Shown::Render);
        if (const std::optional<PixelRect> cut = HollowOutCrop(picture->Size(), frameW, frameH, centre)) {
            // Pixels become shares of the picture. In one of 1000 by 500, a cut at x 250 that is
            // 500 wide leaves 0.25 to 0.75.
            low = Vec2{float(cut->x), float(cut->y)} / size;
            high = Vec2{float(cut->x + cut->width), float(cut->y + cut->height)} / size;
        }
    }
    std::vector<std::pair<int, Vec3>> inView;
    for (const auto& [index, position] : faces) {
        // An infinite position cannot be projected to a point of the view.
        if (std::isinf(position.x)) continue;
        const Vec3 point = camera->WorldToViewportPoint(position);
        // Behind the camera a point maps into the viewport too, mirrored.
        const bool isInFront = point.z > 0;
        // The bounds are strict: a face exactly on the edge is left out.
        if (isInFront && point.x > low.x && point.x < high.x && point.y > low.y && point.y < high.y) {
            inView.emplace_back(index, point);
        }
    }
    // Left to right, and at equal x the higher one first. Faces 3 at (0.2, 0.5), 1 at (0.7, 0.4)
    // and 5 at (0.2, 0.8) give 5, 3, 1.
    std::ranges::stable_sort(inView, [](const auto& a, const auto& b) {
        return a.second.x != b.second.x ? a.second.x < b.second.x : a.second.y > b.second.y;
    });
    faceIndice.clear();
    for (const auto& [index, point] : inView) faceIndice.push_back(index);
}

// ---- Closing

void AICom::AfterShoting() {
    // Comes before the test for a record, as the sticks are objects of the run's own and must go
    // in any case.
    RemovePoseSticks();
    // Taking the record out of the member makes the restore happen once, however many times this
    // is called.
    const std::unique_ptr<Kept> kept = std::move(kept_);
    if (!kept) return;
    Ring& ring = Ring::Get();
    // Bone models and markers are switched back first. The records applied after them then have
    // the last word on active flags, layers and materials.
    ring.Execute<ArchiveActor>([](ArchiveActor& actor) {
        if (const Ref<AIBones> bones = BoneModelOf(actor)) bones->SetNormal();
    });
    ring.Execute<ArchiveProp>([](ArchiveProp& prop) {
        if (const Ref<AIProp> marker = RegionMarkerOf(prop)) marker->RegionActive(false);
    });
    for (const Kept::ObjectState& state : kept->objects) {
        // Objects may have been destroyed during the run; their references are null by now and are
        // skipped, here as in the loops below.
        if (!state.object) continue;
        if (state.object->IsActive() != state.active) state.object->SetActive(state.active);
        state.object->SetLayer(state.layer);
    }
    for (const Kept::RendererState& state : kept->renderers) {
        if (!state.renderer) continue;
        state.renderer->materials = state.materials;
        state.renderer->overrides = state.overrides;
        state.renderer->SetEnabled(state.enabled);
    }
    if (const Ref<Camera> camera = kept->camera) {
        camera->cullingMask = kept->cullingMask;
        camera->postProcessing = kept->postProcessing;
        camera->antiAliasing = kept->antiAliasing;
        camera->nearPlane = kept->nearPlane;
        camera->farPlane = kept->farPlane;
        camera->GetObject().SetActive(kept->cameraActive);
        camera->target = kept->cameraTarget;
    }
    if (const Ref<SceneLine> line = kept->sceneLine) {
        line->skStartColor = kept->skStartColor;
        line->skEndColor = kept->skEndColor;
    }
    // PreMainCamera switched ambient occlusion off, and the record has no entry for it, so the
    // quality component settles it.
    World::Com<QualityCom>()->SSAO();
    Pipeline::Get().Invalidate();
}

void AICom::Done(const pb::CapturePainting&, pb::CreateAIPic msg, const std::vector<Color>& regionColors,
                 const std::vector<int>& faceIndice) {
    // The scene is put back before the answer goes out, so whoever receives it finds the scene
    // restored.
    AfterShoting();
    for (const Color& colour : regionColors) {
        const Vec4 difference = colour.RGBA() - kWhite.RGBA();
        // Leaves out white, which stands for the sky. The limit is on the squared difference and
        // is tiny: one step of 1/255 in a single channel already gives about 0.000015 and is kept.
        if (Dot(difference, difference) < 9.9999994e-11f) continue;
        Log("区域图检测到颜色({}, {}, {}, {})", colour.r, colour.g, colour.b, colour.a);
        *msg.add_colors() = ProtocalTools::Color32ToColor256(colour);
    }
    for (const int index : faceIndice) msg.add_faceindice(index);
    // Labels serve one run. The next request needs new ones.
    for (const auto& [index, label] : std::exchange(assetColorDic, {})) {
        if (label) label->Destroy();
    }
    isShoting = false;
    ProtocalTools::SendProtocal(pb::Command::CreateAIPic, msg);
    EventManager::Post(AI_EVENT::PASSES_WRITTEN, true, std::string());
}

// ---- Screen shares

float AICom::ProjectArea(Vec3 min, Vec3 max, Vec3 dir) {
    // Weights each face of the box by the part of `dir` at right angles to it. For sides of 1, 2
    // and 3 and a `dir` of (0, 0, 4), only the 1 by 2 face counts: 4 * 1 * 2 = 8.
    const Vec3 s = max - min;
    return dir.x * s.y * s.z + dir.y * s.z * s.x + dir.z * s.x * s.y;
}

float AICom::ScreenPercentage(Vec3 viewPos, Vec3 objPos, float objArea) {
    if (objArea <= 0) return 0;
    const Vec3 apart = viewPos - objPos;
    // Distances below 1 count as 1, which keeps the division away from zero. An area of 8 seen
    // from 4 away gives 8 / 16 = 0.5; from half a unit away it gives 8.
    return objArea / std::max(1.0f, Dot(apart, apart));
}

// ---- Further operations

Routine AICom::LoadScene() {
    // Waits for the frame to end before it switches profiles. The load finds the profile that
    // OnCreate registered under this path.
    co_await EndOfFrame();
    World::Com<AssetsCom>()->LoadKuvoSceneProfile(Resources::Load<KuvoSceneProfile>(kPinkScene));
}

void AICom::DumpColors2Json() const {
    nlohmann::json table = nlohmann::json::array();
    for (const Color& colour : colors) {
        const auto byte = [](float channel) { return RoundToInt(std::clamp(channel, 0.0f, 1.0f) * 255); };
        table.push_back({byte(colour.r), byte(colour.g), byte(colour.b)});
    }
    const std::filesystem::path file = DataFolder().string() + "/../Output/colors.json";
    // Made before the write, since the folder beside the data folder need not exist yet.
    std::filesystem::create_directories(file.parent_path());
    WriteFile(file, table.dump());
}

// Shows or hides the lights' layer by changing that one bit of the camera's mask. The new mask is
// not set on the camera here but goes through CameraCom as a display setting.
void AICom::SetLightMod(bool isOn) {
    const Ref<Camera> camera = World::Com<LayerCom>()->cameraMain();
    if (!camera) throw Error("SetLightMod: there is no main camera before a scene is loaded");
    constexpr LayerMask kLights = LayerMask(1) << Layer::kLight;
    const LayerMask mask = isOn ? camera->cullingMask | kLights : camera->cullingMask & ~kLights;
    pb::SwitchDisplay display;
    display.set_opertype(pb::SwitchDisplay::SetData);
    display.set_ismini(false);
    display.set_distype(static_cast<int>(mask));
    display.set_cameraindex(0);
    World::Com<CameraCom>()->SetSwitchDisplay(display);
}

}  // namespace Kuvo3
