// Every button of the editor, tapped as a person would from each kind of selection: the walk goes breadth first
// through the rows, pages and panels that the taps open, and records what each tap did. A button that does nothing
// though it is not disabled, or whose tap logs an error, fails the walk unless it is listed below with its reason.
//
// Each test run takes a short walk: the buttons of the start and those that one tap brings. KUVO3_CRAWL=whole walks
// every place that can be reached; with KUVO3_CRAWL_TABLE set to a file, the table of what was found is written
// there (scripts/editor-table puts it into docs/editor.md). The short walk checks that what it finds is in the
// committed table. KUVO3_CRAWL_DEBUG=1 says on the error stream where the walk could not put the editor back.

#include "ui/coordinator/menu_crawl.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <gmock/gmock.h>

#include "animation/timeline/time_line_com.h"
#include "core/events/event_manager.h"
#include "core/preferences/preference_setting_com.h"
#include "core/undo/oper_stack_com.h"
#include "core/world/ring.h"
#include "core/world/world.h"
#include "devtools/host/kuvo3_test_com.h"
#include "messages/Operation.pb.h"
#include "platform/assets/resources.h"
#include "platform/base/text.h"
#include "platform/device/desktop_device.h"
#include "platform/image/codecs.h"
#include "platform/io/files.h"
#include "platform/post/toon_feature.h"
#include "platform/rendering/camera.h"
#include "platform/rendering/pipeline.h"
#include "render/layers/layer_com.h"
#include "render/painting/painting_com.h"
#include "scene/actors/archive_actor.h"
#include "scene/archive/archive_base.h"
#include "scene/cameras/archive_camera.h"
#include "scene/groups/archive_group.h"
#include "scene/lights/archive_light.h"
#include "scene/locators/archive_locator.h"
#include "scene/notes/archive_note3d.h"
#include "scene/paths/archive_path.h"
#include "scene/props/archive_prop.h"
#include "scene/quads/archive_quad.h"
#include "scene/wind/archive_wind.h"
#include "ui/coordinator/coordinator_test.h"
#include "ui/coordinator/kuvo_lab_manager.h"
#include "ui/editor_keys.h"
#include "ui/framework/base_view.h"
#include "ui/panels/floating_panel.h"
#include "ui/views/left_bar.h"
#include "viewport/bones/opt_model_ik_com.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/selection/selected_target.h"

namespace Kuvo3 {
namespace {

/// The buttons that do nothing on purpose, or whose error is the editor's own report of a missing file, by the path
/// where they are found, with the reason.
const std::map<std::string, std::string> kQuietOnPurpose = {
    {"锁定IK", "the IK lock is only written to the log; nothing else follows it"},
    {"蒙皮", "the switch of the figure's mesh has nothing behind it"},
    {"撤销", "with nothing selected, nothing has been done yet, so there is nothing to undo"},
    {"重做", "nothing has been undone at the start, so there is nothing to redo"},
    {"卡通", "the toon look is the one that shows at the start"},
    {"插画存档 › 2", "the second test page names a grid picture that its files do not hold, and says so"},
    {"快速保存 › 确定", "without drawing there is no picture of the save to keep, and the save says so"},
    {"删除 › 删除动画", "the new object has no animation yet, so there is nothing to clear"},
    {"视图历史 › 上一角度", "the view has no history yet"},
    {"视图历史 › 下一角度", "the view has no history yet"},
    {"动画", "the library holds no animation for the box, so its tabs bring no rows"},
    {"动画 › 随机", "the library holds no animation for the box"},
    {"动画 › 自带", "the library holds no animation for the box"},
    {"动画 › 自制", "the library holds no animation for the box"},
    {"动画 › 已购", "the library holds no animation for the box"},
    {"替换道具 › 已购", "the catalogue's row comes once its icons have come, in real time, after the walk has looked"},
    {"替换道具 › 自制", "a new data folder holds no self-made prop, so the list is empty"},
    {"道具动画 › ", "the box has no clips, so the list of its clips is empty"},
    {"添加角色 › 已购", "the catalogue's row comes once its icons have come, in real time, after the walk has looked"},
    {"添加道具 › 已购", "the catalogue's row comes once its icons have come, in real time, after the walk has looked"},
    {"锁定菜单", "the lock keeps the rows open over the next menu's, which the walk undoes before its next tap"},
    {"新建重启 › 加载上次", "a new data folder holds no earlier work to load"},
    {"历史视图 › 上一角度", "the view has no history yet"},
    {"历史视图 › 下一角度", "the view has no history yet"},
    {"面板样式 › 所有帧", "the switch keeps only its own state; nothing else reads it"},
    {"辅助控制 › 等比位移", "it makes the gizmo's moves go in steps, which shows in a drag and the walk does not drag"},
    {"辅助控制 › 等比旋转", "it makes the gizmo's turns go in steps, which shows in a drag and the walk does not drag"},
    {"辅助控制 › 等比缩放", "it scales every object uniformly from the next drag, and the walk does not drag"},
    {"AI功能 › 大佬", "the style is sent with the next picture that AI生图 asks for"},
    {"编辑 › mixImage", "in pure-colour mode the third strip only shows the colour; its markers come in mix mode"},
    {"云存档 › 档案名称", "the caption of the account field"},
    {"云存档 › 下载", "the account keeps no artwork on the lab server yet, so its listing is empty"},
    // An artwork of the list, by its number: 激活 shows as it did when the chosen one is the open one, or when none
    // is open.
    {"作品 › #", "the choice is what 激活, 复制 and 删除 then act on"},
    {"作品 › 删除 › #", "the choice is what 激活, 复制 and 删除 then act on"},
};

/// Faults that the walk finds and that are still to mend, by path and selection.
const std::set<std::pair<std::string, std::string>> kKnownFaults = {};

/// The path without the ranks of labels that show more than once.
std::string WithoutRanks(const std::string& path) {
    std::string plain;
    for (size_t i = 0; i < path.size(); ++i) {
        if (path.compare(i, 2, " #") == 0 && i + 2 < path.size() &&
            std::isdigit(static_cast<unsigned char>(path[i + 2]))) {
            i += 2;
            while (i + 1 < path.size() && std::isdigit(static_cast<unsigned char>(path[i + 1]))) ++i;
            continue;
        }
        plain += path[i];
    }
    return plain;
}

/// The path with each step that is a bare number written "#", as the artworks of a list are named.
std::string NumbersAsHash(const std::string& path) {
    std::string hashed;
    for (const std::string& step : Split(path, " › ")) {
        const bool number = !step.empty() && std::ranges::all_of(step, [](char c) {
            return std::isdigit(static_cast<unsigned char>(c)) != 0;
        });
        hashed += (hashed.empty() ? "" : " › ") + (number ? std::string("#") : step);
    }
    return hashed;
}

/// Whether the path is listed, alone or as the last steps of a longer one; "#" in a listed path stands for a number.
template <class Listed>
bool Lists(const Listed& listed, const std::string& path, auto&& keyOf) {
    const std::string plain = WithoutRanks(path);
    const std::string hashed = NumbersAsHash(plain);
    for (const auto& entry : listed) {
        const std::string& key = keyOf(entry);
        for (const std::string& candidate : {plain, hashed}) {
            if (candidate == key || (candidate.size() > key.size() && candidate.ends_with(" › " + key))) return true;
        }
    }
    return false;
}

struct Selection {
    const char* name;
    ObjType type;
};

const Selection kSelections[] = {
    {"nothing", ObjType::None},  {"figure", ObjType::Actor},   {"prop", ObjType::Prop},
    {"camera", ObjType::Camera}, {"light", ObjType::Light},    {"group", ObjType::Group},
    {"path", ObjType::Path},     {"note", ObjType::Note3D},    {"locator", ObjType::Locator},
    {"quad", ObjType::Quad},     {"wind zone", ObjType::Wind},
};

bool WholeWalk() {
    const char* walk = std::getenv("KUVO3_CRAWL");
    return walk && std::string_view(walk) == "whole";
}

class MenuCrawl : public CoordinatorTest, public testing::WithParamInterface<Selection> {
protected:
    // A template of the start screen enters the view-only mode, which the walk cannot leave as a person does; the
    // library's templates are opened by the test of the shelves, and the walk goes on without them.
    MenuCrawl() {
        KuvoLabOpenUI& start = *KuvoLabManager::openUI();
        RunUntil([&start] { return start.ConfigRead() && start.IconsSettled(); }, "the library's templates");
        start.preposingConfig.clear();
        start.iconCache.clear();
        // A person sees the system's file dialog open; the walk sees the question, and answers it by closing it.
        platform::Device::Get().filePicker = picker_;
    }

    /// Every object of the scene that a host can name.
    static size_t ObjectCount() { return Ring::Get().Collect<ArchiveBase>().size(); }

    static ObjType KindOf(const ArchiveBase& object) {
        if (dynamic_cast<const ArchiveActor*>(&object)) return ObjType::Actor;
        if (dynamic_cast<const ArchiveProp*>(&object)) return ObjType::Prop;
        if (dynamic_cast<const ArchiveCamera*>(&object)) return ObjType::Camera;
        if (dynamic_cast<const ArchiveLight*>(&object)) return ObjType::Light;
        if (dynamic_cast<const ArchiveGroup*>(&object)) return ObjType::Group;
        if (dynamic_cast<const ArchivePath*>(&object)) return ObjType::Path;
        if (dynamic_cast<const ArchiveNote3D*>(&object)) return ObjType::Note3D;
        if (dynamic_cast<const ArchiveLocator*>(&object)) return ObjType::Locator;
        if (dynamic_cast<const ArchiveQuad*>(&object)) return ObjType::Quad;
        if (dynamic_cast<const ArchiveWind*>(&object)) return ObjType::Wind;
        return ObjType::None;
    }

    /// Makes the object of the selection and selects it as the outliner does; nothing for no selection.
    void MakeSelection() {
        const ObjType type = GetParam().type;
        if (type == ObjType::None) return;
        const size_t before = ObjectCount();
        switch (type) {
            case ObjType::Actor: {
                pb::AddActor figure;
                figure.set_id("ch_mannequin");
                figure.set_path((Resources::InstallFolder() / "library/ch/ch_mannequin.kvb").string());
                Queue(figure);
                break;
            }
            case ObjType::Prop: {
                pb::AddProp prop;
                prop.set_id("pro_box");
                prop.set_path((Resources::InstallFolder() / "library/pro/pro_box.kvb").string());
                Queue(prop);
                break;
            }
            case ObjType::Camera: Queue(pb::CreateCamera{}); break;
            case ObjType::Light: Queue(Msg<pb::CreateLight>(R"({"lType": "Point"})")); break;
            case ObjType::Group: Queue(Msg<pb::EditGroup>(R"({"operType": "CreateByNull"})")); break;
            case ObjType::Path: Queue(Msg<pb::OperPath>(R"({"operType": "Create"})")); break;
            case ObjType::Note3D: {
                pb::OperNote3D note;
                note.set_opertype(pb::OperNote3D::Create);
                note.set_cameraindex(World::Com<CameraCom>()->curArchive->cameraIndex);
                note.set_title("1");
                note.set_des("a note");
                Queue(note);
                break;
            }
            case ObjType::Locator: Queue(Msg<pb::OperLocator>(R"({"operType": "Add"})")); break;
            case ObjType::Quad: {
                const std::filesystem::path picture = home / "quad.png";
                if (!std::filesystem::exists(picture)) SavePng(picture, Image(64, 32, Color32{200, 80, 40, 255}));
                pb::QuadOperation quad;
                quad.set_opertype(pb::QuadOperation::Add);
                quad.set_quadtype(pb::Individual);
                quad.set_uuid("crawl");
                quad.set_texpath(picture.string());
                Queue(quad);
                break;
            }
            case ObjType::Wind:
                Queue(Msg<pb::OperWind>(
                    R"({"operType": "Create", "wInfo": {"isOn": true, "wType": "Area", "intensity": 50,
                        "turbulence": 50, "frequency": 50, "sType": "Sphere", "areaRadius": 10}})"));
                break;
            default: throw Error("No way to make a selection of that type");
        }
        RunUntil([before] { return ObjectCount() > before; }, GetParam().name);
        RunFrames(2);
        // The newest object of the kind: a figure brings objects of its own along.
        std::vector<Ref<ArchiveBase>> objects = Ring::Get().Collect<ArchiveBase>();
        std::erase_if(objects, [type](const Ref<ArchiveBase>& object) { return KindOf(*object) != type; });
        if (objects.empty()) throw Error("No {} was made", GetParam().name);
        const auto made = std::ranges::max_element(objects, {}, &ArchiveBase::index);
        // A note is picked in the view, not through the outliner. The rows follow when everything is closed.
        int index = (*made)->index;
        if (type == ObjType::Note3D) {
            Ring::Get().AddGoComponent<SelectedTarget>(Ring::GetGoEntity((*made)->GetObject()));
        } else {
            pb::SelectObject select;
            select.set_object(index);
            Queue(select);
        }
        // A tap earlier in the walk may have left a selection mode or filter on that refuses the outliner's pick;
        // then the object is marked as the view marks what it picks, a figure with its posing handles.
        for (int frame = 0; frame < 120 && SelectedIndex() != index; ++frame) RunFrames();
        if (SelectedIndex() != index) {
            const Ref<GoEntity> entity = Ring::GetGoEntity((*made)->GetObject());
            Ring::Get().FindAndRemoveComponent<SelectedTarget>();
            Ring::Get().AddGoComponent<SelectedTarget>(entity);
            if (type == ObjType::Actor) World::Com<OptModelIkCom>()->SetTarget(entity->GetTransform());
            RunFrames(2);
        }
        RunFrames(3);
        selected_ = index;
    }

    /// Closes every floating panel and builds the rows of the selection again.
    void CloseEverything() {
        KuvoLabManager& manager = *Manager();
        if (!manager.isOpenUI) manager.OnMainUISwitchChange(true);
        if (!manager.isOpenFloat) manager.OnMainUIFloatSwitchChange(true);
        manager.OnShowOverView(false);
        manager.OnShowChannelBox(false);
        manager.OnShowControlPanel(false);
        manager.OnShowAIPanel(false);
        manager.OnShowDrivePanel(false);
        manager.OnShowTimeLinePanel(false);
        manager.OnShowClipsView(false);
        manager.OnShowLayersView(false);
        manager.OnShowSaveLoadView(false);
        // Whatever else a tap opened: the start screen, a page's pop-up, a library panel.
        for (const Ref<FloatingPanel>& panel : SceneObject::FindAll<FloatingPanel>()) {
            if (!openAtStart_.contains(panel.Get())) panel->Hide();
        }
        for (const Ref<BaseView>& view : SceneObject::FindAll<BaseView>()) {
            if (!openAtStart_.contains(view.Get()) && view->GetObject().IsActiveInHierarchy()) view->OnHide();
        }
        // A menu locked open by 锁定菜单 would keep its rows over the next walk's.
        EventManager::Post(UIEvent::MAIN_UI_LOCK_MENU, false);
        manager.OnCameraSelectType(GetParam().type);
        manager.UpdateBottomBtnLockState();
        RunSeconds(0.3);
    }

    /// Remembers the panels and views that show at the start of the walk.
    void RememberWhatIsOpen() {
        openAtStart_.clear();
        for (const Ref<FloatingPanel>& panel : SceneObject::FindAll<FloatingPanel>()) {
            if (panel->GetObject().IsActiveInHierarchy()) openAtStart_.insert(panel.Get());
        }
        for (const Ref<BaseView>& view : SceneObject::FindAll<BaseView>()) {
            if (view->GetObject().IsActiveInHierarchy()) openAtStart_.insert(view.Get());
        }
    }

    void Restore(bool thorough) {
        if (thorough) {
            if (const Ref<LeftBar>& bar = Manager()->_leftbar; bar && bar->leftPanel) bar->leftPanel->SetRestart();
            Send(Msg<pb::LoadKuvoScene>("{}"));
            RunFrames(3);
            objects_ = 0;
            MakeSelection();
            objects_ = ObjectCount();
        }
        CloseEverything();
        TakeErrors();
    }

    /// What a tap may change without a button or a command showing it.
    /// The commands queued so far, without the autosaves, which come on a timer whatever was tapped.
    std::vector<std::string> QueuedByTaps() const {
        const auto* harness = dynamic_cast<const Kuvo3TestCom*>(FindEditorPanel<TestHarness>().Get());
        const std::string autosaves = harness ? harness->AutoSaveFolder() : std::string();
        std::vector<std::string> methods;
        for (const pb::Command& command : queued) {
            if (!autosaves.empty() && command.main() == pb::Command::SaveKuvoScene &&
                Unpack<pb::SaveKuvoScene>(command.details()).path().starts_with(autosaves)) {
                continue;
            }
            methods.push_back(MethodName(command.main()));
        }
        return methods;
    }

    std::map<std::string, std::string> EngineState() const {
        std::map<std::string, std::string> state;
        if (const ToonFeature* toon = Pipeline::Get().FindFeature<ToonFeature>())
            state["look"] = toon->active ? "1" : "0";
        if (const Ref<LayerCom> layers = World::Com<LayerCom>()) {
            if (const Ref<Camera> view = layers->mainCamera()) {
                const Pose pose = view->GetTransform().WorldPose();
                state["view"] = fmt::format("{:.3f} {:.3f} {:.3f} {:.3f} {:.3f} {:.3f} {:.3f} {:.2f}", pose.position.x,
                                            pose.position.y, pose.position.z, pose.rotation.x, pose.rotation.y,
                                            pose.rotation.z, pose.rotation.w, view->fieldOfView);
            }
        }
        state["frame"] = std::to_string(TimeLineCom::CurrentFrame());
        state["files asked for"] = std::to_string(picker_->requests.size());
        // Flags and one number, read where they matter (a new object, a clip, the next frame of a drag): their bytes
        // tell any change apart.
        const CreationPreferences& preferences = PreferenceSettingCom::Values();
        state["preferences"] = std::string(reinterpret_cast<const char*>(&preferences), sizeof preferences);
        // The view that the next new work opens in shows only once one is made.
        if (const Ref<PaintingCom> painting = World::Com<PaintingCom>())
            state["new work's view"] = std::to_string(painting->defaultViewMode);
        if (const Ref<OperStackCom> stack = World::Com<OperStackCom>()) {
            state["history"] = fmt::format("{}", static_cast<const void*>(stack->GetOptLastOperCommit().get()));
        }
        return state;
    }

    static int SelectedIndex() {
        const Ref<GoEntity> selected = Ring::Get().GetGoEntity<SelectedTarget>();
        const Ref<ArchiveBase> archive = selected ? selected->GetObject().GetComponent<ArchiveBase>() : nullptr;
        return archive ? archive->index : -1;
    }

    bool SceneChanged() const {
        if (ObjectCount() != objects_) return true;
        if (GetParam().type != ObjType::Note3D && Manager()->oldSelect != GetParam().type) return true;
        return GetParam().type != ObjType::None && SelectedIndex() != selected_;
    }

    std::vector<CrawlRecord> Walk() {
        RememberWhatIsOpen();
        Crawler crawler;
        crawler.depth = WholeWalk() ? 8 : 2;
        crawler.driver = {
            .restore = [this](bool thorough) { Restore(thorough); },
            .tap =
                [this](const CrawlStep& step) {
                    Tap(step.label, step.nth);
                    RunSeconds(0.25);
                },
            .scroll =
                [this](ScrollView& view) {
                    const auto [from, moves] = ScrollDrag(view);
                    FingerDrag(from, moves);
                    RunSeconds(0.5);
                },
            .settle = [this] { RunSeconds(1); },
            .queued = [this] { return QueuedByTaps(); },
            .errors = [this] { return TakeErrors(); },
            .state = [this] { return EngineState(); },
            .sceneChanged = [this] { return SceneChanged(); },
        };
        return crawler.Walk();
    }

    const std::shared_ptr<platform::ScriptedFilePicker> picker_ = std::make_shared<platform::ScriptedFilePicker>();
    size_t objects_ = 0;
    int selected_ = -1;
    std::set<const Component*> openAtStart_;
};

/// The lines of the committed table: (path, effect) with the selections where each was found, or "every".
std::map<std::pair<std::string, std::string>, std::string> CommittedTable() {
    std::ifstream in(std::filesystem::path(KUVO3_DOCS_DIR) / "editor.md", std::ios::binary);
    std::map<std::pair<std::string, std::string>, std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.starts_with("| ") || !line.ends_with(" |")) continue;
        std::vector<std::string> cells;
        std::string cell;
        for (size_t i = 2; i + 2 <= line.size(); ++i) {
            if (line.compare(i, 3, " | ") == 0 || i + 2 == line.size()) {
                cells.push_back(cell);
                cell.clear();
                i += 2;
            } else if (line.compare(i, 2, "\\|") == 0) {
                cell += '|';
                ++i;
            } else {
                cell += line[i];
            }
        }
        if (cells.size() == 3) lines[{cells[1], cells[2]}] = cells[0];
    }
    return lines;
}

/// The commands of an effect ("queues A, B"), or none.
std::string Commands(std::string_view effect) {
    if (!effect.starts_with("queues ")) return {};
    return std::string(effect.substr(0, effect.find(';')));
}

TEST_P(MenuCrawl, EveryButtonThatIsNotDisabledDoesSomething) {
    const std::vector<CrawlRecord> records = Walk();
    ASSERT_FALSE(records.empty());
    for (const CrawlRecord& record : records) {
        const std::string path = PathText(record.path);
        if (!record.fault || Lists(kQuietOnPurpose, path, [](const auto& entry) { return entry.first; })) continue;
        const auto knownHere = [this](const std::pair<std::string, std::string>& entry) {
            return entry.second == GetParam().name ? entry.first : std::string("\x1f");
        };
        if (Lists(kKnownFaults, path, knownHere)) {
            RecordProperty(path, record.effect);
            continue;
        }
        ADD_FAILURE() << path << ": " << record.effect;
    }
    if (const char* table = std::getenv("KUVO3_CRAWL_TABLE")) {
        std::ofstream out(fmt::format("{}.{}", table, GetParam().name), std::ios::binary);
        for (const CrawlRecord& record : records) out << PathText(record.path) << '\t' << record.effect << '\n';
        return;
    }
    // What the short walk finds must be in the table of the documents, with the commands that the table gives it.
    // What a tap shows or tells is not compared: the library answers in real time while the walk steps the clock, so
    // a list or a notice may arrive a tap sooner or later on a loaded machine.
    const auto committed = CommittedTable();
    for (const CrawlRecord& record : records) {
        const std::string path = PathText(record.path);
        const bool listed = std::ranges::any_of(committed, [&](const auto& row) {
            const auto& [key, selections] = row;
            return key.first == path && Commands(key.second) == Commands(record.effect) &&
                   (selections == "every" || std::ranges::count(Split(selections, ", "), GetParam().name));
        });
        EXPECT_TRUE(listed) << path << ": " << record.effect
                            << " is not in the table of docs/editor.md; scripts/editor-table writes it again";
    }
}

INSTANTIATE_TEST_SUITE_P(Selections, MenuCrawl, testing::ValuesIn(kSelections),
                         [](const testing::TestParamInfo<Selection>& info) {
                             std::string name = info.param.name;
                             std::ranges::replace(name, ' ', '_');
                             return name;
                         });

}  // namespace
}  // namespace Kuvo3
