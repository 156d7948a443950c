// The animation page: library and own animations put on the selected object as clips or keys, and preview videos.

#include <filesystem>

#include <fmt/format.h>

#include "actor/asset/kuvo_asset.h"
#include "actor/asset/package_records.h"
#include "animation/commands/animation_com.h"
#include "animation/keys/anim_com.h"
#include "animation/recording/record_com.h"
#include "common/models/anim_model.h"
#include "common/timers/global_time_com.h"
#include "common/utils/names.h"
#include "core/events/model_event.h"
#include "core/world/world.h"
#include "platform/assets/package.h"
#include "platform/device/folders.h"
#include "scene/archive/archive_base.h"
#include "scene/archive/archive_com.h"
#include "scene/assets/assets_com.h"
#include "scene/library/lab_assets_tools.h"
#include "ui/editor_keys.h"
#include "ui/pages/actor/actor_page_tools.h"
#include "ui/pages/actor/actor_pages.h"
#include "ui/pages/bottom_menu/bottom_menu_info.h"
#include "ui/pages/page_rows.h"
#include "ui/pages/record_frame_values.h"
#include "ui/widgets/composites/group_buttons.h"
#include "ui/widgets/style/button_defines.h"
#include "viewport/cameras/camera_com.h"

namespace KuvoLab {

using namespace PageRows;
using enum ButtonType;
constexpr ButtonState UnSelected = ButtonState::UnSelected, Enable = ButtonState::Enable;
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kRefreshTimer = "RefreshSelfPose";
constexpr std::string_view kUseTimer = "REFRESH_IMPORT_MENU";
constexpr std::string_view kAllGroup = "全部类型";

bool IsActor(const Ref<ArchiveBase>& object) { return object && object->GetNodeType() == pb::Actor; }

/// The entity index of a new free camera.
int NewCamera() { return World::Com<CameraCom>()->CreateCamera(/*isTargetCam=*/false, /*isSelect=*/false); }

/// The library's animations of an actor or of a prop, on the own shelf or the purchased one.
void OpenAnimShelf(bool purchased, bool forActor) {
    // The parentheses around each choice are needed, because ?: binds looser than +. An own prop
    // shelf gives "anim/prop/own", and a purchased actor shelf gives "anim/ch/purchased".
    OpenLibraryShelf(purchased, true,
                     std::string("anim/") + (forActor ? "ch" : "prop") + (purchased ? "/purchased" : "/own"));
}

}  // namespace

// A tab click ends in one of two chains. Own animations run through OnDiyBtnClick with objPath as
// the chosen item. Library animations run package, group, clip and action through the OnByo
// handlers, with animPath, curAnimCollection and poseName carrying the choice onward. Recording
// serves both chains, and isDiy tells it which one it is in.
BMActorAnimInfo::BMActorAnimInfo() {
    EventManager::AddEventListener(Clicks(evtKey), this, &BMActorAnimInfo::OnBtnClick);
    EventManager::AddEventListener(Clicks(diyEvtKey3), this, &BMActorAnimInfo::OnDiyBtnClick);
    EventManager::AddEventListener(Clicks(recordKey), this, &BMActorAnimInfo::OnRecordBtnClick);
    EventManager::AddEventListener(Values(recordValueKey), this, &BMActorAnimInfo::OnRecordValueChange);
    EventManager::AddEventListener(Clicks(byoPackageEvtKey), this, &BMActorAnimInfo::OnByoPackageBtnClick);
    EventManager::AddEventListener(Clicks(byoGropEvtKey), this, &BMActorAnimInfo::OnByoGropBtnClick);
    EventManager::AddEventListener(Clicks(byoActItemEvtKey), this, &BMActorAnimInfo::OnByoActItemBtnClick);
    EventManager::AddEventListener(Clicks(byoActItemEvtKey2), this, &BMActorAnimInfo::OnByoActItemBtnClick2);
}

std::string BMActorAnimInfo::SelfFolder() const { return isActor ? "ActorAnim" : "PropAnim"; }

// The folder follows the flag passed in, not the isActor member, so callers can pass the kind of
// the object selected now. With an actor and objPath "wave" the result ends in
// "/self/ActorAnim/wave.bytes". Callers check objPath first, since without it the name would be
// just ".bytes".
std::string BMActorAnimInfo::SelfFile(bool selectedIsActor) const {
    return DataFolder().string() + "/self/" + (selectedIsActor ? "ActorAnim" : "PropAnim") + "/" +
           objPath.value_or("") + ".bytes";
}

// ---- Tabs and own animations

void BMActorAnimInfo::OnBtnClick(bool on, const std::any& parameter) {
    // Dropped on any tab click, on or off, so clip data of an earlier package is not carried into
    // the newly opened tab.
    curAnimInfos = nullptr;
    if (!on) {
        Remove(2);
        return;
    }
    // Read once when a tab is switched on. SelfFolder, and with it the own list and the recording
    // path, keeps using this value until a tab is switched on again, even if the selection changes
    // in between.
    isActor = BottomMenuInfo::curSelectObjType() == ObjType::Actor;
    using Page = BMActorAnimInfo;
    // A constexpr table can hold only lambdas without captures, so the page comes in as a
    // parameter instead of through this. The same holds for the other route tables here.
    static constexpr LabelRoute<Page> kTabs[] = {
        {"自带",
         [](Page& page) {
             page.isDiy = false;
             OpenAnimShelf(false, page.isActor);
         }},
        {"已购",
         [](Page& page) {
             page.isDiy = false;
             OpenAnimShelf(true, page.isActor);
         }},
        {"自制",
         [](Page& page) {
             page.isDiy = true;
             page.ShowSelfList();
         }},
        // The tab makes no random choice; it says there is nothing to choose from rather than open nothing.
        {"随机", [](Page&) { Refresh(2, EmptyShelf()); }},
    };
    if (const auto* tab = FindRoute(kTabs, Text(parameter))) tab->run(*this);
}

// Joins two listings by name: the videos decide which names are looked at and in what order, the
// pictures decide which of them stay. A name without a video keeps its button with an empty
// videoPath, while a name without a picture is left out.
void BMActorAnimInfo::ShowSelfList() {
    const std::string folder = SelfFolder();
    const auto pictures = AnimationCom::GetLocalDiyFilesWithImage(folder);
    std::vector<ButtonParams> row;
    for (const auto& [name, video] : AnimationCom::GetLocalDiyFilesWithVideo(folder)) {
        ButtonParams button =
            Button(name, GroupToggle, UnSelected, diyEvtKey3, name, &ButtonDefines::mainUIHugeButton2);
        button.videoPath = video.value_or("");
        // A file that does not read as an animation is no item of the list.
        const auto picture = pictures.find(name);
        if (picture == pictures.end()) continue;
        button.imageBytes = picture->second;
        row.push_back(std::move(button));
    }
    if (row.empty()) row = EmptyShelf();
    Add(2, std::move(row));
}

// Rebuilds the own list after a delay of 50 and then runs the follow-up. The callers have only
// queued their commands at this point, so reading the folder at once could still show the old
// state. The callback keeps the bare this pointer, so the page has to outlive the timer.
void BMActorAnimInfo::RefreshLater(std::function<void()> then) {
    GlobalTimeCom::RunOnce(std::string(kRefreshTimer), 50, [this, then] {
        ShowSelfList();
        // Deleting passes an empty function, and calling one would throw std::bad_function_call.
        if (then) then();
    });
}

// Puts a clip at the playhead of the object with this index. The change is not made here but
// queued as a command, so the timeline does not hold the clip yet when this returns.
void BMActorAnimInfo::AddClip(int objIndex, const std::string& name, const pb::AnimationClipExt& clip) const {
    pb::TimelineClipOperation request;
    request.set_opertype(pb::TimelineClipOperation::Add);
    request.set_objindex(objIndex);
    request.set_clipindex(-1);
    request.set_tracktype(pb::AnimationTrack);
    pb::KuvoTimeLineClip& data = *request.mutable_clipdata();
    data.set_clipname(name);
    // The playhead is counted in frames but a clip begins at a time in seconds. Both sides are
    // cast to float before dividing: frame 45 at a rate of 30 gives 1.5, where integer division
    // would give 1.
    data.set_begin(static_cast<float>(AnimModel::Instance().TimeLine_Frame) / static_cast<float>(AnimCom::frameRate()));
    // PackFrom stores the message together with its type name, so the receiver has to unpack it as
    // AnimationClipExt.
    data.mutable_clipdata()->PackFrom(clip);
    Queue(pb::Command::TimelineClipOperation, request);
}

// Sends the file of the chosen own animation rather than its contents. Without a selection the
// index is -1 and the path is that of a prop animation. Callers have to make sure objPath is set.
void BMActorAnimInfo::OperateOwn(const Ref<ArchiveBase>& selected, pb::AnimationOperation::Opertype type) const {
    pb::AnimationOperation request;
    request.set_index(selected ? selected->index : -1);
    request.set_type(type);
    request.set_clippath(SelfFile(IsActor(selected)));
    Queue(pb::Command::AnimationOperation, request);
}

void BMActorAnimInfo::OnDiyBtnClick(bool on, const std::any& parameter) {
    using Page = BMActorAnimInfo;
    using Selected = const Ref<ArchiveBase>&;
    // The buttons of a chosen own animation; any other label is an item of the list.
    static constexpr LabelRoute<Page, bool, Selected> kRoutes[] = {
        {"使用",
         [](Page& page, bool, Selected selected) {
             if (page.objPath) page.OperateOwn(selected, pb::AnimationOperation::UseClip);
         }},
        {"删除",
         [](Page& page, bool, Selected selected) {
             if (!page.objPath) return;
             const bool actor = IsActor(selected);
             // The store deletes by file, with the picture and the video beside it.
             QueueOwnItemEdit(pb::SaveKuvoPose::Delete,
                              actor ? pb::SaveKuvoPose::ActorAnim : pb::SaveKuvoPose::PropAnim, page.SelfFile(actor));
             // Reset after the request has been built, because SelfFile reads objPath. From here
             // on the other buttons of the deleted item find no objPath and do nothing.
             page.objPath.reset();
             page.RefreshLater({});
         }},
        {"添加到",
         [](Page&, bool, Selected) {
             // The shown text and the sent parameter differ on purpose: "曲线" sends "添加到动画" and
             // "片段" sends "添加到时间线". Both use diyEvtKey3, so they come back to this handler and
             // find their routes below.
             Add(4, std::vector<ButtonParams>{
                        Button("曲线", SingleButton, Enable, diyEvtKey3, std::string("添加到动画")),
                        Button("片段", SingleButton, Enable, diyEvtKey3, std::string("添加到时间线"))});
         }},
        {"添加到动画",
         [](Page& page, bool, Selected selected) {
             if (!page.objPath) return;
             page.OperateOwn(selected, pb::AnimationOperation::AddClip);
             page.RefreshLater([] { EventManager::Post(UIEvent::TIME_LINE_PANEL_REFRESH, true); });
         }},
        {"添加到时间线",
         [](Page& page, bool, Selected selected) {
             if (!page.objPath) return;
             pb::AnimationClipExt clip;
             clip.set_cliptype(pb::AnimationClipExt::Kuvo);
             clip.set_clippath(page.SelfFile(IsActor(selected)));
             page.AddClip(selected ? selected->index : -1, *page.objPath, clip);
             page.RefreshLater([] { EventManager::Post(UIEvent::TIME_LINE_TRACK_PANEL_REFRESH); });
         }},
        {"录制动画",
         [](Page& page, bool on, Selected) {
             // Unlike the other routes this one is a toggle, so it also has to undo its work: the
             // mask put up when switching on is taken back when switching off, and the recording
             // row goes with it.
             if (on) {
                 page.ShowRecordRow();
                 PutSquareMask(page.mask);
             } else {
                 // The camera gets its own mask back as it was, switched on or off.
                 RestoreMask(page.mask);
                 Remove(page.baseRow + 4);
             }
         }},
    };
    const std::string label = Text(parameter);
    // The action buttons return here before the state below is touched, so they keep the objPath
    // of the item they act on.
    if (const auto* route = FindRoute(kRoutes, label)) return route->run(*this, on, SelectedObject());
    // An item of the list.
    baseRow = 0;
    // Library browsing may have left another value in baseRow. At zero the recording row is row 4
    // and its settings or preview row 5, right below the item's buttons in row 3.
    if (!on) {
        objPath.reset();
        Remove(3);
        return;
    }
    objPath = label;
    Add(3, std::vector<ButtonParams>{
               Labelled("使用", SingleButton, Enable, diyEvtKey3), Labelled("删除", SingleButton, Enable, diyEvtKey3),
               Labelled("添加到", SingleButton, Enable, diyEvtKey3),
               Labelled("录制动画", GroupToggle, UnSelected, diyEvtKey3, &ButtonDefines::mainUIToggleColor)});
}

// ---- Recording a preview

void BMActorAnimInfo::ShowRecordRow() {
    const std::vector<ButtonParams> buttons{Labelled("开始录制", SingleButton, Enable, recordKey),
                                            Labelled("录制设置", ExtendToggle, UnSelected, recordKey)};
    Refresh(baseRow + 4, Combines{ManyButton::Create(buttons, baseRow + 4)});
}

void BMActorAnimInfo::OnRecordBtnClick(bool on, const std::any& parameter) {
    // An own animation's video gets the same folder and stem as its data file, "wave.mp4" beside
    // "wave.bytes", which is how the own list can pair them by name. For a library animation
    // recordSavePath is left as it stands. It is worked out on every click because the chosen item
    // may have changed.
    if (isDiy) recordSavePath = DataFolder().string() + "/self/" + SelfFolder() + "/" + objPath.value_or("") + ".mp4";
    using Page = BMActorAnimInfo;
    static constexpr LabelRoute<Page, bool> kRoutes[] = {
        {"开始录制",
         [](Page& page, bool) {
             // The callback holds a reference to the page, not a copy, so the page must still
             // exist whenever the recording reports back.
             World::Com<RecordCom>()->RecordGif(page.recordSavePath, [&page = page](bool success,
                                                                                    const std::string& path) {
                 if (!success || path.empty()) return TellRecordingFailed();
                 // The take stays in a temporary file until the user decides. A non-empty tempPath
                 // means that a take is waiting: "使用" copies it to recordSavePath, "取消" deletes
                 // it, and both clear the field.
                 page.tempPath = path;
                 ButtonParams preview = Button("", SingleButton, Enable, {}, {}, &ButtonDefines::mainUIHugeButton2);
                 preview.videoPath = page.tempPath;
                 Refresh(page.baseRow + 5, std::vector<ButtonParams>{
                                               std::move(preview), Labelled("使用", SingleButton, Enable, recordKey),
                                               Labelled("取消", SingleButton, Enable, recordKey)});
             });
         }},
        {"录制设置",
         [](Page& page, bool on) {
             if (!on) {
                 Remove(page.baseRow + 5);
                 return;
             }
             const RecordSettings& settings = RecordCom::Settings();
             const auto value = [](const char* title, int current) {
                 // A current value of 30 gives the text "30/0/1000". The title travels along as
                 // the parameter, which is how OnRecordValueChange tells the three number fields
                 // apart.
                 const std::vector<ButtonParams> field{Button(fmt::format("{}/0/1000", current), ValueButton, Enable,
                                                              recordValueKey, std::string(title))};
                 return Ref<BaseButtonCombine>(GroupButton::Create(title, field));
             };
             // The quality buttons are given recordKey too. Their clicks come back to
             // OnRecordBtnClick, match no route and end in TakeRecordQuality.
             Refresh(page.baseRow + 5,
                     Combines{GroupButton::Create("质量", RecordQualityButtons(recordKey)),
                              value("起始帧", settings.recordBeginFrame), value("结束帧", settings.recordEndFrame),
                              value("帧间隔", settings.recordFrameSpace)});
         }},
        {"使用",
         [](Page& page, bool) {
             // The rows are closed and the mask is restored at once, while the file work waits for
             // the timer. The code in the timer must therefore not count on rows that were open at
             // the click.
             Remove(2);
             RestoreMask(page.mask);
             GlobalTimeCom::RunOnce(std::string(kUseTimer), 100, [&page = page] {
                 if (!page.tempPath.empty()) {
                     std::error_code error;
                     // The error_code overload reports a failure without throwing out of the timer
                     // callback. Overwriting is allowed so that a new take can replace an earlier
                     // preview of the same animation.
                     fs::copy_file(page.tempPath, page.recordSavePath, fs::copy_options::overwrite_existing, error);
                     if (error) LogError("The preview {} could not be kept: {}", page.recordSavePath, error.message());
                     // This call writes into the same error variable, so the copy's result has to
                     // be logged before it.
                     fs::remove(page.tempPath, error);
                     page.tempPath.clear();
                 }
                 if (page.isDiy) {
                     // The own list is read from the folder again, so the button picks up the
                     // video that was just copied.
                     page.ShowSelfList();
                 } else {
                     Remove(page.baseRow + 5);
                 }
             });
         }},
        {"取消",
         [](Page& page, bool) {
             page.ShowRecordRow();
             std::error_code error;
             if (!page.tempPath.empty()) fs::remove(page.tempPath, error);
             page.tempPath.clear();
             RestoreMask(page.mask);
         }},
    };
    const std::string label = Text(parameter);
    if (const auto* route = FindRoute(kRoutes, label)) return route->run(*this, on);
    TakeRecordQuality(label, on);
}

void BMActorAnimInfo::OnRecordValueChange(const int& value, const std::any& parameter) {
    TakeRecordFrameValue(Text(parameter), value);
}

// ---- The library

void BMActorAnimInfo::OnByoPackageBtnClick(bool on, const std::any& id) {
    if (!library.OpenPackage(on)) return;
    animID = Text(id);
    if (!SelectedObject()) return;
    // Kept as a member because the previews shown later in OnByoGropBtnClick are found under this
    // same path. An id without a path ends the opening here.
    animPath = LabAssetsTools::GetRelativePathById(animID, "", true);
    if (animPath.empty()) return;
    // Loads the package and takes two entries named after it: for "abc", the clip list from
    // "abc.asset" and the curves from "abc.bytes". Both are needed, the first to show buttons and
    // the second to apply a chosen clip. The result tells Fetch whether the package can be used.
    const auto read = [this](const std::string& file, const std::string& got) {
        const Ref<AssetsCom> assets = World::Com<AssetsCom>();
        assets->LoadAnimPackage(got, file);
        const Shared<KuvoAsset> asset = assets->GetAsset(got);
        curAnimInfos = asset ? asset->bundle->Load<PoseInfos>(got + ".asset") : nullptr;
        const std::optional<std::string> text = asset ? asset->bundle->Read(got + ".bytes") : std::nullopt;
        // Cleared here because the check below stops before parsing when the clip list or the text
        // is absent. Without it the curves of the package opened before would remain.
        curAnimCollection.Clear();
        if (!curAnimInfos || !text || !curAnimCollection.ParseFromString(*text)) {
            // A damaged package, or one of another shape, has nothing this page can put on an object.
            curAnimInfos = nullptr;
            return false;
        }
        for (const ClipInfo& clip : curAnimInfos->poses) {
            library.groups.Add(std::string(kAllGroup), {clip.name, clip.icon});
        }
        return true;
    };
    // The clips need no group row: they come right after the package's.
    library.Fetch(animPath, read, [this] {
        // The group comes into being with the first clip added to it, so a package with an empty
        // clip list shows no clips.
        if (!library.groups.Find(std::string(kAllGroup))) return;
        // With the group row left out, what follows moves up by one. If baseRow was 1, the action
        // row at baseRow + 3 goes from row 4 to row 3.
        baseRow -= 1;
        OnByoGropBtnClick(true, std::any(std::string(kAllGroup)));
    });
}

void BMActorAnimInfo::OnByoGropBtnClick(bool on, const std::any& group) {
    // OpenGroup stands first so that it runs even without a selection, and switching a group off
    // is still dealt with.
    if (!library.OpenGroup(on) || !SelectedObject()) return;
    // A clip name from the group shown before must not stay in force: OnByoActItemBtnClick2 does
    // nothing until a clip is chosen again.
    poseName.clear();
    std::vector<std::string> previews;
    // The list of previews is a local captured by reference, so this callback may be used only
    // while ShowGroup is running. Returning nullopt leaves the clip out.
    library.ShowGroup(Text(group), [this, &previews](const LibraryClip& clip, int) -> std::optional<ItemButton> {
        const std::string preview = animPath + "/" + clip.icon + ".mp4";
        // Clips that share a preview show once.
        if (std::ranges::find(previews, preview) != previews.end()) return std::nullopt;
        previews.push_back(preview);
        ButtonParams button =
            Labelled(clip.name, GroupToggle, UnSelected, byoActItemEvtKey, &ButtonDefines::mainUIHugeButton);
        // The same preview has two paths. For "anim/ch/x/walk.mp4" the button plays the file below
        // the local icon cache, while the item carries "icon/anim/ch/x/walk.mp4" as its library
        // path.
        button.videoPath = DataFolder().string() + "/kuvolab_file_cache/icons/" + preview;
        return ItemButton{std::move(button), "icon/" + preview};
    });
}

void BMActorAnimInfo::OnByoActItemBtnClick(bool on, const std::any& name) {
    if (!on) return;
    poseName = Text(name);
    Refresh(baseRow + 3, std::vector<ButtonParams>{Labelled("添加曲线", SingleButton, Enable, byoActItemEvtKey2),
                                                   Labelled("插入曲线", SingleButton, Enable, byoActItemEvtKey2),
                                                   Labelled("添加片段", SingleButton, Enable, byoActItemEvtKey2)});
}

// Runs apply on the selected object when its id equals the key without its letter suffix.
// Otherwise the prop is added from the library and apply runs in the load callback, possibly after
// this has returned, so the callers' lambdas keep copies of the animation. Apply may be given null
// when the new entity has no ArchiveBase, and both callers check for it.
void BMActorAnimInfo::ForEachPropTarget(const std::string& key, std::function<void(Ref<ArchiveBase>)> apply) {
    int number = 0;
    const std::string base = StrUtils::StrRemoveLetterSuffix(key, number);
    const Ref<ArchiveBase> selected = SelectedObject();
    if (selected && base == selected->id) {
        apply(selected);
        return;
    }
    const std::string path = LabAssetsTools::GetRelativePathById(base, "", true);
    if (path.empty()) return;
    LabAssetsTools::AddLabAssets(path, [apply](const std::string&, const std::string& file, const std::string& id) {
        const Ref<GoEntity> entity = World::Com<AssetsCom>()->AddPropCheckLoad(id, file, -1);
        if (!entity) return;
        // A newly added prop starts at the local origin. A selected object that is reused above
        // keeps its place.
        entity->GetTransform().SetLocalPosition({0, 0, 0});
        apply(entity->GetComponent<ArchiveBase>());
    });
}

void BMActorAnimInfo::OnByoActItemBtnClick2(bool, const std::any& parameter) {
    if (poseName.empty()) return;
    // Looks up the curves by the clip's name. The pointer leads into curAnimCollection and is good
    // only until another package is read into it.
    const auto* entry = [&]() -> const pb::KuvoAnimations* {
        for (const auto& item : curAnimCollection.collection()) {
            if (item.key() == poseName) return &item.value();
        }
        return nullptr;
    }();
    if (!entry) return;
    using Page = BMActorAnimInfo;
    static constexpr LabelRoute<Page, const pb::KuvoAnimations&> kRoutes[] = {
        {"添加片段",
         [](Page& page, const pb::KuvoAnimations& entry) {
             const Ref<ArchiveBase> selected = SelectedObject();
             // One entry can move several objects at once, and the key says which: "main" is the
             // selected object, "cam" a newly made camera, and a key containing "pro_" a prop.
             // Without a selection "main" is skipped, but camera and props still get their clips.
             for (const auto& anim : entry.anims()) {
                 pb::AnimationClipExt clip;
                 clip.set_cliptype(pb::AnimationClipExt::Kuvo);
                 *clip.mutable_clipanim() = anim.value();
                 if (anim.key() == "main") {
                     if (selected) page.AddClip(selected->index, page.poseName, clip);
                 } else if (anim.key() == "cam") {
                     page.AddClip(NewCamera(), page.poseName, clip);
                 } else if (anim.key().find("pro_") != std::string::npos) {
                     page.ForEachPropTarget(anim.key(), [&page = page, clip](Ref<ArchiveBase> prop) {
                         if (prop) page.AddClip(prop->index, page.poseName, clip);
                     });
                 }
             }
             // AddClip only queues its commands, so the track panel is told to refresh a little
             // later instead of right away.
             GlobalTimeCom::RunOnce(std::string("TIME_LINE_TRACK_PANEL_REFRESH"), 50,
                                    [] { EventManager::Post(UIEvent::TIME_LINE_TRACK_PANEL_REFRESH); });
         }},
        {"添加曲线", [](Page& page, const pb::KuvoAnimations&) { page.InsertCurves(true); }},
        {"插入曲线", [](Page& page, const pb::KuvoAnimations&) { page.InsertCurves(false); }},
    };
    if (const auto* route = FindRoute(kRoutes, Text(parameter))) route->run(*this, *entry);
}

// Writes the curves as keys onto the objects instead of laying clips on the timeline. "添加曲线"
// passes true and "插入曲线" false, and the flag is handed on to ReadAnim. Unlike the clip route,
// nothing at all happens without a selected object.
void BMActorAnimInfo::InsertCurves(bool isClearOld) {
    const pb::KuvoAnimations* entry = nullptr;
    for (const auto& item : curAnimCollection.collection()) {
        if (item.key() == poseName) entry = &item.value();
    }
    const Ref<ArchiveBase> selected = SelectedObject();
    if (!entry || !selected) return;
    // This offset stays in frames, whereas AddClip turns the same playhead position into seconds.
    const int offset = AnimModel::Instance().TimeLine_Frame;
    // The flag and the offset are captured by value because this lambda is copied into the prop
    // callback, which may run after this method has returned. An object for which CheckAnimation
    // yields nothing is skipped.
    const auto read = [isClearOld, offset](ArchiveBase& object, const pb::KuvoAnim& anim) {
        if (const Ref<AnimCom> keys = AnimCom::CheckAnimation(object.GetTransform())) {
            keys->ReadAnim(anim, isClearOld, /*isSelf=*/false, offset, AnimType::FullAnim, /*playNow=*/true);
        }
    };
    for (const auto& anim : entry->anims()) {
        if (anim.key() == "main") {
            read(*selected, anim.value());
        } else if (anim.key() == "cam" && isClearOld) {
            const int camera = NewCamera();
            if (const Ref<ArchiveBase> object = World::Com<ArchiveCom>()->GetGoEntityByIndex(camera)) {
                read(*object, anim.value());
            }
        } else if (anim.key().find("pro_") != std::string::npos) {
            // Copied because the callback may run later, and the original lives in
            // curAnimCollection, which the next opened package clears.
            const pb::KuvoAnim value = anim.value();
            ForEachPropTarget(anim.key(), [read, value](Ref<ArchiveBase> prop) {
                if (prop) read(*prop, value);
            });
        }
    }
    GlobalTimeCom::RunOnce(std::string("TIME_LINE_PANEL_REFRESH"), 50,
                           [] { EventManager::Post(UIEvent::TIME_LINE_PANEL_REFRESH, true); });
}

}  // namespace KuvoLab
