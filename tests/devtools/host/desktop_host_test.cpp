#include "devtools/host/desktop_host.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include <sys/stat.h>

#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "core/preferences/preference_setting_com.h"
#include "core/resources/res_com.h"
#include "core/world/ring.h"
#include "devtools/host/ui_probe.h"
#include "platform/base/scoped.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/event_system.h"
#include "platform/canvas/rect_transform.h"
#include "platform/canvas/scroll_view.h"
#include "platform/canvas/text.h"
#include "platform/canvas/text_input.h"
#include "platform/device/device.h"
#include "platform/device/folders.h"
#include "platform/device/screen.h"
#include "platform/humanoid/animator.h"
#include "platform/image/codecs.h"
#include "platform/input/input.h"
#include "platform/io/files.h"
#include "platform/rendering/renderer.h"
#include "platform/text/font.h"
#include "platform/text/text_layout.h"
#include "platform/text/utf8.h"
#include "posing/capture/mo_cap_com.h"
#include "render/layers/layer_com.h"
#include "render/layers/layers_component.h"
#include "scene/props/archive_prop.h"
#include "support/scoped_environment.h"
#include "ui/coordinator/kuvo_lab_manager.h"
#include "ui/coordinator/shown_panels.h"
#include "ui/coordinator/ui_layer.h"
#include "ui/panels/start_screen/kuvo_lab_open_ui.h"
#include "ui/posing/control_panel_main_view.h"
#include "ui/posing/posing_test.h"
#include "ui/screen_cases.h"
#include "ui/views/menu_bar/new_kuvo_lab_view.h"
#include "ui/widgets/list_rows/command_feed_back.h"
#include "ui/widgets/rows/button_group.h"
#include "viewport/selection/obj_select_com.h"
#include "viewport/selection/selected_target.h"

namespace Kuvo3 {
namespace {

namespace fs = std::filesystem;
using KuvoLab::DesktopHost;
using testing::HasSubstr;

/// The editor on a desktop screen, with the desktop host started, no session bus, and a PATH that holds only the
/// stand-in dialog programs that a test adds.
class DesktopHostTest : public PosingTest {
protected:
    explicit DesktopHostTest(Drawing drawing = Drawing::Off, Vec2Int screen = {1600, 1000}, float dpi = 96)
        : PosingTest({.screen = screen, .dpi = dpi, .drawing = drawing}) {
        fs::create_directories(bin);
        host = DesktopHost::Start();
        RunFrames(2);
    }

    /// A stand-in zenity that notes its arguments, one a line, and prints `answer` as the chosen path.
    void AddDialog(const fs::path& answer) {
        const fs::path program = bin / "zenity";
        WriteFile(program,
                  fmt::format("#!/bin/sh\nprintf '%s\\n' \"$@\" > '{}'\necho asked >> '{}'\necho '{}'\n",
                              (home / "zenity.args").string(), (home / "zenity.calls").string(), answer.string()));
        fs::permissions(program, fs::perms::owner_all);
    }

    /// How many dialogs have been opened so far.
    size_t Dialogs() const {
        std::ifstream file(home / "zenity.calls");
        size_t count = 0;
        for (std::string line; std::getline(file, line);) ++count;
        return count;
    }

    std::vector<std::string> DialogArguments() const {
        std::ifstream file(home / "zenity.args");
        std::vector<std::string> lines;
        for (std::string line; std::getline(file, line);) lines.push_back(line);
        return lines;
    }

    /// The texts on the screen, as a person reads them.
    static std::string Screen() { return KuvoLab::UiProbe::SnapshotJson(); }

    const fs::path bin = home / "bin";
    const std::string path = bin.string();
    ScopedEnvironment noBus{"DBUS_SESSION_BUS_ADDRESS", nullptr};
    ScopedEnvironment noRuntime{"XDG_RUNTIME_DIR", nullptr};
    ScopedEnvironment onlyStandIns{"PATH", path.c_str()};
    ScopedEnvironment pictures{"XDG_PICTURES_DIR", (home / "Pictures").c_str()};
    Ref<DesktopHost> host;
};

TEST_F(DesktopHostTest, APhotoChosenInTheDesktopDialogPosesTheSelectedFigure) {
    const fs::path photo = home / "photo of me.png";
    SavePng(photo, Image(64, 48, {90, 90, 90, 255}));
    AddDialog(photo);
    AddFigure();
    const Ref<Animator> figure = Figures().back()->GetComponentInChildren<Animator>();
    const auto handHeight = [&] {
        return figure->GetTransform().InverseTransformPoint(figure->GetBone(HumanBone::LeftHand)->Position()).y;
    };
    const float resting = handHeight();
    OpenPanel();
    TapAndSettle("躯干捕捉");
    RunFrames(10);
    const size_t before = Dialogs();
    TapAndSettle("使用照片");
    const Ref<MoCapCom> capture = World::Com<MoCapCom>();
    RunUntil([&] { return capture->way == MocapWay::Photo && capture->ShownPictures() >= 20; }, "the tracked photo");
    EXPECT_EQ(Dialogs(), before + 1) << "one dialog for one question: the camera does not ask for its file meanwhile";

    // The question went to the dialog with the kinds of picture that capture reads as its filter.
    const std::vector<std::string> arguments = DialogArguments();
    ASSERT_GE(arguments.size(), 3u);
    EXPECT_EQ(arguments[0], "--file-selection");
    EXPECT_THAT(arguments[2], HasSubstr("*.png *.PNG *.jpg *.JPG"));
    // The desktop's tracker replays a person with raised arms, whatever the picture shows.
    EXPECT_GT(handHeight() - resting, 0.3f) << "the figure took the pose of the photo";
    EXPECT_FALSE(Contains(Screen(), "Inbox"));
}

// The editor's message line tells the mouse and the keys once the window has shown itself, and only the first time
// on a data folder.
TEST_F(DesktopHostTest, TheMouseAndTheKeysAreToldOnTheFirstStartOnADataFolderOnly) {
    const auto said = std::make_shared<std::vector<std::string>>();
    KuvoLab::EventManager::AddEventListener(UIEvent::IMPORTEN_COMMAND,
                                            [said](const std::string& message) { said->push_back(message); });
    const auto tips = [&] {
        return std::ranges::count_if(*said, [](const std::string& message) {
            return Contains(message, "滚轮") || Contains(message, "拖动") || Contains(message, "Ctrl+Z");
        });
    };
    const fs::path told = platform::DataFolder() / ".desktop-tips-told";
    RunFrames(30);
    EXPECT_EQ(tips(), 0) << "told before the window has shown itself";
    RunFrames(40);
    EXPECT_EQ(tips(), 6);
    EXPECT_TRUE(fs::exists(told));

    host->GetObject().Destroy();
    RunFrames();
    host = DesktopHost::Start();
    RunFrames(120);
    EXPECT_EQ(tips(), 6) << "told again on the same data folder";
}

/// The box around all that a figure draws, in the world.
Bounds DrawnBounds(const ArchiveActor& figure) {
    const std::vector<Ref<SkinnedMeshRenderer>> skins = figure.GetComponentsInChildren<SkinnedMeshRenderer>();
    Bounds box = skins.at(0)->WorldBounds();
    for (const Ref<SkinnedMeshRenderer>& skin : skins) box.Encapsulate(skin->WorldBounds());
    return box;
}

// On a desktop what comes from the library stands selected, and clear of the figure that came before; and the row of
// cards closes as after any other choice. A figure with her arms out is what must fit between two places.
TEST_F(DesktopHostTest, FiguresFromTheLibraryComeSelectedAndStandClearOfTheLastOne) {
    for (int figure = 1; figure <= 2; ++figure) {
        // The figure before is selected: two taps on the floor beside her let her go, as a person does.
        for (int tap = 0; tap < 2 && Matches("添加角色").empty(); ++tap) {
            MouseDrag({1270, 250}, {});
            RunSeconds(0.5);
        }
        TapCategory("添加角色");
        TapAndSettle("已购");
        RunUntil([] { return !KuvoLab::UiProbe::Find("CC基准女性").empty(); }, "the row of figures");
        const size_t before = Figures().size();
        Tap("CC基准女性");
        RunUntil([&] { return Figures().size() > before; }, "the new figure");
        RunFrames(5);
        EXPECT_EQ(Ring::Get().GetGoEntity<SelectedTarget>(), Figures().back()->GetComponent<GoEntity>())
            << "figure " << figure << " came selected";
        EXPECT_TRUE(KuvoLab::UiProbe::Find("CC基准女性").empty()) << "figure " << figure << ": the cards closed";
    }
    const std::vector<Ref<ArchiveActor>> figures = Figures();
    ASSERT_EQ(figures.size(), 2u);
    const Bounds first = DrawnBounds(*figures[0]), second = DrawnBounds(*figures[1]);
    EXPECT_GT(std::max(second.min.x - first.max.x, first.min.x - second.max.x), 0)
        << "the second figure stands clear of the first, arms and all";
}

TEST_F(DesktopHostTest, EscapeLeavingAFieldKeepsTheSelectionAndOnlyThenLetsGoOfIt) {
    const auto pressEscape = [this] {
        Input::FeedKey(Key::Escape, true);
        RunFrames();
        Input::FeedKey(Key::Escape, false);
        RunFrames(2);
    };
    AddFigure("ch_mannequin");
    // A field of the editor's, such as a channel's value, being typed into.
    const Ref<platform::RectTransform> box =
        platform::RectTransform::Create("Field", *KuvoLab::EditorLayer(KuvoLab::KVUILayer::UI));
    const Ref<platform::TextInput> field = box->GetObject().AddComponent<platform::TextInput>();
    RunFrames();
    field->BeginEdit();
    RunFrames();
    ASSERT_TRUE(platform::TextInput::Editing());
    queued.clear();

    pressEscape();
    EXPECT_FALSE(platform::TextInput::Editing());
    EXPECT_THAT(QueuedMethods(), testing::Not(testing::Contains("UnSelectObject"))) << "the press was the field's";
    EXPECT_FALSE(World::Com<ObjSelectCom>()->selectTranList.empty());

    pressEscape();
    EXPECT_THAT(QueuedMethods(), testing::Contains("UnSelectObject"));
}

// Without the desktop host, as in a script without a window, a figure from the library comes as the start values
// have it: unselected, where the library puts her.
class EditorOfAnotherHost : public PosingTest {};

TEST_F(EditorOfAnotherHost, LeavesANewFigureUnselectedWhereItLands) {
    TapCategory("添加角色");
    TapAndSettle("已购");
    RunUntil([] { return !KuvoLab::UiProbe::Find("CC基准女性").empty(); }, "the row of figures");
    Tap("CC基准女性");
    RunUntil([] { return !Figures().empty(); }, "the new figure");
    RunFrames(5);
    EXPECT_FALSE(Ring::Get().GetGoEntity<SelectedTarget>());
    EXPECT_FALSE(LastQueued<pb::AddActor>().isautorank());
    EXPECT_FLOAT_EQ(PreferenceSettingCom::Values().autoRankValue, 0.33f);
}

/// The first start on each screen that the editor's layout is checked on.
class FirstStartTips : public DesktopHostTest, public testing::WithParamInterface<ScreenCase> {
protected:
    FirstStartTips() : DesktopHostTest(Drawing::Off, GetParam().size, GetParam().dpi) {}

    /// The text of the message line and the plate behind it, while it shows one.
    static std::optional<std::pair<std::string, Rect>> ShownLine() {
        std::optional<std::pair<std::string, Rect>> shown;
        const std::function<void(const std::vector<KuvoLab::UiElement>&)> find = [&](const auto& elements) {
            for (const KuvoLab::UiElement& element : elements) {
                if (element.name.starts_with("CommandFeedBack")) {
                    std::optional<Rect> plate;
                    std::string text;
                    for (const KuvoLab::UiElement& part : element.children) {
                        if (part.name == "backdrop") plate = part.rect;
                        if (part.name == "commandField") text = part.label;
                    }
                    if (plate && !text.empty()) shown.emplace(text, *plate);
                }
                find(element.children);
            }
        };
        find(KuvoLab::UiProbe::Snapshot());
        return shown;
    }

    /// Whether a tap at the centre of `button` would reach it, were the message line not there.
    static bool TappableBesideTheLine(const SceneObject& button) {
        const Ref<KuvoLab::CommandFeedBack> line = SceneObject::FindAll<KuvoLab::CommandFeedBack>().at(0);
        std::vector<platform::UiHit> hits;
        platform::EventSystem::Raycast(button.GetComponent<RectTransform>()->WorldRect().Center(), hits);
        const auto first = std::ranges::find_if(hits, [&](const platform::UiHit& hit) {
            return !hit.object->GetTransform().IsChildOf(&line->GetTransform());
        });
        return first != hits.end() && first->object->GetTransform().IsChildOf(&button.GetTransform());
    }

    /// The line, when it shows, lies whole on the screen and over no button that a person may tap; returns what it
    /// says.
    static std::string ExpectTheLineCoversNoButton(std::string_view when) {
        const std::optional<std::pair<std::string, Rect>> line = ShownLine();
        if (!line) return {};
        const auto& [text, plate] = *line;
        const Vec2Int screen = platform::Screen::Get().size;
        EXPECT_TRUE(plate.x >= -0.5f && plate.y >= -0.5f && plate.Max().x <= static_cast<float>(screen.x) + 0.5f)
            << when << ": \"" << text << "\" is cut by the screen's edge";
        for (const KuvoLab::UiProbe::Pressable& each : KuvoLab::UiProbe::Pressables()) {
            // The view takes presses over the whole window, under every panel; the start screen hides the rows.
            const Rect& rect = each.element.rect;
            if (rect.width >= static_cast<float>(screen.x) && rect.height >= static_cast<float>(screen.y)) continue;
            if (!TappableBesideTheLine(*each.object)) continue;
            // The desktop's own panel stands beside the editor's rows and is not placed by the editor.
            if (each.element.label.starts_with(DesktopHost::kExportLabel) ||
                each.element.label == DesktopHost::kFolderLabel) {
                continue;
            }
            const Rect both = plate.Intersection(rect);
            EXPECT_FALSE(both.width > 1 && both.height > 1)
                << when << ": \"" << text << "\" covers " << each.element.label;
        }
        return text;
    }
};

// The tips of the first start tell how to move the view, and wait for it: over the start screen the line would lie
// across its rows of buttons. Once a new illustration has taken the start screen's place, each of them shows whole,
// over no button of the view.
TEST_P(FirstStartTips, WaitForTheViewAndCoverNoButton) {
    KuvoLab::KuvoLabManager::ShowOpenUI();
    const Ref<KuvoLab::KuvoLabOpenUI>& start = KuvoLab::KuvoLabManager::openUI();
    RunUntil([&] { return start->ConfigRead() && start->IconsSettled(); }, "the start screen's templates");
    const auto isTip = [](const std::string& text) {
        return Contains(text, "滚轮") || Contains(text, "拖动") || Contains(text, "Ctrl+Z");
    };
    // Until the line has told all that it was given: the library's downloads come first.
    const Ref<KuvoLab::CommandFeedBack> feedback = SceneObject::FindAll<KuvoLab::CommandFeedBack>().at(0);
    for (int frame = 0; frame < 120 || !feedback->importantCommandPoor.empty() || ShownLine(); frame += 10) {
        RunFrames(10);
        const std::optional<std::pair<std::string, Rect>> line = ShownLine();
        ASSERT_FALSE(line && isTip(line->first)) << "a tip over the start screen";
        ASSERT_LT(frame, 60 * 60) << "the line never falls silent";
    }

    Tap("1:1", 1);
    ASSERT_FALSE(start->IsShowing());
    // Each look comes a few frames after the last, so that what the line shows has had a frame to be given way to.
    std::set<std::string> tips;
    std::string before;
    RunUntil(
        [&] {
            RunFrames(4);
            const std::optional<std::pair<std::string, Rect>> line = ShownLine();
            const std::string text = line ? line->first : "";
            if (isTip(text) && text == before) tips.insert(ExpectTheLineCoversNoButton("the view"));
            before = text;
            return tips.size() == 6;
        },
        "the six tips");
    TakeErrors();
}

INSTANTIATE_TEST_SUITE_P(Screens, FirstStartTips,
                         testing::Values(ScreenCase{"phone", {1080, 2340}, 400},
                                         ScreenCase{"desktop", {1600, 1000}, 96},
                                         ScreenCase{"desktop_upright", {1000, 1600}, 96},
                                         ScreenCase{"desktop_720", {1280, 720}, 96},
                                         ScreenCase{"small", {1024, 640}, 96}, ScreenCase{"portrait", {540, 960}, 200},
                                         ScreenCase{"portrait_window", {600, 800}, 96}),
                         ScreenName);

/// Whether the text shows whole in its rectangle: a folder and what to do after it are what a person needs of it.
void ExpectShownWhole(const Text& text, std::string_view where) {
    const int size = text.ShownFontSize();
    const Vec2 room = text.GetRect().Size();
    const TextLayout laid = LayOutText(ToCodePoints(text.GetText()), Font::Default(),
                                       text.wrap ? room.x / static_cast<float>(size) : kInfinity, text.shortened);
    EXPECT_TRUE(laid.size.x * size <= room.x + 0.5f && laid.size.y * size <= room.y + 0.5f)
        << where << ": \"" << text.GetText() << "\" is cut in a line of " << room.x << " by " << room.y << " at "
        << size;
}

/// The host's message shows whole: on the panel's line, or, where that does not show or is too short for it, on the
/// editor's message line.
void ExpectTheMessageShownWhole(const DesktopHost& host) {
    const Ref<Transform> line = host.GetTransform().Find("line");
    ASSERT_TRUE(line);
    const Ref<Text> text = line->GetObject().GetComponentInChildren<Text>(Inactive::Include);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->GetText(), host.Message());
    const bool lineShows = text->GetObject().IsActiveInHierarchy();
    if (lineShows && text->ShowsWhole()) return ExpectShownWhole(*text, "the panel's line");
    const std::vector<Ref<KuvoLab::CommandFeedBack>> feedback = SceneObject::FindAll<KuvoLab::CommandFeedBack>();
    ASSERT_EQ(feedback.size(), 1u);
    const Ref<Text> message = feedback[0]->commandField;
    ASSERT_TRUE(message && message->GetObject().IsActiveInHierarchy()) << "the editor's message line shows";
    EXPECT_EQ(message->GetText(), host.Message());
    ExpectShownWhole(*message, "the editor's message line");
}

class WithoutADialog : public DesktopHostTest, public testing::WithParamInterface<ScreenCase> {
protected:
    WithoutADialog() : DesktopHostTest(Drawing::Off, GetParam().size, GetParam().dpi) {}
};

TEST_P(WithoutADialog, TheScreenSaysWhereToPutTheFile) {
    AddFigure();
    OpenPanel();
    TapAndSettle("躯干捕捉");
    TapAndSettle("使用照片");
    const std::string inbox = (platform::DataFolder() / "Inbox").string();
    RunUntil([&] { return Contains(host->Message(), inbox); }, "the folder where the photo goes");
    EXPECT_TRUE(Contains(Screen(), host->Message())) << "the line shows on the screen";
    ExpectTheMessageShownWhole(*host);
}

// The start screen's 添加 asks for a model; with no dialog, the line says where to put it, whole, in the room that the
// panel's buttons leave while they stand aside.
TEST_P(WithoutADialog, TheStartScreensLineSaysWhereToPutTheModelWhole) {
    KuvoLab::KuvoLabManager::ShowOpenUI();
    RunFrames(2);
    TapAndSettle("添加");
    // The desktop's dialogs are looked for on a thread of their own; the Inbox answers once none is found.
    const std::string inbox = (platform::DataFolder() / "Inbox").string();
    RunUntil([&] { return Contains(host->Message(), inbox); }, "the folder where the model goes");
    EXPECT_TRUE(Contains(Screen(), host->Message())) << "the line shows over the start screen";
    EXPECT_FALSE(Contains(Screen(), DesktopHost::kExportLabel));
    const Ref<Text> line = host->GetTransform().Find("line")->GetObject().GetComponentInChildren<Text>();
    ExpectShownWhole(*line, "the panel's line");
}

INSTANTIATE_TEST_SUITE_P(Screens, WithoutADialog,
                         testing::Values(ScreenCase{"desktop", {1600, 1000}, 96}, ScreenCase{"window", {1400, 900}, 96},
                                         ScreenCase{"small", {1024, 640}, 96}, ScreenCase{"upright", {1000, 1600}, 96}),
                         ScreenName);

TEST_F(DesktopHostTest, TheFolderComesFromTheDesktopAndCanBeChosenInTheDialog) {
    EXPECT_EQ(host->Folder(), home / "Pictures/Kuvo3");
    EXPECT_TRUE(Contains(Screen(), (home / "Pictures/Kuvo3").string()));
    {
        // As xdg-user-dir reads them: the user's folder settings, then the home folder's "Pictures".
        const ScopedEnvironment unset{"XDG_PICTURES_DIR", nullptr};
        const ScopedEnvironment config{"XDG_CONFIG_HOME", (home / "config").c_str()};
        const ScopedEnvironment homeFolder{"HOME", home.Path().c_str()};
        EXPECT_EQ(DesktopHost::DefaultFolder(), home / "Pictures/Kuvo3");
        WriteFile(WithFolderCreated(home / "config/user-dirs.dirs"),
                  "# written by "
                  "xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
        EXPECT_EQ(DesktopHost::DefaultFolder(), home / "Bilder/Kuvo3");
    }

    const fs::path chosen = home / "my drawings";
    fs::create_directories(chosen);
    AddDialog(chosen);
    Tap(DesktopHost::kFolderLabel);
    RunUntil([&] { return host->Folder() == chosen; }, "the chosen folder");
    EXPECT_THAT(DialogArguments(), testing::Contains("--directory"));
    EXPECT_TRUE(Contains(Screen(), chosen.string()));

    // A file where a folder was asked for is refused, and the folder stays.
    AddDialog(home / "zenity.args");
    Tap(DesktopHost::kFolderLabel);
    RunFrames(30);
    RunUntil([&] { return Contains(host->Message(), "不是文件夹"); }, "the refusal");
    EXPECT_EQ(host->Folder(), chosen);
}

TEST_F(DesktopHostTest, ThePanelStandsAsideWhileTheStartScreenShowsButForAToast) {
    const auto shown = [](std::string_view text) { return Contains(Screen(), text); };
    KuvoLab::KuvoLabManager::ShowOpenUI();
    RunFrames(2);
    EXPECT_FALSE(shown(DesktopHost::kExportLabel));
    EXPECT_FALSE(shown(DesktopHost::kFolderLabel));
    EXPECT_FALSE(shown(host->Message()));

    // A question for a file from the start screen, with no dialog to answer it: the line says where to put the file.
    platform::Device::Get().system->ShowToast("放到这里");
    RunFrames(1);
    EXPECT_TRUE(shown("放到这里"));
    EXPECT_FALSE(shown(DesktopHost::kExportLabel));
    RunFrames(1, 9);
    EXPECT_FALSE(shown("放到这里"));

    KuvoLab::KuvoLabManager::openUI()->Hide();
    RunFrames(1);
    EXPECT_TRUE(shown(DesktopHost::kExportLabel));
    EXPECT_TRUE(shown(DesktopHost::kFolderLabel));
    EXPECT_TRUE(shown("放到这里"));
}

bool Overlap(const Rect& a, const Rect& b) {
    const Rect both = a.Intersection(b);
    return both.width > 0 && both.height > 0;
}

/// Checks that the panel covers no button or card of the editor, nor the view's own buttons; where the window leaves
/// it no room, it may stand aside instead, or drop its line and keep its buttons.
void ExpectThePanelCoversNothing(std::string_view state, const std::string& line, bool mayStandAside = false) {
    SCOPED_TRACE(state);
    const Vec2Int screen = platform::Screen::Get().size;
    std::vector<KuvoLab::UiElement> ours, others;
    for (const KuvoLab::UiProbe::Pressable& each : KuvoLab::UiProbe::Pressables()) {
        const bool mine = each.element.label.starts_with(DesktopHost::kExportLabel) ||
                          each.element.label == DesktopHost::kFolderLabel;
        // The view takes presses over the whole window, under every panel.
        const bool view = each.element.rect.width >= screen.x && each.element.rect.height >= screen.y;
        if (mine || !view) (mine ? ours : others).push_back(each.element);
    }
    const bool aside = mayStandAside && ours.empty();
    if (!aside) {
        ASSERT_EQ(ours.size(), 2u) << "the panel's two buttons show";
    }
    // The line, a text of the panel's own; where the buttons stand aside, a toast may not bring it up over the rows.
    const std::function<void(const std::vector<KuvoLab::UiElement>&)> findLine = [&](const auto& elements) {
        for (const KuvoLab::UiElement& element : elements) {
            if (element.kind == "Text" && element.label == line) ours.push_back(element);
            findLine(element.children);
        }
    };
    findLine(KuvoLab::UiProbe::Snapshot());
    if (!mayStandAside) {
        EXPECT_EQ(ours.size(), 3u) << "the line shows";
    }
    for (const KuvoLab::UiElement& mine : ours) {
        for (const KuvoLab::UiElement& other : others) {
            EXPECT_FALSE(Overlap(mine.rect, other.rect)) << mine.label << " covers " << other.label;
        }
    }
}

TEST_F(DesktopHostTest, ThePanelStandsClearOfARowOfCardsAlsoAfterAResize) {
    TapCategory("添加道具");
    TapAndSettle("已购");
    RunUntil([] { return !KuvoLab::UiProbe::Find("楼梯").empty(); }, "the row of cards");
    RunFrames(2);
    ExpectThePanelCoversNothing("a row of cards across the window", host->Message());

    // In the low window the cards reach across to the view's column, which stands above them: there may be no room left
    // for the panel.
    platform::Screen::Get().size = {1024, 640};
    RunFrames(5);
    ExpectThePanelCoversNothing("the cards in a low window", host->Message(), true);

    TapCategory("添加道具");
    RunFrames(5);
    ExpectThePanelCoversNothing("the cards closed in the low window", host->Message(), true);

    platform::Screen::Get().size = {1600, 1000};
    TapCategory("添加道具");
    TapAndSettle("已购");
    RunUntil([] { return !KuvoLab::UiProbe::Find("楼梯").empty(); }, "the row of cards");
    RunFrames(2);
    ExpectThePanelCoversNothing("the cards again in the large window", host->Message());
}

/// The rectangles of the panel's buttons and line, as the screen shows them.
std::vector<Rect> ThePanelsParts(const std::string& line) {
    std::vector<Rect> parts;
    const std::function<void(const std::vector<KuvoLab::UiElement>&)> find = [&](const auto& elements) {
        for (const KuvoLab::UiElement& element : elements) {
            const bool mine = element.label.starts_with(DesktopHost::kExportLabel) ||
                              element.label == DesktopHost::kFolderLabel ||
                              (element.kind == "Text" && element.label == line);
            if (mine) parts.push_back(element.rect);
            find(element.children);
        }
    };
    find(KuvoLab::UiProbe::Snapshot());
    return parts;
}

// With the control panel open beside the figure, and rows of cards opening under it, the panel's line and buttons
// keep clear of the control panel, of the page and of every row; the rows end before the control panel.
TEST_F(DesktopHostTest, ThePanelAndTheRowsStayClearOfTheControlPanelAndThePage) {
    KuvoLab::KuvoLabManager::ShowOpenUI();
    RunFrames(2);
    Tap("16:9", 1);
    RunFrames(30);
    ASSERT_TRUE(World::Com<LayerCom>()->IsViewModeCamera()) << "a new illustration shows its page";
    AddFigure();
    const Ref<KuvoLab::ControlPanelMainView> panel = OpenPanel();
    const auto check = [&](std::string_view state) {
        SCOPED_TRACE(state);
        RunFrames(3);
        ExpectThePanelCoversNothing(state, host->Message());
        std::vector<Rect> panels;
        KuvoLab::ShownPanelRects(panels);
        ASSERT_FALSE(panels.empty()) << "the control panel shows";
        const Ref<LayerCom> layers = World::Com<LayerCom>();
        const Rect page = layers->layers->curView->GetObject().GetComponent<RectTransform>()->WorldRect();
        for (const Rect& mine : ThePanelsParts(host->Message())) {
            EXPECT_FALSE(Overlap(mine, page)) << "over the page";
            for (const Rect& other : panels) EXPECT_FALSE(Overlap(mine, other)) << "over the control panel";
        }
        // No card or button of the rows runs under the control panel: what a row shows ends before it.
        for (const KuvoLab::UiProbe::Pressable& each : KuvoLab::UiProbe::Pressables()) {
            if (!each.object->GetTransform().IsChildOf(&Manager()->_labView->GetTransform())) continue;
            Rect shown = each.element.rect;
            if (const Ref<KuvoLab::ButtonGroup> row = each.object->GetComponentInParent<KuvoLab::ButtonGroup>()) {
                if (row->scrollRect && row->scrollRect->viewport) {
                    shown = shown.Intersection(row->scrollRect->viewport->WorldRect());
                }
            }
            for (const Rect& other : panels) {
                EXPECT_FALSE(Overlap(shown, other)) << each.element.label << " under the control panel";
            }
        }
    };
    check("the control panel open");
    TapCategory("手势");
    const auto open = [&](std::string_view label, std::string_view next, int nth = 0) {
        TapAndSettle(label, nth);
        RunUntil([next] { return !KuvoLab::UiProbe::Find(next).empty(); }, next);
    };
    open("已购", "单手");
    open("单手", "基础手势");
    TapAndSettle("基础手势");
    RunUntil([&] { return Matches("手势").size() == 2; }, "the package's group");
    open("手势", "握拳", 1);  // The category of row 0, lower down, has the same label.
    EXPECT_TRUE(KuvoLab::UiProbe::Find("点赞").empty()) << "the eighth card waits beyond the panel";
    check("the hand shapes under it");
    // The last card, beyond the panel, scrolls into view.
    Drag("握拳", std::vector<Vec2>(20, Vec2{-60, 0}));
    RunFrames(30);
    check("the hand shapes scrolled");
    EXPECT_NO_THROW(Tap("点赞"));
    EXPECT_TRUE(panel->IsShowing());
}

/// A low desktop window, in which the bottom menu's rows reach the corner of the panel.
class DesktopHostInALowWindow : public DesktopHostTest {
protected:
    DesktopHostInALowWindow() : DesktopHostTest(Drawing::Off, {1024, 640}) {}
};

// In a low window the margin beside the page may leave the panel no room: then it stands aside, and F12 still works.
// A toast brings the line up only where the panel has its place; else the editor's message line says it.
TEST_F(DesktopHostInALowWindow, ThePanelCoversNoButtonOfTheMenuRowsNorOfTheView) {
    const auto check = [&](std::string_view state, bool = true) {
        RunFrames(2);
        ExpectThePanelCoversNothing(state, host->Message(), true);
        const std::string toast = fmt::format("放到 {}", state);
        platform::Device::Get().system->ShowToast(toast);
        RunFrames(2);
        ExpectThePanelCoversNothing(fmt::format("a toast over {}", state), toast, true);
        EXPECT_TRUE(Contains(Screen(), toast)) << state;
    };
    check("the scene's rows");
    TapAndSettle("添加角色");
    check("a row opened above them");
    TapCategory("添加角色");
    // A row of the tools as long as the window.
    TapCategory("辅助工具");
    check("a long row opened above them");
    TapCategory("添加道具");
    TapAndSettle("已购");
    RunUntil([] { return !KuvoLab::UiProbe::Find("立方体").empty(); }, "the row of cards");
    check("a row of cards", true);
}

// The editor's message line stands over the rows of a low window for a while after a tap, "点击底部菜单：额外功能"
// over MMD here; the next tap goes through it to the button beneath.
TEST_F(DesktopHostInALowWindow, ATapGoesThroughTheMessageLineToTheButtonBeneath) {
    TapCategory("额外功能");
    const std::vector<Ref<KuvoLab::CommandFeedBack>> feedback = SceneObject::FindAll<KuvoLab::CommandFeedBack>();
    ASSERT_EQ(feedback.size(), 1u);
    ASSERT_TRUE(feedback[0]->backdrop->GetObject().IsActiveInHierarchy()) << "the message line shows";
    TapAndSettle("MMD");
    EXPECT_FALSE(KuvoLab::UiProbe::Find("导入").empty()) << "MMD opened its row";
}

/// The same with the scene drawn, so that the pictures show it.
class DesktopPictures : public DesktopHostTest {
protected:
    DesktopPictures() : DesktopHostTest(Drawing::On) {}
};

/// The number of different colours in a picture that decodes.
size_t Colours(const fs::path& file) {
    const Image picture = LoadImage(file);
    std::set<uint32_t> seen;
    for (const Color32& pixel : picture.pixels) seen.insert(pixel.r | pixel.g << 8 | pixel.b << 16 | pixel.a << 24);
    return seen.size();
}

TEST_F(DesktopPictures, F12AndTheButtonWriteThePictureAndItsSevenGuidesAsPngFilesWhereTheScreenSays) {
    // Pictures to share are read as the user's umask lets others read them.
    const mode_t umaskBefore = umask(022);
    const ScopeExit restoreUmask([umaskBefore] { umask(umaskBefore); });
    AddFigure();
    // A chair beside her, for the guide of the props.
    pb::AddProp chair;
    chair.set_id("pro_chair");
    chair.set_path((Resources::InstallFolder() / "library/pro/pro_chair.kvb").string());
    Queue(chair);
    RunUntil([] { return static_cast<bool>(Ring::Get().GetGoEntityCom<ArchiveProp>()); }, "the chair");
    Ring::Get().GetGoEntityCom<ArchiveProp>()->GetTransform().SetPosition({0.8f, 0, 0});
    RunFrames(5);
    const fs::path folder = home / "Pictures/Kuvo3";
    Input::FeedKey(Key::F12, true);
    RunFrames(1);
    Input::FeedKey(Key::F12, false);
    ASSERT_TRUE(host->IsExporting());
    RunUntil([&] { return !host->IsExporting(); }, "the export");

    const std::vector<fs::path> files = host->Files();
    ASSERT_EQ(files.size(), 8u);
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        EXPECT_EQ(file.parent_path(), folder);
        EXPECT_EQ(file.extension(), ".png");
        ASSERT_TRUE(fs::exists(file));
        EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
        const Image picture = LoadImage(file);
        EXPECT_GT(picture.width, 1000);
        // The figure or the chair stands out of every picture but that of the background pictures, of which the scene
        // has none.
        if (file != files.back()) {
            EXPECT_GE(Colours(file), 2u) << "the picture is blank";
        }
        // The guides all show the frame of the page, which the camera's hollow-out rectangle cuts from the screen.
        if (file != files[0]) {
            EXPECT_EQ(picture.width, LoadImage(files[1]).width);
            EXPECT_EQ(picture.height, LoadImage(files[1]).height);
        }
    }
    EXPECT_EQ(files[1].filename().string(), files[0].stem().string() + " depth.png");
    EXPECT_THAT(host->Message(), HasSubstr("已保存 8 张图片到 " + folder.string()));
    EXPECT_TRUE(Contains(Screen(), host->Message()));
    if (const char* shots = std::getenv("KUVO3_SCREENSHOTS")) {
        for (const fs::path& file : files)
            fs::copy_file(file, fs::path(shots) / file.filename(), fs::copy_options::overwrite_existing);
    }

    // A second export within the same second keeps the first.
    Tap(DesktopHost::kExportLabel);
    ASSERT_TRUE(host->IsExporting());
    EXPECT_FALSE(host->Export()) << "one export at a time";
    RunUntil([&] { return !host->IsExporting(); }, "the second export");
    EXPECT_NE(host->Files()[0], files[0]);
    size_t written = 0;
    for (const auto& entry : fs::directory_iterator(folder)) written += entry.path().extension() == ".png";
    EXPECT_EQ(written, 16u);
}

TEST_F(DesktopPictures, AnExportOfAnEmptyPageSaysThatThePageIsEmpty) {
    Input::FeedKey(Key::F12, true);
    RunFrames(1);
    Input::FeedKey(Key::F12, false);
    ASSERT_TRUE(host->IsExporting());
    RunUntil([&] { return !host->IsExporting(); }, "the export");
    ASSERT_EQ(host->Files().size(), 8u);
    EXPECT_EQ(Colours(host->Files()[0]), 1u);
    EXPECT_THAT(host->Message(), HasSubstr("页面是空的"));

    AddFigure();
    Input::FeedKey(Key::F12, true);
    RunFrames(1);
    Input::FeedKey(Key::F12, false);
    RunUntil([&] { return !host->IsExporting(); }, "the export of the page with a figure");
    EXPECT_THAT(host->Message(), testing::Not(HasSubstr("页面是空的")));
}

/// The colours of a picture and how many pixels have each.
std::map<uint32_t, int> ColourCounts(const Image& picture) {
    std::map<uint32_t, int> counts;
    for (const Color32& pixel : picture.pixels) ++counts[pixel.r | pixel.g << 8 | pixel.b << 16];
    return counts;
}

// F12 on a new work of 16:9 with a figure and a chair: the region guide shows each object flat in a colour of its
// own on white, which the normal guide does not; every picture has the page's own size, in this window and in a
// smaller one.
TEST_F(DesktopPictures, TheRegionGuidePaintsEachObjectFlatInItsOwnColourAtThePagesOwnSize) {
    KuvoLab::KuvoLabManager::ShowOpenUI();
    RunFrames(2);
    Tap("16:9", 1);
    RunFrames(30);
    AddFigure();
    pb::AddProp chair;
    chair.set_id("pro_chair");
    chair.set_path((Resources::InstallFolder() / "library/pro/pro_chair.kvb").string());
    Queue(chair);
    RunUntil([] { return static_cast<bool>(Ring::Get().GetGoEntityCom<ArchiveProp>()); }, "the chair");
    Ring::Get().GetGoEntityCom<ArchiveProp>()->GetTransform().SetPosition({0.8f, 0, 0});
    RunFrames(5);
    EXPECT_EQ(host->PictureSize(), (Vec2Int{1920, 1080})) << "a page of 16:9 comes out as a full-HD picture";
    const Vec2Int shown = World::Com<ResCom>()->mainCameraRT->Size();

    const auto exportByKey = [&] {
        Input::FeedKey(Key::F12, true);
        RunFrames(1);
        Input::FeedKey(Key::F12, false);
        RunUntil([&] { return !host->IsExporting(); }, "the export");
        EXPECT_THAT(host->Message(), HasSubstr("已保存 8 张图片"));
        return host->Files();
    };
    const std::vector<fs::path> files = exportByKey();
    ASSERT_EQ(files.size(), 8u);
    for (const fs::path& file : files) {
        const Image picture = LoadImage(file);
        EXPECT_EQ((Vec2Int{picture.width, picture.height}), (Vec2Int{1920, 1080})) << file.filename();
    }
    EXPECT_EQ(World::Com<ResCom>()->mainCameraRT->Size(), shown) << "the view draws at its own size again";

    const Image normal = LoadImage(files[2]), region = LoadImage(files[3]);
    ASSERT_EQ(files[3].filename().string(), files[0].stem().string() + " region.png");
    // Flat: the white ground and one colour for each of the two objects, each covering a good part of the picture,
    // and none of the normal guide's shading.
    const std::map<uint32_t, int> colours = ColourCounts(region);
    std::vector<std::pair<uint32_t, int>> large;
    for (const auto& [colour, count] : colours) {
        if (count > 500) large.emplace_back(colour, count);
    }
    EXPECT_EQ(large.size(), 3u) << "white and a colour for each object; " << colours.size() << " colours in all";
    EXPECT_TRUE(colours.contains(0xFFFFFF)) << "on white";
    int flat = 0;
    for (const auto& [colour, count] : large) flat += count;
    EXPECT_GT(flat, static_cast<int>(region.pixels.size() * 0.999)) << "nothing but the flat colours";
    EXPECT_GT(ColourCounts(normal).size(), 50u) << "the normal guide shades every surface";
    int differing = 0;
    for (size_t i = 0; i < region.pixels.size(); ++i) differing += region.pixels[i] != normal.pixels[i];
    EXPECT_GT(differing, static_cast<int>(region.pixels.size() / 2)) << "the region guide is not the normal guide";
    if (const char* shots = std::getenv("KUVO3_SCREENSHOTS")) {
        for (const fs::path& file : files)
            fs::copy_file(file, fs::path(shots) / file.filename(), fs::copy_options::overwrite_existing);
    }

    // In a smaller window the page is fitted smaller, and its pictures keep their size.
    platform::Screen::Get().size = {1024, 640};
    RunFrames(10);
    for (const fs::path& file : exportByKey()) {
        const Image picture = LoadImage(file);
        EXPECT_EQ((Vec2Int{picture.width, picture.height}), (Vec2Int{1920, 1080})) << file.filename();
    }
}

}  // namespace
}  // namespace Kuvo3
