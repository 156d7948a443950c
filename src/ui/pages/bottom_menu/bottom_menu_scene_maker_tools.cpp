// The scene maker's cloud saves, the channel box's drag speeds, the actors' channel-limit files, the 2D test pages and
// the tool row's switches and one-shot tools.

#include <cmath>
#include <filesystem>
#include <random>

#include "actor/rig/fk/fk_bone.h"
#include "animation/keys/anim_com.h"
#include "common/vocabulary/enum_names.h"
#include "core/events/main_event.h"
#include "core/preferences/preference_setting_com.h"
#include "core/world/ring.h"
#include "core/world/world.h"
#include "messages/Painting.pb.h"
#include "platform/base/text.h"
#include "platform/device/device.h"
#include "platform/device/folders.h"
#include "platform/graphics/texture.h"
#include "platform/image/codecs.h"
#include "platform/io/files.h"
#include "platform/io/preferences.h"
#include "render/layers/layer_com.h"
#include "render/painting/painting_com.h"
#include "scene/actors/archive_actor.h"
#include "scene/library/lab_assets_tools.h"
#include "scene/lights/light_com.h"
#include "ui/pages/bottom_menu/bottom_menu_info.h"
#include "ui/pages/bottom_menu/bottom_menu_pages.h"
#include "ui/pages/page_rows.h"
#include "ui/widgets/composites/group_buttons.h"
#include "ui/widgets/composites/text_widgets.h"
#include "ui/widgets/style/button_defines.h"
#include "viewport/shortcuts/editor_panels.h"

namespace KuvoLab {

using namespace PageRows;
namespace fs = std::filesystem;

namespace {

// The extension is compared as exact text, so a file ending in ".KUVO3D" does not count as an
// archive here.
constexpr std::string_view kArchiveExtension = ".kuvo3D";
constexpr std::string_view kNoPaintingDemo = "纹理绘制暂不可用";

/// The name with every ".kuvo3D" taken out.
std::string Stripped(std::string name) {
    // Each search starts again at the front, because a removal can join two pieces into a new
    // match: ".kuvo.kuvo3D3D" first becomes ".kuvo3D" and then empty. The loop ends because every
    // pass shortens the name.
    for (size_t found; (found = name.find(kArchiveExtension)) != std::string::npos;) {
        name.erase(found, kArchiveExtension.size());
    }
    return name;
}

// The field shows the speed times 100, and SetSpeed divides the typed number by 100 again. A speed
// of 0.005 reads "0.5/0.01/100".
std::string SpeedText(float speed) { return fmt::format("{:g}/0.01/100", static_cast<double>(speed) * 100); }

/// The channel box's drag speeds: the title of each field, the label that its typed value comes back with, and the
/// speed it sets.
struct DragSpeed {
    std::string_view title;
    std::string_view label;
    // A function that returns a reference lets the table be constexpr while the speed itself lives
    // in BottomMenuInfo. ShowSpeeds reads through it and SetSpeed writes through it, so both reach
    // the same variable.
    float& (*value)();
};
constexpr DragSpeed kDragSpeeds[] = {
    {"移动速度", "通道盒移动速度", &BottomMenuInfo::channelMoveSpeed},
    {"旋转速度", "通道盒旋转速度", &BottomMenuInfo::channelRotateSpeed},
    {"其它速度", "通道盒其它速度", &BottomMenuInfo::channelOtherSpeed},
};

Ref<TestHarness> Harness() { return FindEditorPanel<TestHarness>(); }

}  // namespace

// Returns the stored id when there is one. Otherwise it makes one and stores it before returning,
// so that the next call finds the same id.
std::string BottomMenuSceneMakerInfo::CloudId() {
    std::string id = platform::Preferences::GetString(kCloudIdPreference);
    if (!id.empty()) return id;
    // One id per install, so that installs that share a server never address each other's saves.
    std::random_device entropy;
    // Two draws from the device are joined into one 64-bit seed, the first shifted into the upper
    // half.
    std::mt19937_64 random((static_cast<uint64_t>(entropy()) << 32) ^ entropy());
    // Ten hex digits keep the id short enough to read in its field, and apart across any number of installs that
    // could share one server.
    id = fmt::format("user_{:010x}", random() & 0xff'ffff'ffffULL);
    platform::Preferences::SetString(kCloudIdPreference, id);
    return id;
}

// Returns true when the label has a route of its own. False means that the tap was handed to
// OnTool, which may well have acted on it, so false does not mean that nothing happened.
bool BottomMenuSceneMakerInfo::OnCloudOrTool(bool on, const std::string& label) {
    using Page = BottomMenuSceneMakerInfo;
    // A button that opens rows shows them, or removes them from `row` down when it goes off; one without a row acts
    // on every tap.
    static constexpr struct {
        std::string_view label;
        void (Page::*show)();
        int row;
    } kRoutes[] = {
        {"云存档", &Page::ShowCloudRow, 2},      {"上传", &Page::ShowUploads, 3},
        {"下载", &Page::ShowDownloads, 3},       {"通道拽速", &Page::ShowSpeeds, 2},
        {"保存限制", &Page::SaveActorLimits, 0}, {"插画存档", &Page::ShowTestPages, 2},
    };
    const auto* route = FindRoute(kRoutes, label);
    if (!route) {
        OnTool(on, label);
        return false;
    }
    // Row 0 marks a route that owns no row. "保存限制" therefore runs whether its button goes on or
    // off, while "上传" going off removes row 3 and what lies below it.
    if (on || route->row == 0) {
        (this->*route->show)();
    } else {
        Remove(route->row);
    }
    return true;
}

// ---- Cloud saves

void BottomMenuSceneMakerInfo::ShowCloudRow() {
    // The id is settled before the row is built, because the input field shows it and the uploads,
    // downloads and deletions on the rows below send it.
    userID = CloudId();
    Add(2,
        Combines{
            ManyButton::Create(std::vector<ButtonParams>{Button("档案名称", ButtonType::SingleButton,
                                                                ButtonState::Enable, subEventKey, std::string())},
                               2),
            InputArea::Create(userID, std::string(valueKey), std::string("档案名称")),
            ManyButton::Create(
                std::vector<ButtonParams>{Labelled("上传", ButtonType::ExtendToggle, ButtonState::UnSelected, evtKey),
                                          Labelled("下载", ButtonType::ExtendToggle, ButtonState::UnSelected, evtKey)},
                2)});
}

// Archive and record names are long time stamps: their lists use the wide cells, in which a stamp reads whole.
void BottomMenuSceneMakerInfo::ShowUploads() {
    std::vector<ButtonParams> row;
    std::error_code error;
    // The error code keeps a folder that cannot be opened from throwing here: the loop then has no
    // entries and an empty row 3 is shown.
    for (const fs::directory_entry& entry : fs::directory_iterator(sceneFloderPath, error)) {
        if (!entry.is_regular_file(error) || entry.path().extension() != kArchiveExtension) continue;
        // The stem drops only the last extension, so "a.b.kuvo3D" is listed as "a.b".
        const std::string name = entry.path().stem().string();
        // The payload joins an action word and the archive name. OnCloudSub has a route under the
        // same word "上传", so the two must change together.
        row.push_back(Button(name, ButtonType::GroupToggle, ButtonState::UnSelected, subEventKey, "上传$$" + name,
                             &ButtonDefines::mainUIHugeButton));
    }
    Add(3, std::move(row));
}

void BottomMenuSceneMakerInfo::ShowDownloads() {
    if (userID.empty()) {
        Feedback("请先填写档案名称");
        return;
    }
    // The records arrive in a callback, so row 3 appears only once the answer is there.
    LabServerTools::DownloadAllSD(userID, "", [this](std::vector<LabServerTools::SaveData> records) {
        // The records are kept with their bytes, because ConfirmDownload writes the archive from
        // this list and makes no second request.
        downLoadDatas = std::move(records);
        std::vector<ButtonParams> row;
        for (const LabServerTools::SaveData& record : downLoadDatas) {
            row.push_back(Button(record.name, ButtonType::GroupToggle, ButtonState::UnSelected, subEventKey,
                                 "下载$$" + record.name, &ButtonDefines::mainUIHugeButton));
        }
        Add(3, std::move(row));
    });
}

// Handles the taps on rows 3 and 4. Choosing a name on row 3 opens a confirming row 4, and the
// buttons of that row act on the name remembered from the choice. It returns false only for an
// action without a route; a refused upload still counts as handled.
bool BottomMenuSceneMakerInfo::OnCloudSub(bool on, const std::string& action, const std::string& name) {
    using Page = BottomMenuSceneMakerInfo;
    static constexpr LabelRoute<Page, bool, const std::string&> kActions[] = {
        {"上传",
         [](Page& page, bool on, const std::string& name) {
             // Switching the name off takes back the confirming row, so that it cannot be
             // confirmed after the choice is gone.
             if (!on) {
                 Remove(4);
                 return;
             }
             // The confirm button sends just "确定上传" without a name, so the name has to wait on the
             // page until then.
             page.uploadName = name;
             Add(4,
                 {Button("上传", ButtonType::SingleButton, ButtonState::Enable, subEventKey, std::string("确定上传")),
                  Button("取消", ButtonType::SingleButton, ButtonState::Enable, subEventKey, std::string("取消上传"))});
         }},
        {"确定上传",
         [](Page& page, bool, const std::string&) {
             // The name is checked before ArchivePath builds a path from it. A refused name or an
             // empty user id ends with a message, and nothing is sent.
             if (!IsSafeFileName(page.uploadName) || page.userID.empty()) {
                 Feedback("上传失败:" + page.uploadName);
                 return;
             }
             LabServerTools::UploadSD(page.userID, page.uploadName, page.ArchivePath(page.uploadName));
             Feedback("上传:" + page.uploadName);
         }},
        {"取消上传", [](Page&, bool, const std::string&) { Remove(4); }},
        {"取消下载", [](Page&, bool, const std::string&) { Remove(4); }},
        {"下载", [](Page& page, bool on, const std::string& name) { page.ChooseDownload(on, name); }},
        {"确定下载", [](Page& page, bool, const std::string&) { page.ConfirmDownload(); }},
        {"删除存档",
         [](Page& page, bool, const std::string&) {
             // The record's name as the server listed it comes first, and the stripped one is the
             // fallback. A record listed as "a.kuvo3D" is deleted under that name and not as "a".
             LabServerTools::DelSD(page.userID,
                                   page.downloadRecord_.empty() ? page.downloadName : page.downloadRecord_);
             // Removing from row 3 down takes the list along with the confirming row, so the
             // deleted record can no longer be chosen there.
             Remove(3);
         }},
    };
    const auto* route = FindRoute(kActions, action);
    if (!route) return false;
    route->run(*this, on, name);
    return true;
}

void BottomMenuSceneMakerInfo::ChooseDownload(bool on, const std::string& name) {
    if (!on) {
        Remove(4);
        return;
    }
    // Two forms of the name are kept: the listed one for deleting on the server, and the one
    // without the extension for the local file and the messages.
    downloadRecord_ = name;
    downloadName = Stripped(name);
    // Whether the archive exists decides only the caption, "覆盖" or "下载". Both captions send "确定下载"
    // and take the same path through ConfirmDownload.
    const bool exists = IsSafeFileName(downloadName) && fs::is_regular_file(ArchivePath(downloadName));
    const std::string_view key = subEventKey;
    Add(4,
        {Button(exists ? "覆盖" : "下载", ButtonType::SingleButton, ButtonState::Enable, key, std::string("确定下载")),
         Button("取消", ButtonType::SingleButton, ButtonState::Enable, key, std::string("取消下载")),
         Button("删除", ButtonType::SingleButton, ButtonState::Enable, key, std::string("删除存档"))});
}

void BottomMenuSceneMakerInfo::ConfirmDownload() {
    // Logs the reason and shows the user a short message. It returns nothing, so "return
    // fail(...)" reports and leaves the method in one statement.
    const auto fail = [&](std::string_view why) {
        LogError("Download of {}: {}", downloadName, why);
        Feedback("下载失败:" + downloadName);
    };
    // The server names the file: it stays a plain name inside the archive folder.
    const std::optional<fs::path> target =
        IsSafeFileName(downloadName)
            ? platform::TryConfinePath(sceneFloderPath, downloadName + std::string(kArchiveExtension))
            : std::nullopt;
    if (!target) return fail("the name cannot name an archive");
    // The listed names are stripped for the comparison because downloadName was stored without the
    // extension.
    const auto record = std::ranges::find_if(
        downLoadDatas, [&](const LabServerTools::SaveData& each) { return Stripped(each.name) == downloadName; });
    if (record == downLoadDatas.end()) return fail("the list holds no such record");
    // Only a scene replaces a local archive, and it replaces it whole or not at all.
    const std::string_view bytes(reinterpret_cast<const char*>(record->data.data()), record->data.size());
    // A decoding error and a failed write both end in the catch. Decoding comes before WriteFile,
    // so bytes that are no scene leave the local archive untouched.
    try {
        // Empty bytes decode to an empty scene: neither is worth an archive that the user kept.
        if (bytes.empty() || ProtocalTools::Decode<pb::KuvoScene>(bytes).nodes_size() == 0) {
            return fail("the record holds no scene");
        }
        platform::WriteFile(*target, bytes);
    } catch (const std::exception& failure) {
        return fail(failure.what());
    }
    Feedback("下载成功:" + downloadName);
}

// ---- Drag speeds

void BottomMenuSceneMakerInfo::ShowSpeeds() {
    Combines groups;
    for (const DragSpeed& speed : kDragSpeeds) {
        groups.push_back(GroupButton::Create(
            std::string(speed.title),
            std::vector<ButtonParams>{Button(SpeedText(speed.value()), ButtonType::InputButton, ButtonState::Enable,
                                             valueKey, std::string(speed.label))}));
    }
    Add(2, std::move(groups));
}

void BottomMenuSceneMakerInfo::SetSpeed(const std::string& label, const std::string& text) {
    // The lookup goes by label, the text that the field sends back, and not by the shorter title
    // shown beside it.
    const DragSpeed* speed = FindRoute(kDragSpeeds, label);
    if (!speed) return;
    // Text that is not a number is logged, and the earlier speed stays in force.
    const std::optional<float> value = platform::TryParse<float>(text);
    if (!value) {
        LogError("输入格式错误:\"{}\" is not a number", text);
        return;
    }
    // The typed number is a hundred times the speed: 50 sets 0.5.
    speed->value() = *value * 0.01f;
}

// ---- Channel limits

void BottomMenuSceneMakerInfo::SaveActorLimits() {
    // Archives each actor in the ring, renames the paths of its bones and writes the result as
    // "ActorLimit.bytes" into the actor's own library folder under assets.
    const fs::path assets = DataFolder() / "assets";
    std::vector<std::string> skipped;
    for (const Ref<ArchiveActor>& actor : Ring::Get().Collect<ArchiveActor>()) {
        // The node is a local copy, so the new path names below go into the file and not into the
        // actor.
        pb::ArchiveNode node = actor->Archive();
        const std::string library = LabAssetsTools::GetRelativePathById(node.id());
        const std::optional<fs::path> folder =
            library.empty() ? std::nullopt : platform::TryConfinePath(assets, library);
        if (!folder) {
            // An imported figure has no folder of the library to keep its limits in.
            skipped.push_back(node.name());
            continue;
        }
        // This reference points into node: what the loop changes through it is what WriteMsgToFile
        // writes at the end.
        pb::TranInfo& info = *node.mutable_traninfo();
        for (pb::TranInfo& child : *info.mutable_childs()) {
            Log("{}", child.pathname());
            // The transform has to be found while the child still carries its real path, since the
            // line that names the bone overwrites that path.
            const Ref<Transform> found = actor->GetTransform().Find(child.pathname());
            if (!found) {
                LogError("找不到路径 : {}", child.pathname());
                // A child that is not found keeps its path and stays in the file; only the
                // renaming is skipped.
                continue;
            }
            // A child with an FKBone is stored under the name of its bone enum value, which does
            // not depend on where the bone sits in the hierarchy. Other children keep their path.
            if (const Ref<FKBone> bone = found->GetComponent<FKBone>()) child.set_pathname(EnumName(bone->bonePath));
        }
        // The folder follows from the node's id, so actors with the same id share this one file.
        const fs::path file = *folder / "ActorLimit.bytes";
        Log("保存限制节点数： {}", info.childs_size());
        Log("{}", file.string());
        (void)ProtocalTools::WriteMsgToFile(platform::WithFolderCreated(file), node);
    }
    // The names are gathered and told in one message after the loop, so one imported figure does
    // not stop the others from being saved.
    if (!skipped.empty()) Feedback("不在资源库中，未保存限制:" + fmt::format("{}", fmt::join(skipped, " ")));
}

// ---- 2D test pages

void BottomMenuSceneMakerInfo::ShowTestPages() {
    std::vector<ButtonParams> row{
        Button("空", ButtonType::SingleButton, ButtonState::Enable, n2dEventKey, std::string("0"))};
    // Without a harness there are no files to list, and the row holds just the "空" button.
    if (const Ref<TestHarness> harness = Harness()) {
        for (const std::string& name : harness->Get2DTestFileList(pb::OpenPainting::Normal)) {
            row.push_back(Button(name, ButtonType::SingleButton, ButtonState::Enable, n2dEventKey, name));
        }
    }
    Add(2, std::move(row));
}

void BottomMenuSceneMakerInfo::OnN2DBtnClick(bool, const std::any& key) {
    const std::string name = Text(key);
    Log("OnN2DBtnClick : {}", name);
    const Ref<TestHarness> harness = Harness();
    if (!harness) throw Error("There is no test harness to choose a 2D test page");
    // The page is set before the reset is posted, so that what rebuilds the scene on SCENE_RESET
    // finds the new choice.
    harness->Set2DTestFile(pb::OpenPainting::Normal, name);
    EventManager::Post(MainEvent::SCENE_RESET);
}

// ---- Switches and one-shot tools

void BottomMenuSceneMakerInfo::OnTool(bool on, const std::string& label) {
    using Page = BottomMenuSceneMakerInfo;
    // The switches pass on the button's state. The one-shot tools ignore it, so they run on a tap
    // that turns the button off as well. A label without a route does nothing.
    static constexpr LabelRoute<Page, bool> kTools[] = {
        {"只缩自身",
         [](Page&, bool on) {
             constexpr int kOnlyScaleSelf = 1 << 17;
             pb::EditCreateSettings settings;
             settings.set_opertype(pb::EditCreateSettings::SetData);
             // The command carries the whole set of bits, so the current set is read first and
             // only bit 17 is changed. A set of 5 becomes 131077 when switched on, and goes back
             // to 5 when switched off.
             const int bits = PreferenceSettingCom::NewSetType();
             settings.set_optvalue(on ? bits | kOnlyScaleSelf : bits & ~kOnlyScaleSelf);
             Queue(pb::Command::EditCreateSettings, settings);
         }},
        {"SSAO",
         [](Page&, bool on) {
             pb::OptSSAO ssao;
             ssao.set_opertype(pb::OptSSAO::Set);
             ssao.set_ison(on);
             Queue(pb::Command::OptSSAO, ssao);
         }},
        {"阴影地板", [](Page&, bool on) { World::Com<LightCom>()->SetShadowFloor(on); }},
        {"SaveLocal", [](Page&, bool on) { PreferenceSettingCom::Values().noSaveRootLocalByPose = on; }},
        {"测试框", [](Page& page, bool) { page.PickTestImage(); }},
        {"重置曲线",
         [](Page&, bool) {
             // Including inactive objects means that the curves of hidden ones are reset too.
             for (const Ref<AnimCom>& anim : SceneObject::FindAll<AnimCom>(Inactive::Include)) anim->ResetAllNodes();
         }},
        {"2D合图",
         [](Page&, bool) {
             pb::PipelineSetData pipeline;
             pipeline.set_autofinpage(false);
             pipeline.set_dofinpage(true);
             pipeline.set_blendfinmask(World::Com<PaintingCom>()->BlendDisplayMask());
             Queue(pb::Command::PipelineSetData, pipeline);
         }},
        // The texture painting demo has no content in this build: the tap says so instead of failing.
        {"纹理绘制", [](Page&, bool) { Feedback(std::string(kNoPaintingDemo)); }},
    };
    if (const auto* tool = FindRoute(kTools, label)) tool->run(*this, on);
}

void BottomMenuSceneMakerInfo::PickTestImage() {
    platform::Device::Get().gallery->PickImage([](const std::string& path) {
        // An empty path brings no picture, so the callback ends without a message.
        if (path.empty()) return;
        Log("Image path: {}", path);
        // Loading can throw, and the error is turned into a message here, inside the callback. The
        // texture is complete before it is handed over, so a failed load leaves the grid layer as
        // it was.
        try {
            auto texture =
                MakeShared<Texture2D>(platform::LoadTexturePicture(path), PixelFormat::Srgb8, MipMaps::Generate);
            World::Com<LayerCom>()->SetGridLayerTexure(std::move(texture));
        } catch (const std::exception& failure) {
            LogError("{}", failure.what());
            Feedback("图片无法读取");
        }
    });
}

}  // namespace KuvoLab
