// The camera list's answers: the view functions, the right-click actions, new cameras, the choice of the current
// camera with its category row, and the user's own camera moves.

#include "animation/commands/animation_com.h"
#include "animation/keys/anim_com.h"
#include "common/models/anim_model.h"
#include "common/timers/global_time_com.h"
#include "core/bus/protocal_tools.h"
#include "core/world/world.h"
#include "messages/Operation.pb.h"
#include "messages/Resources.pb.h"
#include "platform/base/engine_local.h"
#include "platform/base/text.h"
#include "platform/device/folders.h"
#include "scene/cameras/archive_camera.h"
#include "ui/editor_keys.h"
#include "ui/pages/bottom_menu/bottom_menu_info.h"
#include "ui/pages/camera_menu/camera_pages.h"
#include "ui/widgets/style/button_defines.h"
#include "viewport/cameras/camera_com.h"

namespace KuvoLab {

namespace {

using CameraRows::Button;
using CameraRows::Clicks;
using enum ButtonState;
using namespace PageRows::Kinds;

// Listing, deletion and PresetPath share this folder name; if they differed, the list would offer
// moves that the commands could not find.
constexpr std::string_view kPresetFolder = "CamAnim";

/// Rebuilds the camera list, as the camera category does, and tells the outliner and the timeline.
void RebuildCameraList(bool listChanged) {
    // Posting the category's own click lets its usual handler rebuild the rows, so the list is not
    // laid out a second time here. The label must match the one that handler expects.
    EventManager::Post(UIEvent::MAIN_UI_ON_BOTTOM_BUTTON_CLICK, true, std::any(std::string("摄像机")));
    EventManager::Post(UIEvent::OVER_VIEW_REFRESH);
    EventManager::Post(UIEvent::TIME_LINE_PANEL_REFRESH, true);
    // Creating a camera passes true; copying and deleting pass false and so do not post this
    // event.
    if (listChanged) EventManager::Post(CAM_EVENT::CAMERA_LIST_CHANGE_BY_UI);
}

// Nothing in the signature ties the method to the message type, so each caller must pass the pair
// that belongs together.
void Queue(pb::Command::Method method, const google::protobuf::Message& message) {
    ProtocalTools::QueueProtocal(method, message);
}

// Selects the camera held in CameraCom's curArchive, which is not read from the page's own
// curCameraNode. Without one, nothing is queued.
void SelectViewCamera() {
    const Ref<CameraCom> cameras = World::Com<CameraCom>();
    if (!cameras || !cameras->curArchive) return;
    pb::SelectObject select;
    select.set_object(cameras->curArchive->index);
    Queue(pb::Command::SelectObject, select);
}

void ViewOperation(pb::ViewOperation::Operation operation) {
    pb::ViewOperation view;
    view.set_operation(operation);
    Queue(pb::Command::ViewOperation, view);
}

/// Puts the preset at that path on the camera; nothing without one.
void AnimateCamera(const Ref<ArchiveCamera>& camera, const std::string& preset, pb::AnimationOperation::Opertype type) {
    // Callers hand over the result of Current() unchecked, so the null case ends here.
    if (!camera) return;
    pb::AnimationOperation operation;
    operation.set_index(camera->index);
    operation.set_type(type);
    operation.set_clippath(preset);
    Queue(pb::Command::AnimationOperation, operation);
}

/// Makes a camera of that kind and shows it in the list once it is there.
void CreateCamera(bool targeted) {
    pb::CreateCamera create;
    create.set_istargetcamera(targeted);
    Queue(pb::Command::CreateCamera, create);
    // The command above is only queued, so the new camera need not exist when this function
    // returns. The rebuild is therefore put off instead of being run at once.
    GlobalTimeCom::RunOnce("UpdateCameraList", 50, [] { RebuildCameraList(true); });
}

}  // namespace

// Four events feed the page: the camera list, the sub rows, the right-click actions and the camera
// moves. The buttons built below carry one of these keys plus a label, and the handler picks the
// action by that label.
BMCameraInfo::BMCameraInfo() {
    EventManager::AddEventListener(Clicks(evtKey), this, &BMCameraInfo::OnCameraBtnClick);
    EventManager::AddEventListener(Clicks(subEvtKey), this, &BMCameraInfo::OnSubBtnClick);
    EventManager::AddEventListener(Clicks(rightClick), this, &BMCameraInfo::OnRightClick);
    EventManager::AddEventListener(Clicks(aniEvtKey), this, &BMCameraInfo::OnAniClick);
}

// The old animation is dropped first, so an index that finds no camera leaves null and not the
// animation of the camera before. A given transform takes precedence, and the index is then not
// looked at.
void BMCameraInfo::UpdateCameraAnim(int cameraIndex, Ref<Transform> tran) {
    curCameraAnim() = nullptr;
    if (tran) {
        curCameraAnim() = AnimCom::CheckAnimation(*tran);
        return;
    }
    if (const Ref<ArchiveCamera> camera = CameraCom::FindCamera(cameraIndex)) {
        curCameraAnim() = AnimCom::CheckAnimation(camera->GetTransform());
    }
}

void BMCameraInfo::ShowCameraOneUI() {
    BottomMenuInfo::camUIIndex() = 0;
    // The shown text is also the payload by which the receiving page picks its action, so a
    // changed caption needs the same change in the matching route.
    const auto category = [](const char* label, std::string_view event) {
        return Button(label, ExtendToggle, UnSelected, event, std::string(label));
    };
    std::vector<ButtonParams> row{
        category("功能", subEvtKey),
        category("镜头", BMCameraShotInfo::evtKey),
        category("调色", BMCameraAdjColorInfo::evtKey),
        category("特效", "MAIN_UI_BOTTOM_EVENT_BMCameraEffectInfo_BtnClick"),
        category("滤镜", BMCameraFilterInfo::evtKey),
        category("关系", UIEvent::MAIN_UI_ON_BOTTOM_BUTTON_CLICK.text),
        category("位置", UIEvent::MAIN_UI_ON_BOTTOM_BUTTON_CLICK.text),
        category("动画", subEvtKey),
    };
    // Four filler buttons bring the row from eight entries to twelve. Their label has no route in
    // OnSubBtnClick, so a click on one gives the tap feedback and nothing more.
    for (int i = 0; i < 4; ++i) row.push_back(category(".", subEvtKey));
    EventManager::Post(UIEvent::MAIN_UI_ADD_ROW_BOTTOM, 2, std::any(std::move(row)));
}

// Row 2 goes away on each click, on or off, before the label is looked at. Fixed labels are then
// tried first, and only a label without a route can choose a camera.
void BMCameraInfo::OnCameraBtnClick(bool on, const std::any& parameter) {
    const std::string label = CameraRows::Text(parameter);
    EventManager::Post(UIEvent::MAIN_UI_REMOVE_ROW_BOTTOM, 2);
    // A label of "3" parses to index 3 and is reported as "摄像机3"; "新建" does not parse and is
    // reported as it stands.
    const std::optional<int> index = platform::TryParse<int>(label);
    // A camera's button carries its number; the line names it as the button reads.
    CameraRows::TappedFeedback(index ? "摄像机" + label : label);
    using Page = BMCameraInfo;
    // The lambdas capture nothing, which is what lets the table be static constexpr; the page
    // reaches them as an argument instead.
    static constexpr PageRows::LabelRoute<Page, bool> kRoutes[] = {
        {"视图功能",
         [](Page&, bool) {
             std::vector<ButtonParams> row{
                 Button("选定视图", SingleButton, Enable, subEvtKey, std::string("功能视图_选定视图")),
                 Button("新建视图", SingleButton, Enable, subEvtKey, std::string("功能视图_新建视图")),
                 Button("快照视图", SingleButton, Enable, subEvtKey, std::string("功能视图_快照视图")),
                 Button("显示类型", ExtendToggle, Disable, subEvtKey, std::string("功能视图_显示类型")),
                 Button("Mini类型", ExtendToggle, Disable, subEvtKey, std::string("功能视图_Mini类型")),
             };
             // This route does not look at the on flag, so the row appears for either state of the
             // button. The same holds for the right-click row, while the row for new cameras needs
             // the button on.
             EventManager::Post(UIEvent::MAIN_UI_REFRESH_ROW_BOTTOM, 2, std::any(std::move(row)));
         }},
        {"右键",
         [](Page&, bool) {
             // The payloads carry the prefix "右键" because OnRightClick routes by them and not by
             // the shown text: the button "复制" arrives there as "右键复制".
             std::vector<ButtonParams> row{
                 Button("复制", SingleButton, Enable, rightClick, std::string("右键复制")),
                 Button("粘贴", SingleButton, Enable, rightClick, std::string("右键粘贴")),
                 Button("删除", SingleButton, Enable, rightClick, std::string("右键删除")),
                 Button("重命名", SingleButton, Disable, rightClick, std::string("右键重命名")),
                 Button("动画", SingleButton, Disable, rightClick, std::string("右键动画")),
                 Button("切换至该视图", SingleButton, Disable, rightClick, std::string("右键切换至该视图")),
             };
             EventManager::Post(UIEvent::MAIN_UI_REFRESH_ROW_BOTTOM, 2, std::any(std::move(row)));
         }},
        {"新建",
         [](Page&, bool on) {
             if (!on) return;
             std::vector<ButtonParams> row{
                 Button("标准摄像机", SingleButton, UnSelected, subEvtKey, std::string("标准摄像机")),
                 Button("目标摄像机", SingleButton, UnSelected, subEvtKey, std::string("目标摄像机")),
             };
             EventManager::Post(UIEvent::MAIN_UI_ADD_ROW_BOTTOM, 2, std::any(std::move(row)));
         }},
    };
    // A routed label ends here, so opening one of these rows leaves the current camera and its
    // animation untouched. Switching a camera's button off does so as well, through the next line.
    if (const auto* route = PageRows::FindRoute(kRoutes, label)) return route->run(*this, on);
    if (!on) return;

    // Both are cleared before the checks that follow. A label that is no number, an unknown index
    // or a camera outside the scene thus leaves no current camera, instead of the one chosen
    // before.
    curCameraNode() = nullptr;
    curCameraAnim() = nullptr;
    if (!index) return;
    const Ref<ArchiveCamera> camera = CameraCom::FindCamera(*index);
    if (!camera || !camera->IsInScene()) return;
    curCameraNode() = camera;
    UpdateCameraAnim(*index);

    pb::SelectObject select;
    // The command takes the object's index, which is a different field from the cameraIndex that
    // CopyCamera is given.
    select.set_object(camera->index);
    Queue(pb::Command::SelectObject, select);
    ShowCameraOneUI();
    // The selection above is only queued, so the outliner and the timeline are refreshed later and
    // not in this call.
    GlobalTimeCom::RunOnce("OVER_VIEW_UPDATE_SELECT_OnCameraBtnClick", 50, [] {
        EventManager::Post(UIEvent::OVER_VIEW_UPDATE_SELECT);
        EventManager::Post(UIEvent::TIME_LINE_PANEL_REFRESH, true);
    });
}

// Only the routes "功能" and "动画" look at the on flag; the other five act on each click. Feedback
// comes before the lookup, so a label without a route is still reported.
void BMCameraInfo::OnSubBtnClick(bool on, const std::any& parameter) {
    using Page = BMCameraInfo;
    static constexpr PageRows::LabelRoute<Page, bool> kRoutes[] = {
        {"功能视图_选定视图", [](Page&, bool) { SelectViewCamera(); }},
        {"功能视图_新建视图", [](Page&, bool) { ViewOperation(pb::ViewOperation::NewView); }},
        {"功能视图_快照视图", [](Page&, bool) { ViewOperation(pb::ViewOperation::CopyView); }},
        {"标准摄像机", [](Page&, bool) { CreateCamera(false); }},
        {"目标摄像机", [](Page&, bool) { CreateCamera(true); }},
        {"功能", [](Page& page, bool on) { page.ShowFunctionRow(on); }},
        {"动画", [](Page& page, bool on) { page.ShowAnimationTabs(on); }},
    };
    const std::string label = CameraRows::Text(parameter);
    CameraRows::TappedFeedback(label);
    if (const auto* route = PageRows::FindRoute(kRoutes, label)) route->run(*this, on);
}

// Row 3 is cleared for both states, so switching the button off closes the row and switching it on
// starts from an empty one.
void BMCameraInfo::ShowFunctionRow(bool on) {
    CameraRows::RemoveRow(3);
    if (!on) return;
    constexpr std::string_view function = "MAIN_UI_BOTTOM_EVENT_BMCamFunctionInfo_BtnClick";
    const auto open = [&](const char* label) {
        return Button(label, ExtendToggle, UnSelected, function, std::string(label));
    };
    // Four of these buttons share one event and are told apart by their label. The background
    // button goes to a page of its own and carries a bool, so its handler must not expect a
    // string.
    CameraRows::RefreshRow(3, std::vector<ButtonParams>{
                                  open("类型"),
                                  open("视图"),
                                  open("遮罩门"),
                                  // The current camera's background, not the default view's.
                                  Button("背景", ExtendToggle, UnSelected, BMCamFunctionBgInfo::evtKey, false),
                                  open("3D注解"),
                              });
}

// Switching off returns without removing row 3, unlike ShowFunctionRow. Only "自制" starts enabled,
// and its click comes back through OnAniClick to ShowPresetList.
void BMCameraInfo::ShowAnimationTabs(bool on) {
    if (!on) return;
    const auto tab = [](const char* label, ButtonState state) {
        return Button(label, ExtendToggle, state, aniEvtKey, std::string(label), &ButtonDefines::mainUIToggleColor);
    };
    CameraRows::RefreshRow(3, std::vector<ButtonParams>{tab("随机", Disable), tab("自带", Disable),
                                                        tab("已购", Disable), tab("自制", UnSelected)});
}

// Each file name serves as caption and as payload, and OnAniClick stores that payload in objPath.
// The name must therefore stay exactly as the folder listing gives it, since PresetPath and the
// deletion build on it.
void BMCameraInfo::ShowPresetList() {
    std::vector<ButtonParams> row;
    for (const std::string& name : AnimationCom::GetLocalDiyFiles(std::string(kPresetFolder))) {
        row.push_back(Button(name, ExtendToggle, UnSelected, aniEvtKey, name, &ButtonDefines::mainUIHugeButton));
    }
    CameraRows::AddRow(4, std::move(row));
}

// With a data folder of "D" and a chosen move "turn" this gives "D/self/CamAnim/turn.bytes".
// Without a chosen move the file name would be just ".bytes", which is why the callers check
// objPath first.
std::string BMCameraInfo::PresetPath() const {
    return DataFolder().string() + "/self/" + std::string(kPresetFolder) + "/" + objPath.value_or("") + ".bytes";
}

void BMCameraInfo::OnRightClick(bool, const std::any& parameter) {
    const std::string label = CameraRows::Text(parameter);
    CameraRows::TappedFeedback(label);
    const Ref<ArchiveCamera> camera = CameraRows::Current();
    // Copying and deleting share one timer name and the same delayed rebuild. The delay matters
    // for the deletion, whose command is only queued when refresh is called.
    const auto refresh = [] { GlobalTimeCom::RunOnce("Refresh_右键删除", 50, [] { RebuildCameraList(false); }); };
    if (label == "右键复制") {
        const Ref<CameraCom> cameras = World::Com<CameraCom>();
        if (!camera || !cameras) return;
        // Copying calls the camera component directly, whereas deleting goes through the command
        // queue.
        cameras->CopyCamera(camera->cameraIndex);
        refresh();
    } else if (label == "右键删除") {
        if (!camera) return;
        Queue(pb::Command::DelObject, pb::DelObject{});
        refresh();
    }
}

// A small state machine around objPath, the name of the chosen move. Row 4 lists the moves, row 5
// offers the actions for the chosen one and row 6 the targets for adding it. All these buttons
// share aniEvtKey, so the table is searched first and only a label missing from it is taken as a
// move.
void BMCameraInfo::OnAniClick(bool on, const std::any& parameter) {
    using Page = BMCameraInfo;
    using Camera = const Ref<ArchiveCamera>&;
    // The buttons of the list and of a chosen move; any other label is a move of the list.
    static constexpr PageRows::LabelRoute<Page, Camera> kRoutes[] = {
        {"自制", [](Page& page, Camera) { page.ShowPresetList(); }},
        {"使用",
         [](Page& page, Camera camera) {
             if (page.objPath) AnimateCamera(camera, page.PresetPath(), pb::AnimationOperation::UseClip);
         }},
        // The list is built again, so that the deleted move is no longer offered, and its actions go with it.
        {"删除",
         [](Page& page, Camera) {
             if (!page.objPath) return;
             // The deletion takes the folder and the bare name, while the commands take the full
             // path from PresetPath.
             AnimationCom::DeleteLocalAnim(std::string(kPresetFolder), *page.objPath);
             // The name is forgotten after its last use and before the list is rebuilt; until
             // another move is chosen, the actions that need one do nothing.
             page.objPath.reset();
             page.ShowPresetList();
         }},
        {"添加到",
         [](Page&, Camera) {
             CameraRows::AddRow(6, std::vector<ButtonParams>{
                                       Button("动画", SingleButton, Enable, aniEvtKey, std::string("添加到动画")),
                                       Button("时间线", SingleButton, Enable, aniEvtKey, std::string("添加到时间线")),
                                   });
         }},
        {"添加到动画",
         [](Page& page, Camera camera) {
             // Same camera and path as "使用"; only the operation type differs, AddClip here and
             // UseClip there.
             if (page.objPath) AnimateCamera(camera, page.PresetPath(), pb::AnimationOperation::AddClip);
         }},
        {"添加到时间线",
         [](Page& page, Camera camera) {
             if (!page.objPath || !camera) return;
             // The message is nested: this clip holds the path and is packed into the timeline
             // clip's data, which in turn sits inside the operation that is queued.
             pb::AnimationClipExt clip;
             clip.set_cliptype(pb::AnimationClipExt::Kuvo);
             clip.set_clippath(page.PresetPath());
             pb::TimelineClipOperation operation;
             operation.set_opertype(pb::TimelineClipOperation::Add);
             operation.set_objindex(camera->index);
             operation.set_clipindex(-1);
             operation.set_tracktype(pb::AnimationTrack);
             // This refers to the clip inside the operation, not to a copy, so the fields set
             // through it must be complete before the operation is queued.
             pb::KuvoTimeLineClip& data = *operation.mutable_clipdata();
             data.set_clipname(*page.objPath);
             // Turns the playhead's frame into seconds: frame 45 at 30 frames per second begins at
             // 1.5. The casts keep the fraction, which a division of whole numbers would cut to 1.
             data.set_begin(static_cast<float>(AnimModel::Instance().TimeLine_Frame) /
                            static_cast<float>(AnimCom::frameRate()));
             *data.mutable_clipdata() = ProtocalTools::Pack(clip);
             Queue(pb::Command::TimelineClipOperation, operation);
             // The callback keeps a reference to the page and not a copy, so the page must still
             // exist when the timer fires.
             GlobalTimeCom::RunOnce("RefreshSelfPose", 50, [&page = page] {
                 page.ShowPresetList();
                 EventManager::Post(UIEvent::TIME_LINE_TRACK_PANEL_REFRESH);
             });
         }},
    };
    const std::string label = CameraRows::Text(parameter);
    // Camera moves go to the current camera, whatever else carries the selection; without one nothing is sent.
    if (const auto* route = PageRows::FindRoute(kRoutes, label)) {
        // Routes run for both button states, since the on flag is not passed to them.
        route->run(*this, CameraRows::Current());
    } else if (on) {
        // The name is stored before row 5 appears, because its buttons carry only their action and
        // find the move through objPath.
        objPath = label;
        CameraRows::AddRow(5, std::vector<ButtonParams>{
                                  Button("使用", SingleButton, Enable, aniEvtKey, std::string("使用")),
                                  Button("删除", SingleButton, Enable, aniEvtKey, std::string("删除")),
                                  Button("添加到", SingleButton, Enable, aniEvtKey, std::string("添加到")),
                              });
    } else {
        // Switching a move off forgets it and takes its actions away, so that no action stays on
        // offer without a move.
        objPath.reset();
        CameraRows::RemoveRow(5);
    }
}

namespace {

/// What `BMCameraInfo` keeps for the whole editor, one per engine: the next engine in the process starts from these
/// values.
struct BMCameraInfoState {
    Ref<Kuvo3::ArchiveCamera> curCameraNode;
    Ref<Kuvo3::AnimCom> curCameraAnim;
};

}  // namespace

// Both accessors return a reference into the engine's state, so an assignment such as the one in
// OnCameraBtnClick changes what the rest of the editor reads from then on.
Ref<Kuvo3::ArchiveCamera>& BMCameraInfo::curCameraNode() { return EngineLocal<BMCameraInfoState>().curCameraNode; }
Ref<Kuvo3::AnimCom>& BMCameraInfo::curCameraAnim() { return EngineLocal<BMCameraInfoState>().curCameraAnim; }

}  // namespace KuvoLab
