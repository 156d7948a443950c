// The import page: the user's imported items of one source format, imports through the file picker, what can be done
// with one item, and recording a new preview video for it.

#include <filesystem>
#include <map>

#include "animation/recording/record_com.h"
#include "common/timers/global_time_com.h"
#include "common/utils/names.h"
#include "core/world/ring.h"
#include "core/world/world.h"
#include "import/service/model_import_com.h"
#include "messages/import_asset_names.h"
#include "platform/assets/resources.h"
#include "platform/device/device.h"
#include "platform/device/folders.h"
#include "platform/graphics/texture.h"
#include "platform/image/codecs.h"
#include "scene/actors/archive_actor.h"
#include "ui/editor_keys.h"
#include "ui/pages/bottom_menu/bottom_menu_pages.h"
#include "ui/pages/page_rows.h"
#include "ui/pages/record_frame_values.h"
#include "ui/widgets/composites/group_buttons.h"
#include "ui/widgets/composites/text_widgets.h"
#include "ui/widgets/style/button_defines.h"

namespace KuvoLab {

using namespace PageRows;
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kWatchTimer = "WATCH_IMPORT";
constexpr std::string_view kMaskWatchTimer = "WATCH_IMPORT_MASK_ROW";

enum class Group { Model, Motion, Audio };

Group GroupOf(pb::ImportAssetType type) {
    switch (type) {
        case pb::Kuvo_Anim:
        case pb::MMD_Anim:
        case pb::FBX_Anim:
        case pb::Mixamo_Anim:
        case pb::iClone_Anim: return Group::Motion;
        case pb::WAV_Audio:
        case pb::MP3_Audio: return Group::Audio;
        default: return Group::Model;
    }
}

fs::path StoreOf(pb::ImportAssetType type) { return DataFolder() / "import" / std::string(ImportAssetName(type)); }

/// Whether an MMD figure of the store is of the older format, which is kept as it came: its main file lies anywhere in
/// its folder, where an archive put it.
bool IsPmdItem(const std::string& item) {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(StoreOf(pb::MMD_Actor) / item, error)) {
        if (entry.is_regular_file(error) && entry.path().filename() == item + ".pmd") return true;
    }
    return false;
}

/// Each item's folder and when it last changed: an import that worked adds a folder or replaces one.
std::map<std::string, fs::file_time_type> Stamps(pb::ImportAssetType type) {
    std::map<std::string, fs::file_time_type> stamps;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(StoreOf(type), error)) {
        if (entry.is_directory(error)) stamps[entry.path().filename().string()] = entry.last_write_time(error);
    }
    return stamps;
}

Ref<BaseButtonCombine> Many(std::vector<ButtonParams> buttons, int row) { return ManyButton::Create(buttons, row); }

Ref<BaseButtonCombine> Titled(const std::string& title, std::vector<ButtonParams> buttons) {
    return GroupButton::Create(title, buttons);
}

using Operation = pb::ImportAssetOperation;

/// Loads the chosen sound onto that audio track of the timeline.
void LoadOnTrack(Operation& operation, int track) {
    pb::ImportedAudioExt audio;
    audio.set_audiotrackindex(-track);
    operation.set_opertype(pb::ImportAssetOperation::Load);
    *operation.mutable_ext() = ProtocalTools::Pack(audio);
    Queue(pb::Command::ImportAssetOperation, operation);
}

/// The figures of the scene, one of which the chosen motion goes on as keys or as a clip.
void ShowActorTargets(bool on) {
    if (!on) {
        Remove(6);
        return;
    }
    std::vector<ButtonParams> actors;
    Ring::Get().Execute<ArchiveActor>([&](ArchiveActor& actor) {
        actors.push_back(Button(KuvoStringUtils::GetArchiveNodeName(actor), ButtonType::SingleButton,
                                ButtonState::Enable, BottomMenuExtraImportInfo::itemKey2, actor.index,
                                &ButtonDefines::mainUIHugeButton));
    });
    Add(6, std::move(actors));
}

}  // namespace

BottomMenuExtraImportInfo::BottomMenuExtraImportInfo() {
    EventManager::AddEventListener(Clicks(eventKey), this, &BottomMenuExtraImportInfo::OnBtnClick);
    EventManager::AddEventListener(Clicks(importKey), this, &BottomMenuExtraImportInfo::OnImportBtnClick);
    EventManager::AddEventListener(Clicks(itemKey), this, &BottomMenuExtraImportInfo::OnItemBtnClick);
    EventManager::AddEventListener(Clicks(itemKey1), this, &BottomMenuExtraImportInfo::OnItemBtnClick1);
    EventManager::AddEventListener(Clicks(itemKey2), this, &BottomMenuExtraImportInfo::OnItemBtnClick2);
    EventManager::AddEventListener(Texts(inputKey), this, &BottomMenuExtraImportInfo::OnValueChange);
    EventManager::AddEventListener(Clicks(saveDiyKey), this, &BottomMenuExtraImportInfo::OnSaveBtnClick);
    EventManager::AddEventListener(Clicks(recordKey), this, &BottomMenuExtraImportInfo::OnRecordBtnClick);
    EventManager::AddEventListener(Values(recordValueKey), this, &BottomMenuExtraImportInfo::OnRecordValueChange);
}

std::string_view BottomMenuExtraImportInfo::TypeFolder(pb::ImportAssetType type) { return ImportAssetName(type); }

std::string_view BottomMenuExtraImportInfo::GetExtentionNameByAssetsType(pb::ImportAssetType type) {
    switch (type) {
        case pb::MMD_Actor: return ".pmx";
        case pb::MMD_Anim:
        case pb::MMD_CamAnim: return ".vmd";
        case pb::Vriod_Actor: return ".vrm";
        case pb::CC_Actor:
        case pb::Daz_Actor:
        case pb::Xps_Actor:
        case pb::FBX_Prop:
        case pb::FBX_Scene:
        case pb::FBX_Anim:
        case pb::Mixamo_Anim:
        case pb::iClone_Anim:
        case pb::FBX_CamAnim: return ".fbx";
        case pb::OBJ_Prop:
        case pb::OBJ_Scene: return ".obj";
        case pb::WAV_Audio: return ".wav";
        case pb::MP3_Audio: return ".mp3";
        case pb::GLTF_Prop: return ".gltf";
        case pb::GLB_Prop: return ".glb";
        default: return ".bytes";
    }
}

std::string BottomMenuExtraImportInfo::VideoPath(pb::ImportAssetType type, const std::string& item) {
    return DataFolder().string() + "/import/" + std::string(TypeFolder(type)) + "/" + item + "/" + item + ".mp4";
}

// ---- The item list and imports

void BottomMenuExtraImportInfo::OnBtnClick(bool on, const std::any& type) {
    assetType = static_cast<pb::ImportAssetType>(Number(type));
    if (!on) {
        Remove(4);
        return;
    }
    ShowItems();
}

void BottomMenuExtraImportInfo::ShowItems() {
    if (addIcon.empty()) {
        const Shared<Texture2D> icon = Resources::Load<Texture2D>("Sprite/AddIcon");
        if (!icon) throw Error("There is no picture Sprite/AddIcon");
        const Bytes png = EncodePng(icon->Pixels());
        addIcon.assign(png.begin(), png.end());
    }
    ButtonParams add = Button("", ButtonType::SingleButton, ButtonState::Enable, importKey, static_cast<int>(assetType),
                              &ButtonDefines::mainUIHugeButton);
    add.imageBytes = addIcon;
    std::vector<ButtonParams> row{std::move(add)};
    for (const std::string& item : World::Com<ModelImportCom>()->GetLocalAssetNames(assetType)) {
        // An older MMD model is kept as it came, and shows so.
        const bool isPmd = assetType == pb::MMD_Actor && IsPmdItem(item);
        ButtonParams button =
            Button(item + (isPmd ? ".pmd" : std::string(GetExtentionNameByAssetsType(assetType))),
                   ButtonType::GroupToggle, ButtonState::Enable, itemKey, item, &ButtonDefines::mainUIHugeButton2);
        button.videoPath = VideoPath(assetType, item);
        row.push_back(std::move(button));
    }
    Add(4, std::move(row));
}

void BottomMenuExtraImportInfo::OnImportBtnClick(bool, const std::any&) {
    platform::Device& device = platform::Device::Get();
    device.system->RequestStoragePermission();
    device.system->CheckStoragePermission();
    platform::FilePicker::Options options;
    options.types = {"*/*", "zip", "vrm", "xps", "fbx", "obj", ".bytes"};
    const pb::ImportAssetType type = assetType;
    // A picker that goes by the kinds named, as the desktop's dialogs and its Inbox do, would otherwise never offer a
    // model, motion or sound of the other formats that the kind takes.
    std::vector<std::string> own{std::string(ModelImportCom::GetExtension(type, true))};
    if (type == pb::MMD_Actor) own.emplace_back("pmd");
    for (std::string& extension : own) {
        if (!extension.empty() && std::ranges::find(options.types, extension) == options.types.end())
            options.types.push_back(std::move(extension));
    }
    device.filePicker->Pick(options, [this, type](const std::string& path) {
        if (path.empty()) {
            // The person called the picker off: there is nothing to bring in, and nothing went wrong.
            GlobalTimeCom::RunOnce(std::string(kRefreshTimer), 50, [this] { ShowItems(); });
            return;
        }
        if (!fs::is_regular_file(path)) {
            // Gone since it was picked, or a folder: there is nothing to bring in.
            std::error_code unreadable;
            const std::string name = fs::path(path).filename().string();
            Feedback(fs::is_directory(path, unreadable) ? "导入失败:" + name + " 是文件夹，请选择文件"
                                                        : "导入失败:找不到文件 " + name);
            return;
        }
        const auto before = Stamps(type);
        pb::ImportAssetOperation import;
        import.set_opertype(pb::ImportAssetOperation::Import);
        import.set_opertarget(type);
        import.set_path(path);
        Queue(pb::Command::ImportAssetOperation, import);
        watchedStamps_ = before;
        watchedType_ = type;
        Feedback("正在导入:" + fs::path(path).filename().string());
        WatchImport(fs::path(path).filename().string());
    });
}

void BottomMenuExtraImportInfo::WatchImport(std::string file) {
    // The import runs in a later frame, and a motion over several: the list is shown again once it has finished, and
    // the outcome is told either way.
    // Its watch has a key of its own: the list's refreshes after a delete or a load share theirs, and would replace it.
    World::Com<GlobalTimeCom>()->AddTimer(std::string(kWatchTimer), 50, GlobalTimeCom::kUnlimited, [this, file](int) {
        // What the service has to say already, such as a motion file that ended early, stays on the line while the
        // import runs, and then beside its outcome.
        const std::string& saying = World::Com<ModelImportCom>()->lastNote;
        if (World::Com<ModelImportCom>()->IsOperating()) {
            Feedback("正在导入:" + file + (saying.empty() ? "" : "，" + saying));
            return;
        }
        World::Com<GlobalTimeCom>()->RemoveTimerByKey(std::string(kWatchTimer));
        const auto after = Stamps(watchedType_);
        const bool changed = after != watchedStamps_ && std::ranges::any_of(after, [&](const auto& entry) {
                                 const auto old = watchedStamps_.find(entry.first);
                                 return old == watchedStamps_.end() || old->second != entry.second;
                             });
        // The service's note says why an import failed, or what its item came without.
        std::string note = World::Com<ModelImportCom>()->lastNote;
        if (constexpr std::string_view kFailed = "导入失败: "; note.starts_with(kFailed)) note.erase(0, kFailed.size());
        Feedback(changed ? "导入成功:" + file + (note.empty() ? "" : "，" + note)
                         : "导入失败:" + (note.empty() ? file : note));
        if (watchedType_ == assetType) ShowItems();
    });
}

// ---- One item

void BottomMenuExtraImportInfo::OnItemBtnClick(bool on, const std::any& item) {
    if (!on) {
        Remove(5);
        return;
    }
    assetName = Text(item);
    const std::string_view key = itemKey1;
    const auto tab = [&](const char* label) {
        return Labelled(label, ButtonType::GroupToggle, ButtonState::UnSelected, key,
                        &ButtonDefines::mainUIToggleColor);
    };
    const auto plain = [&](const char* label) {
        return Labelled(label, ButtonType::SingleButton, ButtonState::Enable, key);
    };
    switch (GroupOf(assetType)) {
        case Group::Motion:
            Add(5, {tab("添加自制"), tab("添加曲线"), tab("添加轨道"), plain("删除"), tab("录制动画")});
            break;
        case Group::Audio: Add(5, {plain("添加轨1"), plain("添加轨2"), plain("添加轨3"), plain("删除")}); break;
        case Group::Model: Add(5, {tab("添加自制"), plain("添加视图"), plain("删除")}); break;
    }
}

void BottomMenuExtraImportInfo::OnItemBtnClick1(bool on, const std::any& parameter) {
    const std::string label = Text(parameter);
    btnName = label;
    pb::ImportAssetOperation operation;
    operation.set_opertarget(assetType);
    operation.set_path(assetName);
    using Page = BottomMenuExtraImportInfo;
    static constexpr LabelRoute<Page, bool, Operation&> kRoutes[] = {
        {"添加视图",
         [](Page&, bool, Operation& operation) {
             operation.set_opertype(pb::ImportAssetOperation::Load);
             Queue(pb::Command::ImportAssetOperation, operation);
         }},
        {"添加轨1", [](Page&, bool, Operation& operation) { LoadOnTrack(operation, 1); }},
        {"添加轨2", [](Page&, bool, Operation& operation) { LoadOnTrack(operation, 2); }},
        {"添加轨3", [](Page&, bool, Operation& operation) { LoadOnTrack(operation, 3); }},
        {"删除",
         [](Page& page, bool, Operation& operation) {
             operation.set_opertype(pb::ImportAssetOperation::Delete);
             Queue(pb::Command::ImportAssetOperation, operation);
             AfterOperations([&page = page] {
                 // A delete that was refused, of an item that the scene still reads, says why.
                 if (const std::string& note = World::Com<ModelImportCom>()->lastNote; !note.empty()) Feedback(note);
                 page.ShowItems();
             });
         }},
        {"添加自制",
         [](Page& page, bool, Operation&) {
             page.savename = page.assetName;
             const Ref<InputArea> input = InputArea::Create(page.savename, std::string(inputKey), std::any());
             Refresh(6,
                     Combines{input, Many({Labelled("确定", ButtonType::SingleButton, ButtonState::Enable, saveDiyKey),
                                           Labelled("取消", ButtonType::SingleButton, ButtonState::Enable, saveDiyKey)},
                                          6)});
             page.WatchMaskRow(input);
         }},
        {"录制动画",
         [](Page& page, bool on, Operation&) {
             if (on) {
                 page.ShowRecordPair(false);
             } else {
                 RestoreMask(page.mask);
                 Remove(6);
             }
         }},
        {"添加曲线", [](Page&, bool on, Operation&) { ShowActorTargets(on); }},
        {"添加轨道", [](Page&, bool on, Operation&) { ShowActorTargets(on); }},
    };
    if (const auto* route = FindRoute(kRoutes, label)) route->run(*this, on, operation);
}

void BottomMenuExtraImportInfo::OnItemBtnClick2(bool, const std::any& actorIndex) {
    pb::ImportedActorAnimExt target;
    target.set_index(Number(actorIndex));
    target.set_type(btnName == "添加曲线" ? pb::ImportedActorAnimExt::Curve : pb::ImportedActorAnimExt::Clip);
    pb::ImportAssetOperation operation;
    operation.set_opertype(pb::ImportAssetOperation::Load);
    operation.set_opertarget(assetType);
    operation.set_path(assetName);
    *operation.mutable_ext() = ProtocalTools::Pack(target);
    Queue(pb::Command::ImportAssetOperation, operation);
    // A motion is read over several frames: the track panel is told once the clip or the keys are there.
    AfterOperations([] { EventManager::Post(UIEvent::TIME_LINE_TRACK_PANEL_REFRESH); });
}

void BottomMenuExtraImportInfo::AfterOperations(std::function<void()> then) {
    // Queued operations start in a later frame, so the first look comes a moment after the request.
    World::Com<GlobalTimeCom>()->AddTimer(std::string(kRefreshTimer), 50, GlobalTimeCom::kUnlimited,
                                          [then = std::move(then)](int) {
                                              if (World::Com<ModelImportCom>()->IsOperating()) return;
                                              World::Com<GlobalTimeCom>()->RemoveTimerByKey(std::string(kRefreshTimer));
                                              then();
                                          });
}

// ---- A self-made copy

void BottomMenuExtraImportInfo::OnValueChange(const std::string& text, const std::any&) { savename = text; }

void BottomMenuExtraImportInfo::OnSaveBtnClick(bool, const std::any& parameter) {
    const std::string label = Text(parameter);
    if (label == "确定") {
        // A refused name keeps the row, and with it the frame and its watch.
        if (!IsSafeFileName(savename)) {
            Feedback("名称不能为空，也不能含有 / \\ ..");
            return;
        }
        pb::ImportSaveDiyExt name;
        name.set_savename(savename);
        pb::ImportAssetOperation operation;
        operation.set_opertype(pb::ImportAssetOperation::CreateDiy);
        operation.set_opertarget(assetType);
        operation.set_path(assetName);
        *operation.mutable_ext() = ProtocalTools::Pack(name);
        Queue(pb::Command::ImportAssetOperation, operation);
    } else if (label != "取消") {
        return;
    }
    // The row goes now, and the frame a moment later.
    maskRow_ = nullptr;
    Remove(6);
    GlobalTimeCom::RunOnce(std::string(kMaskTimer), 500, [this] { RestoreMask(mask); });
}

void BottomMenuExtraImportInfo::WatchMaskRow(Ref<BaseButtonCombine> row) {
    PutSquareMask(mask);
    maskRow_ = std::move(row);
    // A row that goes without its confirm or cancel, when another row or category replaces it, takes the frame along.
    World::Com<GlobalTimeCom>()->AddTimer(std::string(kMaskWatchTimer), 50, GlobalTimeCom::kUnlimited, [this](int) {
        if (!mask) {
            World::Com<GlobalTimeCom>()->RemoveTimerByKey(std::string(kMaskWatchTimer));
        } else if (maskRow_.InstanceId() != 0 && !maskRow_) {
            maskRow_ = nullptr;
            RestoreMask(mask);
        }
    });
}

// ---- Recording

void BottomMenuExtraImportInfo::ShowRecordPair(bool add) {
    const Ref<BaseButtonCombine> pair =
        Many({Labelled("开始录制", ButtonType::SingleButton, ButtonState::Enable, recordKey),
              Labelled("录制设置", ButtonType::ExtendToggle, ButtonState::UnSelected, recordKey)},
             6);
    add ? Add(6, Combines{pair}) : Refresh(6, Combines{pair});
    WatchMaskRow(pair);
}

void BottomMenuExtraImportInfo::ShowRecordSettings() {
    const RecordSettings& settings = RecordCom::Settings();
    const auto frames = [&](const char* label, int value) {
        return std::vector<ButtonParams>{Button(fmt::format("{}/0/1000", value), ButtonType::ValueButton,
                                                ButtonState::Enable, recordValueKey, std::string(label))};
    };
    Refresh(7, Combines{Titled("质量", RecordQualityButtons(recordKey)),
                        Titled("起始帧", frames("起始帧", settings.recordBeginFrame)),
                        Titled("结束帧", frames("结束帧", settings.recordEndFrame)),
                        Titled("帧间隔", frames("帧间隔", settings.recordFrameSpace))});
}

void BottomMenuExtraImportInfo::OnRecordBtnClick(bool on, const std::any& parameter) {
    using Page = BottomMenuExtraImportInfo;
    static constexpr LabelRoute<Page, bool> kRoutes[] = {
        {"开始录制",
         [](Page& page, bool) {
             // The video belongs to the item chosen now, whatever is chosen by the time it is done.
             const std::string item = page.assetName;
             const pb::ImportAssetType type = page.assetType;
             World::Com<RecordCom>()->RecordGif(
                 VideoPath(type, item), [&page = page, item, type](bool, const std::string& path) {
                     if (path.empty()) return TellRecordingFailed();
                     if (!page.saveTempPath.empty() && page.saveTempPath != path) fs::remove(page.saveTempPath);
                     page.saveTempPath = path;
                     page.recordAssetName = item;
                     page.recordAssetType = type;
                     ButtonParams preview = Button("", ButtonType::SingleButton, ButtonState::Enable, {}, {},
                                                   &ButtonDefines::mainUIHugeButton2);
                     preview.videoPath = path;
                     Refresh(7, {preview, Labelled("使用", ButtonType::SingleButton, ButtonState::Enable, recordKey),
                                 Labelled("取消", ButtonType::SingleButton, ButtonState::Enable, recordKey)});
                 });
         }},
        {"录制设置", [](Page& page, bool on) { on ? page.ShowRecordSettings() : Remove(7); }},
        {"使用",
         [](Page& page, bool) {
             Remove(4);
             GlobalTimeCom::RunOnce(std::string(kRefreshTimer), 100, [&page = page] { page.UseRecording(); });
         }},
        {"取消",
         [](Page& page, bool) {
             page.DropRecording();
             page.ShowRecordPair(true);
         }},
    };
    const std::string label = Text(parameter);
    if (const auto* route = FindRoute(kRoutes, label)) return route->run(*this, on);
    TakeRecordQuality(label, on);
}

void BottomMenuExtraImportInfo::UseRecording() {
    if (!saveTempPath.empty() && fs::exists(saveTempPath) && !recordAssetName.empty()) {
        const fs::path target = VideoPath(recordAssetType, recordAssetName);
        if (fs::is_directory(target.parent_path())) {
            fs::copy_file(saveTempPath, target, fs::copy_options::overwrite_existing);
        } else {
            Feedback("导入项已不存在:" + recordAssetName);
        }
    }
    DropRecording();
    ShowItems();
}

void BottomMenuExtraImportInfo::DropRecording() {
    if (!saveTempPath.empty()) {
        std::error_code ignored;
        fs::remove(saveTempPath, ignored);
    }
    saveTempPath.clear();
}

void BottomMenuExtraImportInfo::OnRecordValueChange(const int& value, const std::any& parameter) {
    TakeRecordFrameValue(Text(parameter), value);
}

}  // namespace KuvoLab
