// The scene maker's local archives: quick save with a square picture, the list of saved archives and what can be
// done with one, and the autosaves.

#include <algorithm>
#include <filesystem>
#include <map>
#include <stack>

#include "common/timers/global_time_com.h"
#include "common/tools/time_tools.h"
#include "core/events/scene_file_events.h"
#include "core/world/world.h"
#include "messages/json.h"
#include "platform/base/engine_local.h"
#include "platform/device/folders.h"
#include "platform/graphics/texture.h"
#include "platform/image/codecs.h"
#include "platform/image/resize.h"
#include "platform/io/files.h"
#include "platform/io/preferences.h"
#include "render/painting/painting_com.h"
#include "ui/pages/bottom_menu/bottom_menu_pages.h"
#include "ui/pages/page_rows.h"
#include "ui/widgets/composites/group_buttons.h"
#include "ui/widgets/composites/text_widgets.h"
#include "ui/widgets/style/button_defines.h"

namespace KuvoLab {

using namespace PageRows;
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kMaskWatchTimer = "WATCH_QUICK_SAVE_MASK_ROW";
constexpr int kThumbnailSide = 256;
constexpr std::string_view kPictureTimer = "QUICK_SAVE_PICTURE";
constexpr std::string_view kNameRule = "名称不能为空，也不能含有 / \\ ..";
constexpr std::string_view kSavePending = "正在保存，请稍候";

/// The saves on their way, by file: what the user is told once the engine has written it, and the archive's name.
std::map<std::string, std::pair<std::string, std::string>>& Unannounced() {
    return EngineLocal<std::map<std::string, std::pair<std::string, std::string>>>();
}

// Success is told once the file is written, and a save that could not be written says so.
void Announce(const std::string& path, bool written) {
    const auto save = Unannounced().find(path);
    if (save == Unannounced().end()) return;
    Feedback(written ? save->second.first : "保存失败:" + save->second.second);
    Unannounced().erase(save);
}

/// The local time as "yyyy_MM_dd_HH_mm_ss".
std::string NameStamp() { return TimeTools::FormatLocalTime("%Y_%m_%d_%H_%M_%S"); }

/// The archives of a folder by name, without their extension.
std::vector<fs::path> ArchivesIn(const fs::path& folder) {
    std::vector<fs::path> found;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        if (entry.is_regular_file(error) && entry.path().extension() == ".kuvo3D") found.push_back(entry.path());
    }
    return found;
}

std::string ReadAll(const fs::path& file) {
    const Bytes bytes = platform::ReadFile(file);
    return {bytes.begin(), bytes.end()};
}

}  // namespace

BottomMenuSceneMakerInfo::BottomMenuSceneMakerInfo() {
    EventManager::AddEventListener(Clicks(evtKey), this, &BottomMenuSceneMakerInfo::OnBtnClick);
    EventManager::AddEventListener(Clicks(subEventKey), this, &BottomMenuSceneMakerInfo::OnSubBtnClick);
    EventManager::AddEventListener(Clicks(tmpEventKey), this, &BottomMenuSceneMakerInfo::OnTmpBtnClick);
    EventManager::AddEventListener(Clicks(n2dEventKey), this, &BottomMenuSceneMakerInfo::OnN2DBtnClick);
    EventManager::AddEventListener(Texts(valueKey), this, &BottomMenuSceneMakerInfo::OnValueChange);
    EventManager::AddEventListener(SceneFileEvent::SAVED, Announce);
    sceneFloderPath = DataFolder().string() + "/self//KuvoScene/";
    tmpPath = DataFolder().string() + "/self//KuvoScene/tmp/";
    fs::create_directories(sceneFloderPath);
}

void BottomMenuSceneMakerInfo::OnBtnClick(bool on, const std::any& parameter) {
    const std::string label = Text(parameter);
    if (label == "快速保存") {
        QuickSave(on);
    } else if (label == "快速读取") {
        on ? ShowArchives() : Remove(2);
    } else if (label == "临时存档") {
        on ? ShowTmpSaves() : Remove(2);
    } else {
        OnCloudOrTool(on, label);
    }
}

void BottomMenuSceneMakerInfo::OnSubBtnClick(bool on, const std::any& parameter) {
    const std::vector<std::string> pieces = Split(Text(parameter), "$$");
    const std::string& action = pieces[0];
    const std::string name = pieces.size() > 1 ? pieces[1] : std::string();
    if (action == "确定保存") {
        ConfirmSave();
    } else if (action == "读取") {
        if (!on) {
            Remove(3);
            return;
        }
        loadName = name;
        ShowArchiveRow();
    } else if (action == "加载") {
        LoadArchive();
    } else if (action == "覆盖保存") {
        if (!on) {
            Remove(4);
            return;
        }
        Add(4, Combines{ManyButton::Create(
                   std::vector<ButtonParams>{Button("确定", ButtonType::SingleButton, ButtonState::Enable, subEventKey,
                                                    std::string("确定覆盖")),
                                             Button("取消", ButtonType::SingleButton, ButtonState::Enable, subEventKey,
                                                    std::string("取消覆盖"))},
                   4)});
    } else if (action == "确定覆盖") {
        if (loadName.empty()) return;
        pb::SaveKuvoScene save;
        save.set_archiveuuid(loadName);
        save.set_path(ArchivePath(loadName));
        Queue(pb::Command::SaveKuvoScene, save);
        Unannounced()[save.path()] = {"覆盖保存成功:" + loadName, loadName};
        ShowArchiveRow();
    } else if (action == "取消覆盖") {
        ShowArchiveRow();
    } else if (action == "重命名" || action == "复制") {
        if (!on) {
            Remove(4);
            return;
        }
        changeName = NameStamp();
        const std::string key = action == "重命名" ? "更改名称" : "复制名称";
        Add(4, Combines{InputArea::Create(changeName, std::string(valueKey), key),
                        ManyButton::Create(std::vector<ButtonParams>{Button("确定", ButtonType::SingleButton,
                                                                            ButtonState::Enable, subEventKey, key)},
                                           4)});
    } else if (action == "更改名称" || action == "复制名称") {
        CopyArchive(action == "更改名称");
    } else if (action == "删除") {
        DeleteArchive();
    } else if (action == "导出") {
        ExportArchive();
    } else {
        OnCloudSub(on, action, name);
    }
}

void BottomMenuSceneMakerInfo::OnValueChange(const std::string& text, const std::any& parameter) {
    const std::string label = Text(parameter);
    if (label == "保存名称") {
        saveName = text;
    } else if (label == "更改名称" || label == "复制名称") {
        changeName = text;
    } else if (label == "档案名称") {
        userID = text;
        platform::Preferences::SetString(kCloudIdPreference, text);
    } else {
        SetSpeed(label, text);
    }
}

// ---- Quick save

void BottomMenuSceneMakerInfo::QuickSave(bool on) {
    if (!on) {
        Remove(2);
        RestoreMask(mask);
        return;
    }
    saveName = NameStamp();
    const Ref<InputArea> input = InputArea::Create(saveName, std::string(valueKey), std::string("保存名称"));
    Add(2, Combines{input, ManyButton::Create(
                               std::vector<ButtonParams>{Button("确定", ButtonType::SingleButton, ButtonState::Enable,
                                                                subEventKey, std::string("确定保存"))},
                               2)});
    PutSquareMask(mask);
    maskRow_ = input;
    // Should the row go without being closed here, when another category or selection takes the bar, the camera
    // gets its own mask back all the same.
    World::Com<GlobalTimeCom>()->AddTimer(std::string(kMaskWatchTimer), 50, GlobalTimeCom::kUnlimited, [this](int) {
        if (maskRow_) return;
        World::Com<GlobalTimeCom>()->RemoveTimerByKey(std::string(kMaskWatchTimer));
        RestoreMask(mask);
    });
}

void BottomMenuSceneMakerInfo::ConfirmSave() {
    if (!IsSafeFileName(saveName)) {
        Feedback(std::string(kNameRule));
        return;
    }
    // Each save crops its own picture and restores the mask it put on: a second one waits for the first.
    if (savePending_) {
        Feedback(std::string(kSavePending));
        return;
    }
    savePending_ = true;
    // A save after the first, with the row still open, needs the frame again for its picture.
    PutSquareMask(mask);
    const std::string name = saveName;
    // The scene is saved once the camera has its own mask back, so the frame never goes into the document; should
    // the picture never come, it is saved without one.
    const auto saved = std::make_shared<bool>(false);
    const auto save = [this, name, saved](const Shared<Texture2D>& shot) {
        if (*saved) return;
        *saved = true;
        savePending_ = false;
        const Shared<Texture2D> square = shot ? World::Com<PaintingCom>()->ShotcutMask(shot) : nullptr;
        if (square) {
            // The list shows every picture at once: a small one per archive keeps it quick with hundreds.
            const Image& pixels = square->Pixels();
            const int side = std::min({kThumbnailSide, pixels.width, pixels.height});
            const Image thumbnail =
                pixels.width > side || pixels.height > side ? platform::Resize(pixels, side, side) : pixels;
            platform::WriteFile(ThumbnailPath(name), EncodePng(thumbnail));
        } else {
            LogWarning("The quick save {} has no picture", name);
        }
        RestoreMask(mask);
        pb::SaveKuvoScene request;
        request.set_archiveuuid(name);
        request.set_path(ArchivePath(name));
        Queue(pb::Command::SaveKuvoScene, request);
    };
    World::Com<PaintingCom>()->ShotCutPng(save);
    GlobalTimeCom::RunOnce(std::string(kPictureTimer), 2000, [save] { save(nullptr); });
    Unannounced()[ArchivePath(name)] = {"保存成功:" + name, name};
}

// ---- The archive list

void BottomMenuSceneMakerInfo::ShowArchives() {
    std::vector<fs::path> archives = ArchivesIn(sceneFloderPath);
    std::error_code error;
    std::ranges::stable_sort(archives, [&](const fs::path& a, const fs::path& b) {
        return fs::last_write_time(a, error) > fs::last_write_time(b, error);
    });
    std::vector<ButtonParams> row;
    for (const fs::path& archive : archives) {
        const std::string name = archive.stem().string();
        ButtonParams button = Button(name, ButtonType::GroupToggle, ButtonState::UnSelected, subEventKey,
                                     "读取$$" + name, &ButtonDefines::mainUIHugeButton);
        if (fs::is_regular_file(ThumbnailPath(name))) button.imageBytes = ReadAll(ThumbnailPath(name));
        row.push_back(std::move(button));
    }
    Add(2, std::move(row));
}

void BottomMenuSceneMakerInfo::ShowArchiveRow() {
    const std::string_view key = subEventKey;
    Add(3,
        {Button("读取", ButtonType::SingleButton, ButtonState::Enable, key, std::string("加载")),
         Labelled("覆盖保存", ButtonType::ExtendToggle, ButtonState::UnSelected, key),
         Labelled("重命名", ButtonType::SingleToggle, ButtonState::UnSelected, key, &ButtonDefines::mainUIToggleColor),
         Labelled("复制", ButtonType::SingleToggle, ButtonState::UnSelected, key, &ButtonDefines::mainUIToggleColor),
         Labelled("删除", ButtonType::SingleButton, ButtonState::Enable, key),
         Labelled("导出", ButtonType::SingleButton, ButtonState::Enable, key)});
}

void BottomMenuSceneMakerInfo::LoadArchive() {
    if (loadName.empty()) return;
    const std::string name = loadName;
    std::optional<pb::KuvoScene> scene = ProtocalTools::ReadMsgFromFile<pb::KuvoScene>(ArchivePath(name));
    if (!scene) {
        Feedback("读取失败:" + name);
        return;
    }
    // Every node keeps its index. The engine marks what it saves itself, so only a file of another writer is written
    // back, and then before anything can fail: a load never changes what the user saved.
    bool isMarked = false;
    std::stack<pb::ArchiveNode*> open;
    for (pb::ArchiveNode& node : *scene->mutable_nodes()) open.push(&node);
    while (!open.empty()) {
        pb::ArchiveNode* node = open.top();
        open.pop();
        if (!node->isfromkuvoscene()) isMarked = true;
        node->set_isfromkuvoscene(true);
        for (pb::ArchiveNode& child : *node->mutable_nodes()) open.push(&child);
    }
    if (isMarked && !ProtocalTools::WriteMsgToFile(ArchivePath(name), *scene)) {
        Feedback("读取失败:" + name);
        return;
    }
    // The engine fetches the packages that the scene stands on before it builds it.
    pb::LoadKuvoScene load;
    load.set_archiveuuid(name);
    load.set_path(ArchivePath(name));
    Queue(pb::Command::LoadKuvoScene, load);
}

void BottomMenuSceneMakerInfo::CopyArchive(bool rename) {
    if (changeName.empty() || loadName.empty()) return;
    if (!IsSafeFileName(changeName)) {
        Feedback(std::string(kNameRule));
        return;
    }
    std::error_code error;
    if (!fs::copy_file(ArchivePath(loadName), ArchivePath(changeName), fs::copy_options::none, error)) {
        Feedback((rename ? "重命名失败:" : "复制失败:") + changeName);
        return;
    }
    // The picture goes with its archive; a picture left by an archive of that name deleted long ago does not stay.
    const fs::path picture = ThumbnailPath(loadName);
    if (fs::is_regular_file(picture)) {
        fs::copy_file(picture, ThumbnailPath(changeName), fs::copy_options::overwrite_existing, error);
    } else {
        fs::remove(ThumbnailPath(changeName), error);
    }
    if (rename) {
        fs::remove(ArchivePath(loadName), error);
        fs::remove(picture, error);
    }
    ShowArchives();
}

void BottomMenuSceneMakerInfo::DeleteArchive() {
    if (loadName.empty()) return;
    std::error_code error;
    fs::remove(ArchivePath(loadName), error);
    fs::remove(ThumbnailPath(loadName), error);
    ShowArchives();
}

void BottomMenuSceneMakerInfo::ExportArchive() {
    if (loadName.empty()) return;
    const std::optional<pb::KuvoScene> scene = ProtocalTools::ReadMsgFromFile<pb::KuvoScene>(ArchivePath(loadName));
    if (!scene) return;
    std::string text;
    for (const pb::ArchiveNode& node : scene->nodes()) {
        text += '\n';
        if (node.has_anim()) text += ToJson(node.anim());
    }
    const fs::path file = DataFolder() / ".." / "Output" / (loadName + "_anim.json");
    platform::WriteFile(platform::WithFolderCreated(file), text);
    Log("动画数据导出成功：/Output/{}_anim.json", loadName);
}

// ---- Autosaves

void BottomMenuSceneMakerInfo::ShowTmpSaves() {
    fs::create_directories(tmpPath);
    // Newest first by time: the names carry the day without a leading zero, so the 9th sorts after the 10th.
    std::vector<fs::path> saves = ArchivesIn(tmpPath);
    std::error_code error;
    std::ranges::stable_sort(saves, [&](const fs::path& a, const fs::path& b) {
        return fs::last_write_time(a, error) > fs::last_write_time(b, error);
    });
    std::vector<ButtonParams> row;
    for (const fs::path& save : saves) {
        const std::string name = save.stem().string();
        row.push_back(Button(name, ButtonType::SingleButton, ButtonState::Enable, tmpEventKey, name + ".kuvo3D"));
    }
    Add(2, std::move(row));
}

void BottomMenuSceneMakerInfo::OnTmpBtnClick(bool, const std::any& parameter) {
    const std::string file = Text(parameter);
    Log("OnTmpBtnClick : {}", file);
    if (file.empty() || !IsSafeFileName(file)) return;
    pb::LoadKuvoScene load;
    load.set_archiveuuid(file);
    load.set_path(tmpPath + file);
    Queue(pb::Command::LoadKuvoScene, load);
}

}  // namespace KuvoLab
