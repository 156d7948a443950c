#pragma once

#include <gmock/gmock.h>

#include "core/events/event_manager.h"
#include "core/world/ring.h"
#include "devtools/host/ui_probe.h"
#include "messages/Operation.pb.h"
#include "platform/assets/resources.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/text_input.h"
#include "platform/input/input.h"
#include "scene/archive/archive_base.h"
#include "scene/props/archive_prop.h"
#include "ui/coordinator/coordinator_test.h"
#include "ui/editor_keys.h"
#include "ui/panels/channel_box/channel_box_animation_layer_area.h"
#include "ui/panels/channel_box/channel_box_display_layer_area.h"
#include "ui/panels/channel_box/channel_box_limit_area.h"
#include "ui/panels/channel_box/channel_box_main_area.h"
#include "ui/panels/channel_box/channel_box_view.h"

namespace Kuvo3 {

/// The editor on a phone with props in the scene and the channel box open, driven by taps, drags and typing.
class ChannelBoxTest : public CoordinatorTest {
protected:
    explicit ChannelBoxTest(const Device& device = Device{}) : CoordinatorTest(device) {
        EventManager::AddEventListener(UIEvent::IMMEDIATE_COMMAND,
                                       [this](const std::string& text) { tips.push_back(text); });
        TakeErrors();
    }

    /// Adds a box prop and returns its object.
    Ref<ArchiveProp> AddProp() {
        const size_t before = Ring::Get().Collect<ArchiveProp>().size();
        pb::AddProp prop;
        prop.set_id("pro_box");
        prop.set_path((Resources::InstallFolder() / "library/pro/pro_box.kvb").string());
        Queue(prop);
        RunUntil([before] { return Ring::Get().Collect<ArchiveProp>().size() > before; }, "the prop");
        RunFrames(2);
        return Ring::Get().Collect<ArchiveProp>().back();
    }

    /// Selects objects as the viewport does, several in multi mode, and tells the channel box as the host would.
    void Select(std::initializer_list<int> indexes) {
        Queue(Msg<pb::UnSelectObject>(R"({"object": -1})"));
        Queue(Msg<pb::SetSelectionMode>(indexes.size() > 1 ? R"({"mode": "Multi"})" : R"({"mode": "Single"})"));
        RunFrames(2);
        for (const int index : indexes) {
            pb::SelectObject select;
            select.set_object(index);
            Queue(select);
            RunFrames(2);
        }
        EventManager::Post(UIEvent::CHANNEL_BOX_UPDATE_SELECT);
        RunFrames(2);
    }

    /// Opens the channel box with the left bar's toggle.
    void Open() {
        Tap("chanelTog");
        RunFrames(2);
        ASSERT_TRUE(Box() && Box()->IsShowing());
    }

    static Ref<KuvoLab::ChannelBoxView> Box() { return Manager()->channelBox; }
    static KuvoLab::ChannelBoxMainArea& Main() { return *Box()->mainArea; }
    static Ref<KuvoLab::ChannelBoxButtonCombine> Row(const std::string& name) { return Main().Row(name); }

    /// The middle of a component's rectangle on the screen.
    static Vec2 CentreOf(const Component& component) {
        if (const Ref<Canvas> canvas = Canvas::Of(component)) canvas->Refresh();
        return component.GetComponent<RectTransform>()->WorldRect().Center();
    }

    /// Taps the one visible button with that label inside the channel box.
    void TapInBox(std::string_view label) {
        std::vector<Ref<SceneObject>> found;
        for (const Ref<SceneObject>& object : KuvoLab::UiProbe::Find(label)) {
            if (object->GetTransform().IsChildOf(Box()->GetTransform())) found.push_back(object);
        }
        ASSERT_EQ(found.size(), 1u) << label;
        TapAt(CentreOf(*found.front()->GetComponent<RectTransform>()));
    }

    void TapAt(Vec2 point) {
        KuvoLab::UiProbe::FeedTap(point);
        RunFrames(2);
    }

    /// Taps a chosen number cell, which opens its input, types and ends the edit with Return.
    void TypeInto(const Component& cell, std::string_view text) {
        TapAt(CentreOf(cell));
        Input::FeedText(std::string(text));
        RunFrames();
        Input::FeedKey(Key::Return, true);
        Input::FeedKey(Key::Return, false);
        RunFrames(2);
    }

    /// The same, a character a frame as a keyboard types, so that every partial number reaches the cell.
    void TypeKeyByKeyInto(const Component& cell, std::string_view text) {
        TapAt(CentreOf(cell));
        for (const char character : text) {
            Input::FeedText(std::string(1, character));
            RunFrames();
        }
        Input::FeedKey(Key::Return, true);
        Input::FeedKey(Key::Return, false);
        RunFrames(2);
    }

    /// The queued channel edits, from the `from`-th on.
    std::vector<pb::EditChannelBoxNode> ChannelEdits(size_t from = 0) const {
        std::vector<pb::EditChannelBoxNode> edits;
        for (size_t i = from; i < queued.size(); ++i) {
            if (queued[i].main() == pb::Command::EditChannelBoxNode) {
                edits.push_back(Unpack<pb::EditChannelBoxNode>(queued[i].details()));
            }
        }
        return edits;
    }

    template <class Message>
    std::vector<Message> QueuedOf(size_t from = 0) const {
        std::vector<Message> found;
        const pb::Command::Method method = MethodOf(*Message::descriptor());
        for (size_t i = from; i < queued.size(); ++i) {
            if (queued[i].main() == method) found.push_back(Unpack<Message>(queued[i].details()));
        }
        return found;
    }

    static std::string Shown(const KuvoLab::ChannelBoxDragCell& cell) { return cell.inputField->GetText(); }

    std::vector<std::string> tips;
};

}  // namespace Kuvo3
