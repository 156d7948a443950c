#include "devtools/host/kuvo3_test_com.h"

#include "animation/keys/anim_com.h"
#include "animation/timeline/time_line_com.h"
#include "common/models/anim_model.h"
#include "core/boot/boot.h"
#include "core/bus/native_bridge.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/events/main_event.h"
#include "core/preferences/preference_setting_com.h"
#include "core/scenes/scene_com.h"
#include "core/undo/oper_stack_com.h"
#include "devtools/debug/kuvo3_test_uicb.h"
#include "devtools/debug/test_panel.h"
#include "devtools/debug/test_scene_panel.h"
#include "devtools/host/kuvo_lab_test_com.h"
#include "messages/json.h"
#include "messages/unpack.h"
#include "platform/device/folders.h"
#include "platform/io/preferences.h"
#include "platform/net/http.h"
#include "platform/runtime/clock.h"
#include "scene/archive/archive_com.h"
#include "scene/library/lab_assets_tools.h"
#include "ui/editor_keys.h"
#include "ui/framework/base_view.h"
#include "ui/framework/game_control.h"
#include "ui/panels/artwork/kuvo_lab_archive_com.h"
#include "ui/views/left_bar.h"

namespace KuvoLab {

std::filesystem::path Kuvo3TestCom::BesideData(std::string_view rest) {
    return std::filesystem::path(DataFolder().string() + std::string(rest)).lexically_normal();
}

std::filesystem::path Kuvo3TestCom::OutputFolder() { return BesideData("/../Output"); }

void Kuvo3TestCom::OnCreate() {
    scenePath = BesideData("/../Output/A.kuvo3d");
    ScanTest2dKuvoLayers();
    SceneCom::Get()->finLoadScene.Add(this, &Kuvo3TestCom::OnFinLoadScene);
    // The simulator hears what the engine says to the host, but acts on it only once the frame's commands have run.
    NativeBridge::WatchSent([this](std::string_view bytes) { replies_.emplace_back(bytes); });
    StartRoutine(Initialise());
    StartRoutine(ReadVersion());
    std::filesystem::create_directories(DataFolder() / "Tmp");
    StartRoutine(AutoSaveCycle());
    // A new work chooses its canvas before it resets the scene; one that chooses none gets a page of the screen's
    // shape, not the canvas of the work before.
    EventManager::AddEventListener(MainEvent::SCENE_RESET, this, &Kuvo3TestCom::ForgetBlankPage);
    // Without a stored choice the mini view counts as wanted.
    LeftPanel::miniTogIsOn() = Preferences::GetInt("miniTogIsOn", 1) == 1;
}

void Kuvo3TestCom::OnFinLoadScene(const std::string& name) {
    Log("Scene Name : {}", name);
    if (name != kDefaultScene) return;
    if (const Ref<KuvoLabTestCom> starter = World::Com<KuvoLabTestCom>()) starter->Refresh();
}

void Kuvo3TestCom::OnDestroy() {
    NativeBridge::WatchSent(nullptr);
    TexDumpComplete();
}

Routine Kuvo3TestCom::Initialise() {
    LabAssetsTools::Init();
    co_await EndOfFrame();
    LoadAssets();
}

Routine Kuvo3TestCom::ReadVersion() {
    HttpRequest request = HttpRequest::Get("file://" + (StreamingAssetsFolder() / "version").string());
    request.allowFiles = true;
    request.useCache = false;
    HttpFetch fetch(std::move(request));
    const HttpResponse response = co_await fetch;
    // Whatever came, as the version label shows it.
    labVersion = std::string(response.Text());
    Log("LabVersion : {}", labVersion);
}

Routine Kuvo3TestCom::AutoSaveCycle() {
    for (;;) {
        co_await Seconds(300);
        EventManager::Post(UIEvent::IMMEDIATE_COMMAND, std::string("自动保存..."));
        co_await Seconds(1);
        AutoSaveKuvoScene();
        co_await Seconds(1);
    }
}

void Kuvo3TestCom::Update() {
    while (!replies_.empty()) {
        const std::string reply = std::move(replies_.front());
        replies_.pop_front();
        Guarded([&] { Recv(reply); });
    }
    // The other panels follow the selection by themselves; the channel box waits to be told. It is told once however
    // many reports came, and not again when the view's report has told it.
    if (std::exchange(selectionUnshown_, false)) EventManager::Post(UIEvent::CHANNEL_BOX_UPDATE_SELECT);
    FixAnimationDelay();
    DebugKeys();
    // What had to be said before the editor was up shows once its feedback line is there to show it.
    if (!untold_.empty() && BaseGameControl::isInit()) {
        for (const std::string& tip : std::exchange(untold_, {})) EventManager::Tips(tip);
    }
}

void Kuvo3TestCom::Tell(std::string tip) {
    if (BaseGameControl::isInit()) return EventManager::Tips(tip);
    untold_.push_back(std::move(tip));
}

void Kuvo3TestCom::SetShowDebugPannel(bool show) {
    showDebugPannel_ = show;
    EventManager::Post(UIEvent::EVENT_SHOW_DEBUG_PANNEL, show);
    ShowTestPanels(show);
}

void Kuvo3TestCom::ShowTestPanels(bool show) {
    if (!BaseGameControl::isInit()) return;
    if (show) {
        for (const std::string_view name : {"Kuvo3TestUICB", "TestPanel"}) {
            if (const Ref<BaseView> view = FindOrCreateView(name, false, KVUILayer::UI)) view->OnShow();
        }
        return;
    }
    for (const Ref<Kuvo3TestUICB>& view : SceneObject::FindAll<Kuvo3TestUICB>()) view->OnHide();
    for (const Ref<TestPanel>& view : SceneObject::FindAll<TestPanel>()) view->OnHide();
    // The test scenes go down with their panel.
    for (const Ref<TestScenePanel>& view : SceneObject::FindAll<TestScenePanel>(Inactive::Include)) {
        view->Clear();
        view->OnHide();
    }
}

void Kuvo3TestCom::LoadAssets() { ProtocalTools::QueueProtocal(pb::Command::LoadAsset, pb::LoadAsset()); }

// The player steps the timeline at the animation's own rate, whatever the rate buttons show, so the clock keeps to
// that rate too.
void Kuvo3TestCom::FixAnimationDelay() {
    AnimModel& model = AnimModel::Instance();
    const float frameRate = static_cast<float>(AnimCom::frameRate());
    if (!TimeLineCom::isPlaying()) {
        realTime = static_cast<float>(model.TimeLine_Frame) / frameRate;
        return;
    }
    realTime += static_cast<float>(Clock::DeltaTime());
    if (!PreferenceSettingCom::Values().isFixAnimationDelay) return;
    const int target = RoundToInt(realTime * frameRate);
    if (target - model.TimeLine_Frame < 6 || target > model.animStopFrame) return;
    AnimCom::Seek(static_cast<float>(target));
    EventManager::Post(UIEvent::TIME_LINE_PANEL_UPDATE_FRAME_UI, target);
    Log("自动修正动画到第{}帧", target);
}

void Kuvo3TestCom::ResetPlayTime() {
    realTime = static_cast<float>(AnimModel::Instance().TimeLine_Frame) / static_cast<float>(AnimCom::frameRate());
}

void Kuvo3TestCom::UpateSelectUIShow() {
    EventManager::Post(UIEvent::OVER_VIEW_UPDATE_SELECT);
    EventManager::Post(UIEvent::TIME_LINE_PANEL_REFRESH, true);
    EventManager::Post(UIEvent::CHANNEL_BOX_UPDATE_SELECT);
    EventManager::Post(UIEvent::CONTROL_PANEL_REFESH);
    EventManager::Post(UIEvent::CONTROL_PANEL_UPDATE_SELECT);
    EventManager::Post(UIEvent::MAIN_UI_SHOW_NOTE3D, false, Vec2{}, std::string());
}

void Kuvo3TestCom::Recv(std::string_view data) {
    const auto command = Kuvo3::Parse<pb::Command>(data);
    switch (command.main()) {
        case pb::Command::OpenComplete:
            ++pagesOpened_;
            StartRoutine(CheckHollowMask());
            break;
        case pb::Command::LoadAssetFinished:
            // The artwork store makes artwork "1" and loads its scene. On a later start it re-opens the artwork
            // edited last ("1" when that is gone) with the scene its save panel marks as current, so that saving
            // into the marked scene keeps what is shown; a scene that holds nothing yet gives way to the local scene
            // file, which holds what was shown when the editor last ran.
            if (const Ref<KuvoLabArchiveCom> store = World::Com<KuvoLabArchiveCom>();
                !store || !store->AddArtWork("1")) {
                if (store) {
                    const std::string last = Preferences::GetString(KuvoLabArchiveCom::kLastEditKey);
                    if (last.empty() || !store->ActiveArtWork(last)) store->ActiveArtWork("1");
                }
                const pb::KuvoScene* marked = store ? store->CurrentArchive() : nullptr;
                if (marked && !marked->isempty()) {
                    LoadMarkedScene(*store);
                } else {
                    // The local scene file holds what the artwork edited last showed, on that artwork's canvas.
                    if (store) store->PrepareCanvas();
                    LoadKuvoScene();
                }
            }
            break;
        case pb::Command::LoadKuvoSceneFinished: {
            if (const Ref<ArchiveCom> archives = World::Com<ArchiveCom>();
                archives && std::exchange(fileLoadAsked_, false)) {
                fileWork_ = archives->DocumentsLoaded();
            }
            pageOpener_.Stop();
            pageOpener_ = StartRoutine(OpenTestPage());
            pb::EditCreateSettings settings;
            settings.set_opertype(pb::EditCreateSettings::SetData);
            settings.set_optvalue(PreferenceSettingCom::NewSetType());
            ProtocalTools::QueueProtocal(pb::Command::EditCreateSettings, settings);
            break;
        }
        case pb::Command::SaveKuvoSceneDone:
            Log("SaveKuvoSceneDone!!!!");
            OnSaveKuvoSceneDone(Unpack<pb::SaveKuvoSceneDone>(command.details()));
            break;
        case pb::Command::OnSelectChangeBy3D:
            selectionUnshown_ = false;
            UpateSelectUIShow();
            break;
        // Every change of the selection is reported so, whoever made it: a host, a script, a page or the view.
        case pb::Command::SelectObject:
        case pb::Command::UnSelectObject: selectionUnshown_ = true; break;
        case pb::Command::OnTransformChangeBy3D: EventManager::Post(UIEvent::CHANNEL_BOX_UPDATE_DATA); break;
        case pb::Command::GetProjectInfo: EventManager::Post(UIEvent::UPDATE_STATISTICS_INFO); break;
        case pb::Command::EditConstraintNode:
            Log("EditConstraintNode:{}", ToJson(Unpack<pb::EditConstraintNode>(command.details())));
            break;
        default: break;
    }
}

// A save is known by the file it names, so a save that is never answered, or one answered out of turn, cannot lend its
// answer to another.
void Kuvo3TestCom::OnSaveKuvoSceneDone(const pb::SaveKuvoSceneDone& done) {
    const auto save = std::ranges::find(savesUnanswered_, done.path(), &std::pair<std::string, SaveOutcome>::first);
    if (save == savesUnanswered_.end()) return;
    const SaveOutcome told = std::move(save->second);
    savesUnanswered_.erase(save);
    // Said only of a save that was written: the old notice came a second later, whatever the save had done.
    EventManager::Post(UIEvent::IMMEDIATE_COMMAND, done.errcode() == 0 ? told.written : told.failed);
    // The local scene is a place that the user was told of; an autosave is not, and leaves the work unsaved.
    if (done.errcode() == 0 && done.path() == scenePath.string()) {
        if (const Ref<ArchiveCom> archives = World::Com<ArchiveCom>()) fileWork_ = archives->DocumentsLoaded();
        if (const Ref<OperStackCom> history = World::Com<OperStackCom>()) history->MarkSaved();
    }
}

}  // namespace KuvoLab
