#pragma once

#include <string>
#include <vector>

#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "core/world/ring.h"
#include "messages/Resources.pb.h"
#include "platform/assets/resources.h"
#include "scene/actors/archive_actor.h"
#include "scene/archive/archive_base.h"
#include "scene/library/lab_assets_tools.h"
#include "scene/props/archive_prop.h"
#include "ui/coordinator/coordinator_test.h"
#include "ui/menu_rows_test.h"
#include "ui/views/menu_bar/new_kuvo_lab_view.h"
#include "ui/widgets/buttons/common_button.h"
#include "ui/widgets/composites/group_buttons.h"
#include "ui/widgets/rows/button_group.h"
#include "viewport/selection/selected_target.h"

namespace Kuvo3 {

/// The editor on an empty scene, with the bottom rows read back as labels and states, a way to select by entity
/// index, and the feedback line's messages.
///
/// The default scene holds c_0 (1), c_1 (2), dir_0 (3) and Ambient (4); the next object added takes 5.
class BottomMenuTest : public CoordinatorTest {
protected:
    explicit BottomMenuTest(const Device& device = Device{}) : CoordinatorTest(device) {
        EventManager::AddEventListener(UIEvent::IMMEDIATE_COMMAND,
                                       [this](const std::string& text) { messages.push_back(text); });
        // The pages that are still to come say so once, as the editor starts.
        TakeErrors();
    }

    static NewKuvoLabView& Bar() { return *Manager()->_labView; }

    /// Every button of a bottom row, those inside composite widgets too, in order; empty for a missing row.
    static std::vector<Ref<CommonButton>> Buttons(int row) { return RowButtons(Bar().BottomRow(row)); }
    static std::vector<std::string> Labels(int row) {
        std::vector<std::string> labels;
        for (const Ref<CommonButton>& button : Buttons(row)) labels.push_back(button->GetName());
        return labels;
    }
    static std::vector<ButtonState> States(int row) {
        std::vector<ButtonState> states;
        for (const Ref<CommonButton>& button : Buttons(row)) states.push_back(button->CurrentState());
        return states;
    }
    static Ref<CommonButton> Button(int row, std::string_view label) {
        for (const Ref<CommonButton>& button : Buttons(row)) {
            if (button->GetName() == label) return button;
        }
        return nullptr;
    }
    static ButtonState StateOf(int row, std::string_view label) {
        const Ref<CommonButton> button = Button(row, label);
        if (!button) throw Error("Row {} has no button \"{}\"", row, label);
        return button->CurrentState();
    }
    /// The highest bottom row that is there, or -1.
    static int LastRow() {
        for (int row = NewKuvoLabView::kRows - 1; row >= 0; --row) {
            if (Bar().BottomRow(row)) return row;
        }
        return -1;
    }

    /// Adds a library item as the host does, and waits for it.
    template <class Archive, class Request>
    int Add(const std::string& libraryPath) {
        Request request;
        request.set_id(libraryPath.substr(libraryPath.rfind('/') + 1));
        request.set_path((Resources::InstallFolder() / "library" / (libraryPath + ".kvb")).string());
        const size_t before = Ring::Get().Collect<Archive>().size();
        Queue(request);
        RunUntil([before] { return Ring::Get().Collect<Archive>().size() > before; }, libraryPath);
        RunFrames(2);
        return Ring::Get().Collect<Archive>().back()->index;
    }
    int AddFigure() { return Add<ArchiveActor, pb::AddActor>("ch/ch_mannequin"); }
    int AddBox() { return Add<ArchiveProp, pb::AddProp>("pro/pro_box"); }
    /// Adds an item of the content library as a tap in its row does, and waits for it.
    template <class Archive>
    int AddFromLibrary(const std::string& libraryPath) {
        const size_t before = Ring::Get().Collect<Archive>().size();
        LabAssetsTools::AddLabAssets(libraryPath);
        RunUntil([before] { return Ring::Get().Collect<Archive>().size() > before; }, libraryPath);
        RunFrames(2);
        return Ring::Get().Collect<Archive>().back()->index;
    }

    std::string LastMessage() const { return messages.empty() ? std::string() : messages.back(); }

    std::vector<std::string> messages;
};

}  // namespace Kuvo3
