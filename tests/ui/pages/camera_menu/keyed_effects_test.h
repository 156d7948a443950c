#pragma once

#include <memory>
#include <span>
#include <string_view>

#include "core/bus/protocal_tools.h"
#include "ui/pages/camera_menu/camera_page_test.h"

namespace Kuvo3 {

/// A keyframe button of an effect page, and the field of its effect that playback must change: a flag, number or
/// choice, or a colour.
struct KeyedChannel {
    const char* key;
    const char* field;
};

/// How a channel is set and read: a colour in its three colour channels, a strength in the colour's alpha.
enum class KeyedKind { Flag, Choice, Number, Colour, Strength };

/// What a page's keys act on: the event of its key buttons, the effect that a key belongs to, an empty message of
/// that effect, and how each channel is set and read.
struct KeyedPage {
    std::string_view keyEvent;
    pb::EditCameraPostEffects::MsgType (*effectOf)(std::string_view key);
    std::unique_ptr<google::protobuf::Message> (*emptyOf)(pb::EditCameraPostEffects::MsgType type);
    KeyedKind (*kindOf)(const KeyedChannel& channel);
};

/// The camera of the camera pages, whose effects are keyed at two frames and played back between them.
class KeyedEffectsTest : public CameraPageTest {
protected:
    KeyedEffectsTest() { ChooseCamera(); }

    /// For each channel: set a value, key it, set another, key it later; a frame between the keys shows the values
    /// between, or, for flags and choices, holds the first, whether the playhead comes from before or after.
    void ExpectEveryKeyPlaysBack(const KeyedPage& page, std::span<const KeyedChannel> channels) {
        for (const KeyedChannel& channel : channels) {
            const KeyedKind kind = page.kindOf(channel);
            const bool steps = kind == KeyedKind::Flag || kind == KeyedKind::Choice;
            const auto [first, second] = kind == KeyedKind::Flag     ? std::pair{1, 0}
                                         : kind == KeyedKind::Choice ? std::pair{2, 0}
                                                                     : std::pair{20, 80};
            Seek(0);
            Set(page, channel, first);
            Key(page, channel.key);
            Seek(24);
            Set(page, channel, second);
            Key(page, channel.key);
            for (const int from : {30, 0}) {
                Seek(from);
                Seek(12);
                if (steps) {
                    EXPECT_EQ(Shown(page, channel), first) << channel.key << " from " << from;
                } else {
                    EXPECT_GT(Shown(page, channel), first) << channel.key << " from " << from;
                    EXPECT_LT(Shown(page, channel), second) << channel.key << " from " << from;
                }
            }
        }
    }

private:
    std::unique_ptr<google::protobuf::Message> Effect(const KeyedPage& page,
                                                      pb::EditCameraPostEffects::MsgType type) const {
        std::unique_ptr<google::protobuf::Message> message = page.emptyOf(type);
        UnpackInto(*camera->GetVolumeData(type), *message);
        return message;
    }
    /// Gives the field a value, as an edit would.
    void Set(const KeyedPage& page, const KeyedChannel& channel, int value) {
        const pb::EditCameraPostEffects::MsgType type = page.effectOf(channel.key);
        std::unique_ptr<google::protobuf::Message> message = Effect(page, type);
        switch (page.kindOf(channel)) {
            case KeyedKind::Colour: {
                pb::Color256& colour = KuvoLab::CameraRows::ColourAt(*message, channel.field);
                colour.set_r(value), colour.set_g(value), colour.set_b(value);
                break;
            }
            case KeyedKind::Strength: KuvoLab::CameraRows::ColourAt(*message, channel.field).set_a(value); break;
            default: KuvoLab::CameraRows::WriteNumber(*message, channel.field, value);
        }
        camera->SetVolumeData(type, ProtocalTools::Pack(*message));
    }
    /// What the camera shows of the field: the red channel for a colour.
    int Shown(const KeyedPage& page, const KeyedChannel& channel) const {
        std::unique_ptr<google::protobuf::Message> message = Effect(page, page.effectOf(channel.key));
        switch (page.kindOf(channel)) {
            case KeyedKind::Colour: return KuvoLab::CameraRows::ColourAt(*message, channel.field).r();
            case KeyedKind::Strength: return KuvoLab::CameraRows::ColourAt(*message, channel.field).a();
            default: return KuvoLab::CameraRows::ReadNumber(*message, channel.field);
        }
    }
    void Key(const KeyedPage& page, const char* label) {
        EventManager::Post(KuvoLab::CameraRows::Clicks(page.keyEvent), true, std::any(std::string(label)));
    }
};

}  // namespace Kuvo3
