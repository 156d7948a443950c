// The lab asset row of the menu bar: a folder of the content library, one bottom row at a time. A folder opens the
// next row; a pose, hand pose, animation or face goes to the figure page that applies it; a stored file is added to
// the scene by the library, at once or where the next touch lands.

#include <algorithm>
#include <cctype>
#include <memory>

#include "actor/asset/package_config.h"
#include "actor/asset/package_records.h"
#include "core/events/event_manager.h"
#include "core/preferences/preference_setting_com.h"
#include "core/world/world.h"
#include "platform/base/ordered_map.h"
#include "platform/canvas/event_system.h"
#include "platform/input/input.h"
#include "platform/runtime/clock.h"
#include "platform/text/utf8.h"
#include "scene/assets/assets_com.h"
#include "scene/library/add_library_item.h"
#include "scene/library/lab_assets_tools.h"
#include "ui/editor_keys.h"
#include "ui/pages/actor/actor_pages.h"
#include "ui/pages/page_rows.h"
#include "ui/views/menu_bar/new_kuvo_lab_view.h"
#include "ui/widgets/style/button_defines.h"

namespace KuvoLab {

namespace {

/// An icon that never comes back would keep the row from ever showing: it shows without it after this long.
constexpr double kIconWaitSeconds = 30;

bool IsBottomRow(int row) { return row >= 0 && row < NewKuvoLabView::kRows; }

enum class FolderKind { Poses, Hands, Animations, Faces, Stored };

struct FolderKinds {
    bool poses, hands, animations, faces;

    /// The first kind that holds decides how the buttons are made.
    FolderKind Builds() const {
        if (poses) return FolderKind::Poses;
        if (hands) return FolderKind::Hands;
        if (animations) return FolderKind::Animations;
        if (faces) return FolderKind::Faces;
        return FolderKind::Stored;
    }
};

FolderKinds KindsOf(const std::string& path) {
    const auto has = [&path](std::string_view part) { return path.find(part) != std::string::npos; };
    return {has("pose/ch"), has("pose/hand"), has("anim/ch") || has("anim/prop"), path.starts_with("face")};
}

/// Whether a file of a figure's folder fits what is selected; every kind that the folder's path names must agree.
bool Fits(const FolderKinds& kinds, const std::string& id) {
    if (kinds.poses && !LabAssetsTools::IsCurSelectPose(id)) return false;
    if (kinds.hands && !LabAssetsTools::IsCurSelectHand(id)) return false;
    if (kinds.animations && !LabAssetsTools::IsCurSelectAnim(id)) return false;
    if (kinds.faces && !LabAssetsTools::IsCurSelectFace(id)) return false;
    return true;
}

std::string_view EventOf(FolderKind kind) {
    switch (kind) {
        case FolderKind::Poses: return BMActorActionInfo::byoPackageEvtKey;
        case FolderKind::Hands: return BMActorGestureInfo::byoPackageEvtKey;
        case FolderKind::Animations: return BMActorAnimInfo::byoPackageEvtKey;
        case FolderKind::Faces: return BMActorFaceInfo::byoPackageEvtKey;
        case FolderKind::Stored: break;
    }
    return UIEvent::MAIN_UI_ADD_ASSET.text;
}

/// A label of more than 12 characters keeps only its last 8, after "...". Characters are code points, so that a
/// Chinese name is never cut inside one.
std::string ShortLabel(const std::string& label) {
    const std::u32string characters = ToCodePoints(label);
    if (characters.size() <= 12) return label;
    return "..." + FromCodePoints(std::u32string_view(characters).substr(characters.size() - 8));
}

/// Library ids are file names: they sort without regard to case, and then by their bytes.
bool IdBefore(const LabAssetsItem& a, const LabAssetsItem& b) {
    const auto lower = [](unsigned char c) { return std::tolower(c); };
    const auto folded = [&lower](const std::string& text) {
        std::string result(text.size(), '\0');
        std::ranges::transform(text, result.begin(), lower);
        return result;
    };
    const std::string left = folded(a.id), right = folded(b.id);
    return left != right ? left < right : a.id < b.id;
}

/// For a face package that is loaded already: the group of its first expression.
std::string FaceLabel(const std::string& id) {
    const Ref<AssetsCom> assets = World::Com<AssetsCom>();
    const Shared<KuvoAsset> asset = assets ? assets->GetAsset(id) : nullptr;
    if (!asset) return {};
    const std::optional<std::vector<FaceConfigInfo>> faces = asset->GetConfig<FaceConfigInfo>("config");
    return faces && !faces->empty() ? faces->front().faceType : std::string();
}

/// The platforms that offer a stored file, as the tree counts them.
ResState PlatformsOf(const std::string& fullPath) {
    const std::string name =
        fullPath.substr(fullPath.rfind('/') + 1) + (fullPath.find("preposing") != std::string::npos ? ".kvm" : ".kvb");
    const auto& counts = LabAssetsTools::GetTables().assetsTreeConut;
    const auto found = counts.find(name);
    return found == counts.end() ? ResState::None : static_cast<ResState>(found->second);
}

/// What one row build gathers; the icon replies fill it in after the build has moved on.
struct RowBuild {
    OrderedMap<std::string, ButtonParams> buttons;
    std::unordered_map<std::string, bool> arrived;

    bool AllArrived() const {
        return std::ranges::all_of(arrived, [](const auto& entry) { return entry.second; });
    }
};

}  // namespace

void NewKuvoLabView::AddNextRowBottom(bool isOn, const std::any& folderPath) {
    const int target = curSelectedIndexBottom + 1;
    // Every request counts, a closing one too, so that a folder still waiting for its icons cannot reopen its row.
    if (IsBottomRow(target)) OutdateRowBuilds(target);
    const int request = IsBottomRow(target) ? nextRowRequests_[target] : 0;
    const auto* path = std::any_cast<std::string>(&folderPath);
    StartRoutine(AddNextRowBottomCor(isOn, path ? *path : std::string(), request));
}

Routine NewKuvoLabView::AddNextRowBottomCor(bool isOn, std::string path, int request) {
    if (!CheckIsLock()) co_return;
    const int cur = curSelectedIndexBottom;
    if (!isOn) {
        RemoveRowBottom(cur + 1);
        co_return;
    }
    std::optional<std::vector<LabAssetsItem>> items = LabAssetsTools::GetAssets(path);
    // Before the library's tree has come there is nothing to tell; after it, a folder that it lacks is empty.
    if (!items && !LabAssetsTools::GetTables().assetsTree) co_return;
    if (!items) items.emplace();
    std::ranges::stable_sort(*items, IdBefore);

    const FolderKinds kinds = KindsOf(path);
    const FolderKind kind = kinds.Builds();
    std::string names;
    for (const LabAssetsItem& item : *items) names += (names.empty() ? "" : "\n") + ("Name: " + item.displayName);
    Log("{}  {}", path, names);

    const auto build = std::make_shared<RowBuild>();
    for (const LabAssetsItem& item : *items) {
        // The test figures are not offered among the library's own.
        if (cur == 1 && std::ranges::find(maskAssets, item.displayName) != maskAssets.end()) continue;
        if (item.isTail && kind != FolderKind::Stored && !listAllPackages && !Fits(kinds, item.id)) continue;

        ButtonParams button;
        if (!item.isTail) {
            button.name = item.displayName;
            button.type = ButtonType::ExtendToggle;
            button.beginState = ButtonState::UnSelected;
            button.newEvent = std::string(UIEvent::MAIN_UI_REFRESH_NEXT_ROW_BOTTOM.text);
            button.eventParms = item.fullPath;
            build->buttons.insert_or_assign(item.fullPath, std::move(button));
            continue;
        }
        std::string label = LabAssetsTools::GetNameById(item.id);
        button.name = ShortLabel(label.empty() ? item.displayName : label);
        button.newEvent = std::string(EventOf(kind));
        if (kind != FolderKind::Stored) {
            button.type = ButtonType::ExtendToggle;
            button.beginState = ButtonState::UnSelected;
            button.eventParms = item.id;
            if (kind == FolderKind::Faces) {
                if (std::string face = FaceLabel(item.id); !face.empty()) button.name = std::move(face);
            }
            build->buttons.insert_or_assign(item.fullPath, std::move(button));
            continue;
        }
        button.type = ButtonType::SmallButton;
        button.beginState = ButtonState::Enable;
        button.eventParms = item.fullPath;
        button.buttonViews = &ButtonDefines::mainUIHugeButton;
        button.resState = PlatformsOf(item.fullPath);
        build->arrived[item.fullPath] = false;
        build->buttons.insert_or_assign(item.fullPath, std::move(button));
        LabAssetsTools::GetIcon("icon/" + item.fullPath + ".png",
                                [build, fullPath = item.fullPath](const std::string&, const Bytes& png) {
                                    auto found = build->buttons.find(fullPath);
                                    if (found != build->buttons.end()) {
                                        found.value().imageBytes.assign(png.begin(), png.end());
                                    }
                                    Log("{}", fullPath);
                                    build->arrived[fullPath] = true;
                                });
    }

    const double deadline = Clock::Time() + kIconWaitSeconds;
    co_await Until([&build, &deadline] { return build->AllArrived() || Clock::Time() >= deadline; });
    if (!build->AllArrived()) LogWarning("The row of {} shows without the icons that did not come", path);
    // Whatever came to this row or a row above it since the request has the last word, whichever ends first.
    if (!IsBottomRow(cur + 1) || nextRowRequests_[cur + 1] != request) co_return;

    std::vector<ButtonParams> row;
    for (const auto& [fullPath, button] : build->buttons) row.push_back(button);
    // A shelf with nothing on it, or nothing for the figure selected, says so rather than open no row at all.
    if (row.empty()) row = PageRows::EmptyShelf();
    AddRowBottom(cur + 1, std::any(std::move(row)));
}

void NewKuvoLabView::AddLabAssets(bool, const std::any& assetPath) {
    const auto* text = std::any_cast<std::string>(&assetPath);
    const std::string path = text ? *text : std::string();
    const bool placeable = path.find("ch/") != std::string::npos || path.find("pro/") != std::string::npos;
    if (!PreferenceSettingCom::Values().isClickToCreate || !placeable) return LabAssetsTools::AddLabAssets(path);
    // A new tap replaces the asset that is still waiting for its touch.
    clickCor.Stop();
    clickCor = StartRoutine(ClickToAddAsset(path));
}

Routine NewKuvoLabView::ClickToAddAsset(std::string path) {
    co_await NextFrame();
    clickPoint_ = {0, 0};
    EventManager::Post(UIEvent::IMMEDIATE_COMMAND, std::string("请选择要生成的位置"));
    // A desktop click counts as the touch; a tap on the editor's own buttons does not, since it asks for something
    // else.
    co_await Until([] {
        const Ref<EventSystem> events = EventSystem::Current();
        return !Input::Pointers().empty() && !(events && events->IsPointerOverUi());
    });
    clickPoint_ = Input::Pointers().front().position;

    LabAssetsTools::AddLibraryItemAt(path, clickPoint_);
    clickCor = RoutineHandle();
}

}  // namespace KuvoLab
