/*
 * Gives the figure pages free functions that keep no state between calls: those that need the
 * scene, the menu bar or the selection look it up afresh. Edits and shelf changes leave as queued
 * messages or posted events, while icons, figures and pictures come back through callbacks. Such a
 * callback may outlive the call that made it, so its data is captured by value or held in a
 * shared_ptr.
 */
#include "ui/pages/actor/actor_page_tools.h"

#include <filesystem>
#include <memory>

#include "common/models/game_model.h"
#include "common/timers/global_time_com.h"
#include "common/tools/time_tools.h"
#include "core/events/model_event.h"
#include "core/world/ring.h"
#include "core/world/world.h"
#include "platform/graphics/gpu.h"
#include "platform/graphics/texture.h"
#include "platform/image/codecs.h"
#include "platform/image/resize.h"
#include "platform/io/files.h"
#include "render/painting/painting_com.h"
#include "scene/archive/archive_base.h"
#include "scene/archive/archive_com.h"
#include "scene/assets/assets_com.h"
#include "scene/library/lab_assets_tools.h"
#include "ui/coordinator/kuvo_lab_manager.h"
#include "ui/pages/page_rows.h"
#include "ui/views/menu_bar/new_kuvo_lab_view.h"
#include "viewport/selection/selected_target.h"

namespace KuvoLab {

std::vector<ButtonParams> SelfMadeButtons(pb::SaveKuvoPose::OperTarget kind, std::string_view key,
                                          const ButtonViews* views) {
    std::vector<ButtonParams> buttons;
    for (const auto& [name, thumbnail] : World::Com<ArchiveCom>()->GetLocalDiyFilesWithImage(kind)) {
        // The file's name serves twice, as the button's label and as the parameter it posts, so a
        // click handler gets the name and not a path.
        ButtonParams button =
            PageRows::Button(name, ButtonType::ExtendToggle, ButtonState::UnSelected, key, name, views);
        button.imageBytes = thumbnail;
        buttons.push_back(std::move(button));
    }
    // Until something has been saved, the shelf says that it is empty.
    if (buttons.empty()) return PageRows::EmptyShelf();
    return buttons;
}

int CurrentBottomRow(int fallback) {
    const Ref<KuvoLabManager> manager = GameModel::GetController<KuvoLabManager>();
    // Both the manager and its view are tested before the row is read, as either may be null.
    return manager && manager->_labView ? manager->_labView->curSelectedIndexBottom : fallback;
}

Ref<ButtonGroup> ShownBottomRow(int row) {
    const Ref<KuvoLabManager> manager = GameModel::GetController<KuvoLabManager>();
    return manager && manager->_labView ? manager->_labView->BottomRow(row) : nullptr;
}

void WithIcons(std::vector<ButtonParams> buttons, const std::vector<std::string>& icons,
               std::function<void(std::vector<ButtonParams>)> ready) {
    struct Pending {
        std::vector<ButtonParams> buttons;
        size_t answered = 0;
        std::function<void(std::vector<ButtonParams>)> ready;
    };
    // The callbacks share this one record, which lives until the last of them is released.
    const auto pending = std::make_shared<Pending>(Pending{std::move(buttons), 0, std::move(ready)});
    // With no icons no callback would ever run, so the buttons are handed on here.
    if (icons.empty()) {
        pending->ready(pending->buttons);
        return;
    }
    for (size_t i = 0; i < icons.size(); ++i) {
        // Capturing the index lets answers arrive in any order and still reach their own button.
        LabAssetsTools::GetIcon(icons[i], [pending, i](const std::string&, const Bytes& png) {
            if (i < pending->buttons.size()) pending->buttons[i].imageBytes.assign(png.begin(), png.end());
            // The count is compared with the buttons, not the icons, so both lists must be equally
            // long: with three of each, the third answer calls `ready`.
            if (++pending->answered == pending->buttons.size()) pending->ready(pending->buttons);
        });
    }
}

std::optional<pb::SaveKuvoPose::OperType> OwnItemEdit(std::string_view label) {
    static constexpr std::pair<std::string_view, pb::SaveKuvoPose::OperType> kEdits[] = {
        {"复制", pb::SaveKuvoPose::Copy},
        {"删除", pb::SaveKuvoPose::Delete},
        {"保存覆盖", pb::SaveKuvoPose::OverWrite}};
    for (const auto& [name, edit] : kEdits) {
        if (name == label) return edit;
    }
    return std::nullopt;
}

void QueueOwnItemEdit(pb::SaveKuvoPose::OperType edit, pb::SaveKuvoPose::OperTarget kind, const std::string& path) {
    pb::SaveKuvoPose request;
    request.set_opertype(edit);
    request.set_opertarget(kind);
    request.set_path(path);
    PageRows::Queue(pb::Command::SaveKuvoPose, request);
}

void OpenLibraryShelf(bool purchased, bool on, std::string folder) {
    EventManager::Post(MODEL_EVENT::SET_LIST_ALL_PACKAGES, purchased);
    // The folder travels as a std::string inside the std::any, so a listener must cast to exactly
    // that type.
    EventManager::Post(UIEvent::MAIN_UI_REFRESH_NEXT_ROW_BOTTOM, on, std::any(std::move(folder)));
}

void LoadFigure(const std::string& id, std::function<void(const std::string& file)> done) {
    // A figure already loaded skips the library, and `done` receives the id itself instead of a
    // file path.
    if (World::Com<AssetsCom>()->GetAsset(id)) {
        LabAssetsTools::CheckActorExtLoad(id, [done, id] { done(id); });
        return;
    }
    const std::string library = LabAssetsTools::GetRelativePathById(id, "ch", true);
    if (library.empty()) {
        done({});
        return;
    }
    LabAssetsTools::AddLabAssets(library, [done](const std::string&, const std::string& file, const std::string& got) {
        // The asset is loaded under the id that came back before its extras are checked, and
        // `done` waits for that check.
        World::Com<AssetsCom>()->LoadAsset(got, file);
        LabAssetsTools::CheckActorExtLoad(got, [done, file] { done(file); });
    });
}

Ref<ArchiveBase> SelectedObject() {
    const Ref<GoEntity> selected = Ring::Get().GetGoEntity<SelectedTarget>();
    return selected ? selected->GetObject().GetComponent<ArchiveBase>() : Ref<ArchiveBase>();
}

void SaveThumbnail(const std::string& itemFile, std::function<void()> then) {
    constexpr int kSide = 256;
    // Lists show every picture at once: a small one per item keeps them quick with hundreds.
    const std::string picture = std::filesystem::path(itemFile).replace_extension(".png").string();
    if (!Gpu::IsEnabled()) {
        if (then) then();
        return;
    }
    // `save` is copied into two callbacks, so the flag is shared: whichever runs first, shot or
    // timer, does the work and the other returns.
    const auto done = std::make_shared<bool>(false);
    const auto save = [picture, then, done](const Shared<Texture2D>& shot) {
        if (*done) return;
        *done = true;
        const Shared<Texture2D> square = shot ? World::Com<PaintingCom>()->ShotcutMask(shot) : nullptr;
        if (square) {
            const Image& pixels = square->Pixels();
            // The picture is never enlarged: 1024 by 1024 shrinks to 256, while 200 by 200 gives a
            // side of 200 and is kept as it is.
            const int side = std::min({kSide, pixels.width, pixels.height});
            const Image small =
                pixels.width > side || pixels.height > side ? platform::Resize(pixels, side, side) : pixels;
            platform::WriteFile(platform::WithFolderCreated(picture), EncodePng(small));
        } else {
            LogWarning("The own item {} has no picture", picture);
        }
        if (then) then();
    };
    World::Com<PaintingCom>()->ShotCutPng(save);
    // A null shot takes the warning branch, so `then` still runs when no shot arrives.
    GlobalTimeCom::RunOnce("SaveThumbnail" + picture, 2000, [save] { save(nullptr); });
}

// Fields run from year to second, so stamps sort by time as plain text; two within one second are
// equal.
std::string TimeStamp() { return TimeTools::FormatLocalTime("%Y_%m_%d_%H_%M_%S"); }

}  // namespace KuvoLab
