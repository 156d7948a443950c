/*
 * Carries out one AI picture request at a time, from button press to shown picture. A press queues
 * labels, faces and a picture command, then remembers the path of the chosen guide picture. When
 * the engine reports its passes written, that guide goes to the server, and the answer comes back
 * as a texture event that ends the wait. The two stages are told apart by `awaitedPass`, set
 * during the first and empty during the second, while the active state of `loadingText` says
 * whether there is a wait at all. A timer bounds both stages.
 */
#include "ui/panels/ai_panel/ai_panel.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>

#include "common/ai/lab_ai_tools.h"
#include "common/timers/global_time_com.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/events/listening.h"
#include "core/events/model_event.h"
#include "core/events/render_events.h"
#include "core/world/ring.h"
#include "messages/Operation.pb.h"
#include "platform/base/engine_local.h"
#include "platform/canvas/picture.h"
#include "platform/canvas/rect_transform.h"
#include "platform/device/folders.h"
#include "platform/graphics/texture.h"
#include "platform/image/codecs.h"
#include "platform/io/preferences.h"
#include "platform/runtime/clock.h"
#include "scene/actors/archive_actor.h"
#include "scene/archive/archive_base.h"
#include "ui/editor_keys.h"
#include "ui/widgets/rows/button_group.h"
#include "ui/widgets/style/button_defines.h"
#include "ui/widgets/style/style.h"

namespace KuvoLab {

namespace {

constexpr std::string_view kWaitKey = "AIPanel_WaitForPicture";

/// The folder that the passes of a request are written to; the picture service reads them there.
std::filesystem::path PassFolder() { return (DataFolder() / ".." / "Tmp").lexically_normal(); }

/// Every actor and prop, in the ring's order.
std::vector<int> LabelledObjects() {
    // `Request` numbers colours by position in this list, and `CloseLabels` walks it again to
    // delete the labels, so both must use the same filter.
    std::vector<int> indexes;
    Ring::Get().Execute<ArchiveBase>([&](ArchiveBase& archive) {
        if (archive.nodeType == pb::Actor || archive.nodeType == pb::Prop) indexes.push_back(archive.index);
    });
    return indexes;
}

/// The faces drawn for the figures, afresh in every engine.
struct Faces {
    // The generator keeps its state between requests, so a new request carries on the sequence
    // instead of drawing the same faces again.
    std::mt19937 engine{platform::Clock::RandomSeed()};
};

}  // namespace

Ref<AIPanel> AIPanel::Create(Ref<Transform> parent) {
    const Ref<AIPanel> panel = CreateFloatingPanel<AIPanel>(templatePath, std::move(parent));
    // Its rows are made while it is active, so that they come up whole.
    panel->Init();
    // Hiding comes after `Init`, because `RefeshLeft` makes no rows while the object is inactive.
    // If the parent itself is inactive, `OnEnable` makes them later.
    panel->GetObject().SetActive(false);
    return panel;
}

void AIPanel::OnCreate() { Listen(true); }

void AIPanel::OnDestroy() {
    Listen(false);
    if (const Ref<GlobalTimeCom> timers = World::Com<GlobalTimeCom>()) timers->RemoveTimerByKey(std::string(kWaitKey));
}

// One list serves both directions, so that whatever `OnCreate` subscribes `OnDestroy` also
// withdraws. A new event belongs here, not in either caller.
void AIPanel::Listen(bool on) {
    EventManager::Listen(on, EventKey<bool, std::any>{eventKey}, this, &AIPanel::OnBtnClick);
    EventManager::Listen(on, listenKey, this, &AIPanel::RefreshPicture);
    EventManager::Listen(on, AI_EVENT::PASSES_WRITTEN, this, &AIPanel::OnPassesWritten);
    EventManager::Listen(on, UIEvent::IMPORTEN_COMMAND, this, &AIPanel::OnStatus);
    EventManager::Listen(on, MODEL_EVENT::CHANGE_ORIENTATION, this, &AIPanel::FitToScreen);
}

void AIPanel::Init() {
    // The drawn sizes must be read before `FitToScreen`, which overwrites both rects and works out
    // its cut from these two values. Read afterwards, an already reduced height would count as the
    // full one.
    drawnHeight_ = GetComponent<RectTransform>()->SizeDelta().y;
    drawnBox_ = targetImage->GetRect().SizeDelta();
    FitToScreen(false);
    beginSize = targetImage->GetRect().SizeDelta();
    targetImage->GetObject().SetActive(false);
    RefeshLeft();
}

void AIPanel::OnEnable() {
    if (!leftGroup) RefeshLeft();
}

void AIPanel::RefeshLeft() {
    // Rows made out of sight would not come up whole: they are made when the panel first shows.
    if (!GetObject().IsActiveInHierarchy()) return;
    // Each row fills its place: a scrolling row as wide as the panel, its toggles exclusive.
    const auto row = [](const Ref<RectTransform>& place, int index) {
        // The group starts without buttons. `RefeshLeft` fills it afterwards, so a later call can
        // renew the buttons without making the row again.
        const Ref<ButtonGroup> group =
            ButtonGroup::Create(&place->GetTransform(), std::span<const ButtonParams>(), index);
        RectTransform& rect = group->GetRect();
        rect.SetAnchors({0, 0.5f});
        rect.SetPivot({0, 0.5f});
        rect.SetAnchoredPosition({0, 0});
        group->EnableScroll(place->Size());
        return group;
    };
    if (!leftGroup) leftGroup = row(leftGroupArea, 0);
    if (!leftGroup1) leftGroup1 = row(leftGroup1Area, 1);
    // The vector needs a name here because the spans below only point into it. The split relies on
    // the order in `PassRecords`: four records for the first row, the remaining five for the
    // second.
    const std::vector<ButtonParams> records = PassRecords();
    leftGroup->RefeshButtons(std::span(records).first(4));
    leftGroup1->RefeshButtons(std::span(records).subspan(4));
}

std::vector<ButtonParams> AIPanel::PassRecords() const {
    const auto record = [](std::string label, ButtonType type, ButtonState state, const ButtonViews* views) {
        ButtonParams button;
        button.name = label;
        button.type = type;
        button.beginState = state;
        button.buttonViews = views;
        // The label doubles as the event's payload, and `OnBtnClick` compares against the same
        // literals. Renaming a button therefore means changing both places. The payload must stay
        // a `std::string`, or the cast there yields null.
        button.eventParms = std::move(label);
        button.newEvent = std::string(eventKey);
        return button;
    };
    // The initial states mirror the fields' defaults: "动作" is selected as `shotType` starts at
    // `AINormal`, and no style is selected as `aiStyleType` starts at `None`.
    const ButtonViews* toggle = &ButtonDefines::mainUIToggleColor;
    return {
        record("色块", ButtonType::GroupToggle, ButtonState::UnSelected, toggle),
        record("深度", ButtonType::GroupToggle, ButtonState::UnSelected, toggle),
        record("动作", ButtonType::GroupToggle, ButtonState::Selected, toggle),
        record("AI生图", ButtonType::SingleButton, ButtonState::Enable, nullptr),
        // The second row, in order: close, then the styles.
        record("关闭", ButtonType::SingleButton, ButtonState::Enable, nullptr),
        record("风格4", ButtonType::GroupToggle, ButtonState::Disable, nullptr),
        record("风格3", ButtonType::GroupToggle, ButtonState::Disable, nullptr),
        record("大佬", ButtonType::GroupToggle, ButtonState::UnSelected, toggle),
        record("弱鸡", ButtonType::GroupToggle, ButtonState::UnSelected, toggle),
    };
}

// The waiting line is itself the state, with no separate flag, so hiding it by any route also ends
// the wait as far as `OnStatus` and the timer are concerned.
bool AIPanel::IsWaiting() const { return loadingText && loadingText->IsActive(); }

void AIPanel::OnBtnClick(bool isOn, const std::any& message) {
    const std::string* text = std::any_cast<std::string>(&message);
    Log("AI_PANEL_EVENT:{}:{}", text ? *text : std::string(), isOn ? "True" : "False");
    if (!text) return;
    const std::string& label = *text;
    // The two single buttons are handled before the `isOn` test, so they act whatever its value.
    // For the toggles, the switch-off of the previous choice is ignored and the switch-on of the
    // new one sets the field.
    if (label == "AI生图") return Request();
    if (label == "关闭") {
        CloseLabels();
        return Hide();
    }
    if (!isOn) return;
    if (label == "弱鸡") aiStyleType = AIStyleType::Weak;
    if (label == "大佬") aiStyleType = AIStyleType::Strong;
    if (label == "动作") shotType = pb::CapturePainting::AINormal;
    if (label == "深度") shotType = pb::CapturePainting::AIDepth;
    if (label == "色块") shotType = pb::CapturePainting::AILabel;
}

void AIPanel::Request() {
    // Colours count up from 0 in ring order, independent of object indexes: objects 4, 9 and 12
    // get colours 0, 1 and 2. Labels and faces are queued ahead of `CreateAIPic`, so that they
    // come before it in the queue.
    int colour = 0;
    for (const int index : LabelledObjects()) {
        pb::AILabelOperation label;
        label.set_type(pb::AILabelOperation::Set);
        label.set_objindex(index);
        label.set_colorindex(colour++);
        ProtocalTools::QueueProtocal(pb::Command::AILabelOperation, label);
    }
    // Both bounds are inclusive, hence the minus one: with `kFaces` at 15 the draw gives 0 to 14.
    // Two actors may get the same face.
    std::uniform_int_distribution<int> face(0, kFaces - 1);
    Ring::Get().Execute<ArchiveActor>([&](ArchiveActor& actor) {
        pb::AIFaceOperation operation;
        operation.set_type(pb::AIFaceOperation::Set);
        operation.set_objindex(actor.index);
        operation.set_faceindex(face(platform::EngineLocal<Faces>().engine));
        ProtocalTools::QueueProtocal(pb::Command::AIFaceOperation, operation);
    });

    const std::filesystem::path folder = PassFolder();
    std::filesystem::create_directories(folder);
    const auto pass = [&folder](const char* name) { return (folder / name).string(); };
    pb::CreateAIPic request;
    request.set_ismask(true);
    request.set_posepath(pass("Pose_AI"));
    request.set_normalpath(pass("Normal_AI"));
    request.set_proppath(pass("Prop_AI"));
    request.set_depthpath(pass("Depth_AI"));
    request.set_regionpath(pass("Region_AI"));
    request.set_actormaskpath(pass("ActorMask_AI"));
    request.set_bgpath(pass("BG_AI"));
    ProtocalTools::QueueProtocal(pb::Command::CreateAIPic, request);
    // The style is not a field set on the request; it is left in the preferences under
    // `kStyleKey`, as 0, 1 or 2.
    Preferences::SetInt(kStyleKey, static_cast<int>(aiStyleType));

    targetImage->GetObject().SetActive(false);
    // The last picture may have shrunk this rect, and `RefreshPicture` fits the next one into the
    // size it finds, so the full box is restored first.
    targetImage->GetRect().SetSizeDelta(beginSize);
    if (LabAITools::ServerAddress().empty()) {
        // With no path remembered, `OnPassesWritten` ignores the report for these guide pictures,
        // and no wait starts.
        awaitedPass.clear();
        loadingText->SetActive(false);
        EventManager::Tips(std::string(kNoServerTip));
        return;
    }
    // The chosen pass is the control picture that the server draws from.
    awaitedPass = shotType == pb::CapturePainting::AIDepth   ? request.depthpath()
                  : shotType == pb::CapturePainting::AILabel ? request.regionpath()
                                                             : request.posepath();
    loadingText->SetActive(true);
    Wait(kWaitSeconds);
}

void AIPanel::OnPassesWritten(bool written, const std::string& refusal) {
    if (awaitedPass.empty()) return;
    // Taking the path out also moves the wait to its server stage: from here `OnStatus` accepts
    // failure texts, and a second report of written passes is ignored.
    const std::string path = std::exchange(awaitedPass, {});
    if (!written) {
        Log("The AI picture was refused: {}", refusal);
        return EndWait("当前场景无法生成AI图");
    }
    const AIProcessType type = shotType == pb::CapturePainting::AIDepth   ? AIProcessType::Depth
                               : shotType == pb::CapturePainting::AILabel ? AIProcessType::Tag
                                                                          : AIProcessType::Pose;
    // Loading the file or sending it may throw. Either failure ends the wait here with a tip, so
    // the waiting line does not stay up until the timer runs out.
    try {
        const auto picture = MakeShared<Texture2D>(LoadTexturePicture(path));
        // The server is asked for a picture of the guide's proportions, within the area it draws well.
        const auto [w, h] = LabAITools::GetWH(static_cast<float>(picture->Width()),
                                              static_cast<float>(picture->Height()), LabAITools::limit);
        LabAITools::CreatePicByAI(picture, type, static_cast<int>(w), static_cast<int>(h));
    } catch (const std::exception& failure) {
        LogError("The AI picture could not be asked for: {}", failure.what());
        return EndWait("AI生图失败");
    }
    Wait(kServerWaitSeconds);
}

void AIPanel::OnStatus(const std::string& text) {
    // The server client reports its failures on the status line; the wait ends with them.
    if (IsWaiting() && awaitedPass.empty() && (text == "AI图片生成失败" || text == "下载失败")) EndWait({});
}

void AIPanel::Wait(double seconds) {
    // Nothing is bound to answer: the wait ends, and the user hears of it.
    const Ref<AIPanel> self(this);
    // The timer takes milliseconds, so 8 seconds become 8000. The callback checks `IsWaiting`
    // because the wait may be over by the time it runs.
    GlobalTimeCom::RunOnce(std::string(kWaitKey), static_cast<int64_t>(seconds * 1000), [self] {
        if (self && self->IsWaiting()) self->EndWait(kNoAnswerTip);
    });
}

// Shared ending for success, failure and timeout. An empty tip ends the wait silently, as when the
// picture has arrived or the status line has already named the failure.
void AIPanel::EndWait(std::string_view tip) {
    awaitedPass.clear();
    if (const Ref<GlobalTimeCom> timers = World::Com<GlobalTimeCom>()) timers->RemoveTimerByKey(std::string(kWaitKey));
    loadingText->SetActive(false);
    if (!tip.empty()) EventManager::Tips(std::string(tip));
}

void AIPanel::CloseLabels() {
    for (const int index : LabelledObjects()) {
        pb::AILabelOperation label;
        label.set_type(pb::AILabelOperation::Delete);
        label.set_objindex(index);
        label.set_colorindex(index);
        ProtocalTools::QueueProtocal(pb::Command::AILabelOperation, label);
    }
}

// A null texture clears the image but leaves a running wait alone. A real one is fitted, ends the
// wait and makes the image visible.
void AIPanel::RefreshPicture(const Shared<Texture>& texture) {
    targetImage->texture = nullptr;
    if (!texture) return;
    Log("AI_PANEL_REFRESH_PICTURE:{}:{}{}", texture->name, texture->Height(), texture->Width());
    const Vec2 box = targetImage->GetRect().SizeDelta();
    targetImage->texture = texture;
    targetImage->GetRect().SetSizeDelta(
        FitInto({static_cast<float>(texture->Width()), static_cast<float>(texture->Height())}, box));
    EndWait({});
    targetImage->GetObject().SetActive(true);
}

void AIPanel::Show() {
    FitToScreen(false);
    FloatingPanel::Show();
}

void AIPanel::FitToScreen(bool) {
    RectTransform& rect = *GetComponent<RectTransform>();
    const Ref<RectTransform> parent = rect.Parent();
    const Ref<RectTransform> box = targetImage ? targetImage->GetRect().Parent() : nullptr;
    if (!parent || !box || drawnHeight_ <= 0) return;
    // The box gives up height, down to a strip that still shows a picture; the title and the rows keep theirs. The
    // panel also keeps clear of the tip line, which stands on the bottom rows, so that a tip never covers its rows.
    constexpr float kLowestBox = 160, kTipLine = 48;
    // The tip line's height is taken off twice because the panel is centred in the template, so
    // space kept at the bottom must be matched at the top.
    const float room = Style::RoomBetweenRows(parent->LocalRect().Size()) - 2 * kTipLine;
    // The shortage is taken from the picture box alone. With the template's 600 high box, a
    // shortage of 100 leaves 500; a shortage of 500 is capped at 440 and leaves 160, so the panel
    // then stays 60 higher than the room.
    const float cut = std::clamp(drawnHeight_ - room, 0.0f, drawnBox_.y - kLowestBox);
    const Vec2 fitted{drawnBox_.x, drawnBox_.y - cut};
    if (fitted == beginSize && rect.SizeDelta().y == drawnHeight_ - cut) return;
    rect.SetSizeDelta({rect.SizeDelta().x, drawnHeight_ - cut});
    box->SetSizeDelta(fitted);
    beginSize = fitted;
    // A shown picture is fitted from its own pixel size, not from its present rect, so it can grow
    // back when the window becomes taller.
    const Shared<Texture>& shown = targetImage->texture;
    targetImage->GetRect().SetSizeDelta(
        shown ? FitInto({static_cast<float>(shown->Width()), static_cast<float>(shown->Height())}, fitted) : fitted);
}

Vec2 AIPanel::FitInto(Vec2 picture, Vec2 box) {
    // An empty picture gets size zero, which also keeps the divisions below from dividing by zero.
    // Otherwise 1000 × 500 in a 500 × 500 box has ratios 0.5 and 1, takes 0.5 and becomes 500 ×
    // 250.
    if (picture.x <= 0 || picture.y <= 0) return {0, 0};
    // By the smaller ratio, so that neither side leaves the box.
    const float scale = std::min({1.0f, box.x / picture.x, box.y / picture.y});
    return picture * scale;
}

Vec2 AIPanel::GetWH(float w, float h, float L) {
    // Solves r·s·s = L for the height s. For 2000 × 1000 and L = 500000, r is 2, s is √250000 =
    // 500, and the result is 1000 × 500.
    if (w * h / L <= 1) return {w, h};
    const float r = w / h;
    const float s = std::sqrt(L / r);
    return {r * s, s};
}

}  // namespace KuvoLab
