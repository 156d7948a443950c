#pragma once

#include <string>
#include <vector>

#include "animation/keys/anim_com.h"
#include "common/models/anim_model.h"
#include "scene/cameras/archive_camera.h"
#include "ui/pages/bottom_menu/bottom_menu_info.h"
#include "ui/pages/bottom_menu/bottom_page_test.h"
#include "ui/pages/camera_menu/camera_pages.h"
#include "ui/widgets/style/button_defines.h"
#include "viewport/cameras/camera_com.h"

namespace Kuvo3 {

/// The scene's cameras c_0 and c_1 and a new c_2, through which the view looks; the camera category is open with
/// nothing selected, and c_2 chosen in its list, so that its category row shows in row 2.
class CameraPageTest : public BottomPageTest {
protected:
    explicit CameraPageTest(const Device& device = Device{}) : BottomPageTest(device) {
        Queue(pb::CreateCamera{});
        RunUntil([] { return Ring::Get().Collect<ArchiveCamera>().size() == 3; }, "the new camera");
        camera = CameraCom::FindCamera(2);
        if (!camera) throw Error("The new camera is not camera 2");
        e2 = camera->index;
        Send(Msg<pb::SetCamera>(R"({"id": "c_2"})"));
        Send(Msg<pb::UnSelectObject>(R"({"object": -1})"));
        RunFrames(2);
        queued.clear();
        posted.clear();
    }

    /// Chooses c_2 as an illustrator does: the camera category, then its toggle.
    void ChooseCamera() {
        Tap("摄像机");
        Tap("摄像机2");
        RunSeconds(0.1);
    }

    /// Moves the playhead to the frame, as scrubbing does, and tells the pages.
    void Seek(int frame) {
        AnimCom::Seek(static_cast<float>(frame));
        EventManager::Post(UIEvent::TIME_LINE_CHANGE_UPDATE_KEY_EVT);
        RunFrames(1);
    }

    /// The looks of the button with that refresh id in a bottom row.
    static const KuvoLab::ButtonViews* LooksOf(int row, std::string_view refreshID) {
        for (const Ref<KuvoLab::CommonButton>& button : Buttons(row)) {
            if (button->refreshID == refreshID) return button->button->buttonViews;
        }
        throw Error("Row {} has no button with the id {}", row, refreshID);
    }

    /// Taps a row's button with that label.
    void TapIn(int row, std::string_view label, int nth = 1) {
        int seen = 0;
        for (const Ref<KuvoLab::CommonButton>& button : Buttons(row)) {
            if (button->GetName() != label || ++seen != nth) continue;
            KuvoLab::UiProbe::FeedTap(button->GetComponent<RectTransform>()->WorldRect().Center());
            RunFrames(3);
            return;
        }
        throw Error("Row {} has no button {} number {}", row, label, nth);
    }

    /// Taps the button with that refresh id in a row.
    void TapId(int row, std::string_view refreshID) {
        for (const Ref<KuvoLab::CommonButton>& button : Buttons(row)) {
            if (button->refreshID != refreshID) continue;
            KuvoLab::UiProbe::FeedTap(button->GetComponent<RectTransform>()->WorldRect().Center());
            RunFrames(3);
            return;
        }
        throw Error("Row {} has no button with the id {}", row, refreshID);
    }

    /// The text that the `nth` value button of a row shows (from 1).
    static std::string ValueText(int row, int nth) {
        int seen = 0;
        for (const Ref<KuvoLab::CommonButton>& button : Buttons(row)) {
            if (button->Type() == ButtonType::ValueButton && ++seen == nth) {
                return button->GetComponentInChildren<TextInput>(Inactive::Include)->GetText();
            }
        }
        throw Error("Row {} has no value button number {}", row, nth);
    }

    /// Taps the `nth` value button of a row (from 1), types the text and ends the edit with Return.
    void FillIn(int row, int nth, std::string_view text) {
        int seen = 0;
        for (const Ref<KuvoLab::CommonButton>& button : Buttons(row)) {
            if (button->Type() != ButtonType::ValueButton || ++seen != nth) continue;
            KuvoLab::UiProbe::FeedTap(button->GetComponent<RectTransform>()->WorldRect().Center());
            RunFrames(3);
            break;
        }
        if (seen != nth) throw Error("Row {} has no value button number {}", row, nth);
        Type(text);
        Input::FeedKey(Key::Return, true);
        Input::FeedKey(Key::Return, false);
        RunFrames(2);
    }

    /// The queued camera effects of that kind, oldest first.
    std::vector<pb::EditCameraPostEffects> Effects(int mType) const {
        std::vector<pb::EditCameraPostEffects> found;
        for (const pb::Command& command : queued) {
            if (command.main() != pb::Command::EditCameraPostEffects) continue;
            const auto edit = Unpack<pb::EditCameraPostEffects>(command.details());
            if (edit.mtype() == mType) found.push_back(edit);
        }
        return found;
    }
    /// The queued camera node edits, oldest first.
    std::vector<pb::EditCameraNode> NodeEdits() const {
        std::vector<pb::EditCameraNode> found;
        for (const pb::Command& command : queued) {
            if (command.main() == pb::Command::EditCameraNode) {
                found.push_back(Unpack<pb::EditCameraNode>(command.details()));
            }
        }
        return found;
    }

    /// The key of a camera curve at a frame, or none.
    std::optional<pb::KuvoKeyframe> KeyAt(const std::string& curve, int frame) const {
        const Ref<AnimCom> animation = AnimCom::CheckAnimation(camera->GetTransform());
        AnimationNode* node = animation->GetNode(0, camera->GetTransform());
        AnimationCurveData* data = node ? node->GetCurveData(curve) : nullptr;
        if (!data) return std::nullopt;
        const auto found = data->keyMap.find(frame);
        if (found == data->keyMap.end()) return std::nullopt;
        return found->second;
    }

    Ref<ArchiveCamera> camera;
    int e2 = 0;
};

}  // namespace Kuvo3
