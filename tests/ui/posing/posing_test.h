#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/events/event_manager.h"
#include "core/world/ring.h"
#include "messages/Operation.pb.h"
#include "platform/assets/resources.h"
#include "scene/actors/archive_actor.h"
#include "ui/coordinator/coordinator_test.h"
#include "ui/coordinator/kuvo_lab_manager.h"
#include "ui/editor_keys.h"
#include "ui/posing/control_panel_main_view.h"

namespace Kuvo3 {

/// The editor with a starter figure in the scene, selected, and its control panel open from the top row.
class PosingTest : public CoordinatorTest {
protected:
    explicit PosingTest(const Device& device = Device{}) : CoordinatorTest(device) {}

    /// Adds the starter figure `id` and selects it as a tap in the view does; returns its index.
    int AddFigure(const std::string& id = "ch_vriod_002") {
        const size_t before = Figures().size();
        pb::AddActor figure;
        figure.set_id(id);
        figure.set_path((Resources::InstallFolder() / "library/ch" / (id + ".kvb")).string());
        Queue(figure);
        RunUntil([&] { return Figures().size() > before; }, "the figure");
        const int index = Figures().back()->index;
        Select(index);
        return index;
    }

    void Select(int index) {
        pb::SelectObject select;
        select.set_object(index);
        Queue(select);
        RunFrames(2);
        // As the outliner and a pick in the view tell the panels.
        EventManager::Post(UIEvent::CONTROL_PANEL_REFESH);
        EventManager::Post(UIEvent::CONTROL_PANEL_UPDATE_SELECT);
        RunFrames(2);
    }

    static std::vector<Ref<ArchiveActor>> Figures() {
        std::vector<Ref<ArchiveActor>> found;
        Ring::Get().Execute<ArchiveActor>([&](ArchiveActor& actor) { found.push_back(Ref(&actor)); });
        return found;
    }

    /// Opens the panel from the top row and lets its first refresh settle.
    Ref<KuvoLab::ControlPanelMainView> OpenPanel() {
        Tap("控制面板");
        RunSeconds(0.2);
        return Manager()->controlPanel;
    }

    /// Taps, then lets the panel's 50 ms timers run.
    void TapAndSettle(std::string_view label, int nth = 0) {
        Tap(label, nth);
        RunSeconds(0.12);
    }

    /// With KUVO3_SCREENSHOTS set to a folder, writes the screen there under that name. Without it the screen is
    /// drawn all the same, so that every view that a run would photograph is drawn in each run.
    void Shoot(std::string_view name) {
        const char* folder = std::getenv("KUVO3_SCREENSHOTS");
        if (!folder) {
            ReadScreen();
            return;
        }
        RunFrames(2);
        SaveScreenshot(std::filesystem::path(folder) / fmt::format("{}.png", name));
    }

    /// The IK/FK operations that were queued, as "Type name index on", oldest first.
    std::vector<std::string> IKFKOperations() const {
        std::vector<std::string> found;
        for (const pb::Command& command : queued) {
            if (command.main() != pb::Command::IKFKOperation) continue;
            const auto op = Unpack<pb::IKFKOperation>(command.details());
            found.push_back(fmt::format("{} {} {} {}", pb::IKFKOperation::OperType_Name(op.opertype()), op.ikfkname(),
                                        op.index(), op.optbool()));
        }
        return found;
    }
};

}  // namespace Kuvo3
