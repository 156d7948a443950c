// The event and storyboard shot page: event markers that animate their bound objects when played and may then load
// a shot, and the shots themselves. The page calls the interaction-point service directly.

#include "animation/keys/anim_com.h"
#include "animation/points/point3d_com.h"
#include "common/tools/time_tools.h"
#include "common/utils/names.h"
#include "core/world/ring.h"
#include "core/world/world.h"
#include "platform/base/text.h"
#include "platform/rendering/camera.h"
#include "render/layers/layer_com.h"
#include "scene/archive/archive_base.h"
#include "scene/points/archive_point.h"
#include "ui/pages/assist/assist_pages.h"
#include "ui/pages/page_rows.h"
#include "ui/widgets/composites/group_buttons.h"
#include "ui/widgets/composites/text_widgets.h"
#include "ui/widgets/helpers/typed_text.h"
#include "ui/widgets/style/button_defines.h"

namespace KuvoLab {

using namespace PageRows;
using enum ButtonType;
using Page = BMAssistEventInfo;

namespace {

// Gives the add buttons and list entries of row 2 and the binding toggles of row 3 one shared
// look.
const ButtonViews* Look() { return &ButtonDefines::mainUIToggleColor; }

/// The kinds of event that the add row makes.
struct EventKind {
    std::string_view label;
    pb::Point3DExt::PointType type;
};
// The label serves twice: as the button's caption in row 3 and as the key by which OnSubBtnClick
// finds the type. A kind added here gets its button and its routing, but its colour is chosen in
// CreateEvent, where a type not named there turns green.
constexpr EventKind kEventKinds[] = {
    {"单次事件", pb::Point3DExt::Once}, {"切换事件", pb::Point3DExt::Switch}, {"驱动事件", pb::Point3DExt::Round}};

/// A boxed number, or one written as text.
std::optional<int> IndexOf(const std::any& parameter) {
    // any_cast matches the exact type, which is why list positions are cast to int before they are
    // boxed. A number cut from a text such as "绑定对象@@2" arrives as a string and takes the parse
    // below.
    if (const auto* number = std::any_cast<int>(&parameter)) return *number;
    return platform::TryParse<int>(Text(parameter));
}

}  // namespace

// Events and shots answer on separate keys because their captions repeat: "删除" stands among an
// event's actions on subInput and among a shot's actions on subInput1, and the key decides which
// handler receives it.
BMAssistEventInfo::BMAssistEventInfo() {
    EventManager::AddEventListener(Clicks(evtKey), this, &Page::OnRootBtnClick);
    EventManager::AddEventListener(Clicks(subKey), this, &Page::OnSubBtnClick);
    EventManager::AddEventListener(Clicks(eventKey), this, &Page::OnEventBtnClick);
    EventManager::AddEventListener(Clicks(subInput), this, &Page::OnSubInputBtnClick);
    EventManager::AddEventListener(Clicks(bindKey), this, &Page::OnBindBtnClick);
    EventManager::AddEventListener(Clicks(eventKey1), this, &Page::OnEventBtnClick1);
    EventManager::AddEventListener(Clicks(subInput1), this, &Page::OnSubInputBtnClick1);
    EventManager::AddEventListener(Texts(inputKey), this, &Page::OnInputChange);
}

void BMAssistEventInfo::OnRootBtnClick(bool isOn, const std::any& label) {
    if (!isOn) return;
    const std::string name = Text(label);
    if (name == "当前事件") ShowEvents();
    if (name == "分镜") ShowShots();
}

// Reads the markers anew and rebuilds row 2 from them. The buttons carry positions in "points", so
// the list and the row have to be refreshed together, or a button could open another marker.
// Without the service the list is emptied and the add button alone remains.
void BMAssistEventInfo::ShowEvents() {
    const Ref<Point3DCom> service = World::Com<Point3DCom>();
    points = service ? service->GetCurrentPoints() : std::vector<Ref<ArchivePoint>>{};
    std::vector<ButtonParams> row{Labelled("添加事件", SmallButton, ButtonState::UnSelected, subKey, Look())};
    for (size_t i = 0; i < points.size(); ++i) {
        row.push_back(Button(fmt::format("事件{}", i), GroupToggle, ButtonState::UnSelected, eventKey,
                             static_cast<int>(i), Look()));
    }
    Add(2, std::move(row));
}

// Works like ShowEvents, but holds copies of the shot messages and answers on eventKey1, so that a
// position is looked up in "storyBoards" and not in "points".
void BMAssistEventInfo::ShowShots() {
    const Ref<Point3DCom> service = World::Com<Point3DCom>();
    storyBoards = service ? service->GetContentDatas() : std::vector<pb::KuvoContent>{};
    std::vector<ButtonParams> row{Labelled("添加分镜", SmallButton, ButtonState::UnSelected, subKey, Look())};
    for (size_t i = 0; i < storyBoards.size(); ++i) {
        row.push_back(Button(storyBoards[i].name(), GroupToggle, ButtonState::UnSelected, eventKey1,
                             static_cast<int>(i), Look()));
    }
    Add(2, std::move(row));
}

// Handles the add buttons of row 2 and also the buttons they open in row 3, since both rows share
// subKey. The page's own labels are tried first, then the event kinds; a label found in neither
// table does nothing.
void BMAssistEventInfo::OnSubBtnClick(bool isOn, const std::any& label) {
    // The table is constexpr and outlives the call, so its lambdas cannot capture "this"; the page
    // is handed to them as an argument.
    static constexpr LabelRoute<Page, bool> kRoutes[] = {
        {"添加事件",
         [](Page&, bool isOn) {
             if (!isOn) {
                 Remove(3);
                 return;
             }
             std::vector<ButtonParams> row;
             for (const EventKind& kind : kEventKinds) {
                 row.push_back(Labelled(std::string(kind.label), SingleButton, ButtonState::Enable, subKey));
             }
             Add(3, std::move(row));
         }},
        {"添加分镜",
         [](Page& page, bool isOn) {
             if (!isOn) {
                 Remove(3);
                 return;
             }
             // The name starts as the local time down to the second, so "确定" has something to
             // store even when the user types nothing. Typed text reaches "savename" through
             // inputKey and OnInputChange.
             page.savename = TimeTools::FormatLocalTime("%Y_%m_%d_%H_%M_%S");
             const std::vector<ButtonParams> confirm{Labelled("确定", SingleButton, ButtonState::Enable, subKey)};
             Add(3, Combines{InputArea::Create(page.savename, std::string(inputKey), std::any()),
                             ManyButton::Create(confirm, 0)});
         }},
        {"确定",
         [](Page& page, bool) {
             const Ref<Point3DCom> service = World::Com<Point3DCom>();
             if (!service) return;
             if (page.savename.empty()) {
                 Feedback("请输入分镜名称");
                 return;
             }
             service->AddContent(page.savename);
             // "storyBoards" is a copy and does not follow the service, so it is read again after
             // the add.
             page.ShowShots();
         }},
    };
    const std::string name = Text(label);
    if (const auto* route = FindRoute(kRoutes, name)) return route->run(*this, isOn);
    if (const auto* kind = FindRoute(kEventKinds, name)) CreateEvent(kind->type);
}

// Builds a marker of the given type, hands it to the service and lists the markers again. Its
// index is the length of the list as last read: with 3 markers listed, the new one gets 3. The
// service is required, while the layers only help to place the marker.
void BMAssistEventInfo::CreateEvent(pb::Point3DExt::PointType type) {
    const Ref<Point3DCom> service = World::Com<Point3DCom>();
    const Ref<LayerCom> layers = World::Com<LayerCom>();
    if (!service) return;
    pb::Point3DExt point;
    point.set_index(static_cast<int>(points.size()));
    point.set_pointtype(type);
    // The colour tells the kinds apart: blue for Once, red for Switch, and green for what remains,
    // which is Round for the buttons of this page.
    const auto [r, g, b] = type == pb::Point3DExt::Once     ? std::tuple{0, 0, 255}
                           : type == pb::Point3DExt::Switch ? std::tuple{255, 0, 0}
                                                            : std::tuple{0, 255, 0};
    pb::Color256& color = *point.mutable_color();
    color.set_r(r);
    color.set_g(g);
    color.set_b(b);
    color.set_a(255);
    // Places the marker three units in front of the main camera: an eye at (0, 2, 0) with forward
    // (0, 0, 1) gives (0, 2, 3). Without a camera the position field stays unset and the marker is
    // added all the same.
    if (const Ref<Camera> camera = layers ? layers->mainCamera() : nullptr) {
        const Transform& eye = camera->GetTransform();
        const Vec3 at = eye.Position() + 3.0f * eye.Forward();
        point.mutable_position()->set_x(at.x);
        point.mutable_position()->set_y(at.y);
        point.mutable_position()->set_z(at.z);
    }
    service->AddPoint(point);
    ShowEvents();
}

// A tap opens the actions whether it switched the toggle on or off. With 3 markers listed,
// positions 0 to 2 pass and anything else is dropped. "curPoint" holds its own reference, so the
// choice survives a rebuild of "points".
void BMAssistEventInfo::OnEventBtnClick(bool, const std::any& index) {
    const std::optional<int> i = IndexOf(index);
    if (!i || *i < 0 || *i >= static_cast<int>(points.size())) return;
    curPoint = points[*i];
    Add(3, std::vector<ButtonParams>{
               Labelled("播放", SingleButton, ButtonState::Enable, subInput),
               Labelled("绑定对象", GroupToggle, ButtonState::UnSelected, subInput, Look()),
               Labelled("绑定分镜", GroupToggle, ButtonState::UnSelected, subInput, Look()),
               Labelled("删除", SingleButton, ButtonState::Enable, subInput),
           });
}

// Lists the chosen event's bindings in row 4. Binding 2 carries "绑定对象@@2", which OnBindBtnClick
// splits back into an action and a number; "添加绑定" carries no number and thereby asks for the list
// of objects.
void BMAssistEventInfo::ShowBindings() {
    if (!curPoint) return;
    std::vector<ButtonParams> row{
        Button("添加绑定", SingleButton, ButtonState::Enable, bindKey, std::string("添加绑定"))};
    for (int i = 0; i < curPoint->pointData.datas_size(); ++i) {
        row.push_back(Button(fmt::format("对象{}", i), SingleButton, ButtonState::Enable, bindKey,
                             fmt::format("绑定对象@@{}", i)));
    }
    Add(4, std::move(row));
}

void BMAssistEventInfo::OnSubInputBtnClick(bool isOn, const std::any& label) {
    const Ref<Point3DCom> service = World::Com<Point3DCom>();
    const std::string name = Text(label);
    // A marker deleted since it was chosen has nothing left to play or bind.
    if (!service || !curPoint) {
        Feedback("事件已不在场景中");
        return;
    }
    using Service = Point3DCom&;
    // The service and the chosen marker are checked above, so the actions use both without a null
    // check of their own.
    static constexpr LabelRoute<Page, bool, Service> kRoutes[] = {
        {"播放", [](Page& page, bool, Service service) { service.PlayPoint(*page.curPoint); }},
        {"绑定对象", [](Page& page, bool isOn, Service) { isOn ? page.ShowBindings() : Remove(4); }},
        {"绑定分镜",
         [](Page& page, bool isOn, Service service) {
             if (!isOn) {
                 Remove(4);
                 return;
             }
             std::vector<ButtonParams> row;
             for (const pb::KuvoContent& shot : service.GetContentDatas()) {
                 // The shot whose id equals the event's bindcontentid starts out selected. The id
                 // travels as text behind "@@", because the binding is stored by only_id and not
                 // by a position in the list.
                 const bool bound = shot.only_id() == page.curPoint->pointData.bindcontentid();
                 row.push_back(Button(shot.name(), GroupToggle, bound ? ButtonState::Selected : ButtonState::UnSelected,
                                      bindKey, "绑定分镜@@" + shot.only_id()));
             }
             Add(4, std::move(row));
         }},
        // The list is built again, so that the deleted event is no longer offered, and its actions go with it.
        {"删除",
         [](Page& page, bool, Service service) {
             service.DeletePoint(*page.curPoint);
             page.curPoint = nullptr;
             page.ShowEvents();
         }},
    };
    if (const auto* route = FindRoute(kRoutes, name)) route->run(*this, isOn, *service);
}

// Takes the taps of rows 4 to 6, which share bindKey and differ by their text. "添加绑定" alone opens
// the list of objects, "添加绑定@@17" binds the object with index 17, and "解绑@@2" takes binding 2 off.
void BMAssistEventInfo::OnBindBtnClick(bool, const std::any& parameter) {
    const Ref<Point3DCom> service = World::Com<Point3DCom>();
    if (!service || !curPoint) return;
    const std::vector<std::string> pieces = Split(Text(parameter), "@@");
    const std::string& action = pieces[0];
    if (pieces.size() == 1) {
        if (action != "添加绑定") return;
        std::vector<ButtonParams> row;
        Ring::Get().Execute<ArchiveBase>([&row](ArchiveBase& archive) {
            // An event animates what is bound to it, so objects without an AnimCom are not
            // offered.
            if (!archive.GetComponent<AnimCom>()) return;
            row.push_back(Button(KuvoStringUtils::GetArchiveNodeName(archive), SingleButton, ButtonState::Enable,
                                 bindKey, fmt::format("添加绑定@@{}", archive.index)));
        });
        Add(6, std::move(row));
        return;
    }
    // This has to come before the number is parsed: here the second piece is a shot id, and an id
    // that is no number would be dropped below.
    if (action == "绑定分镜") {
        service->BindContent(*curPoint, pieces[1]);
        return;
    }
    const std::optional<int> number = IndexOf(pieces[1]);
    if (!number) return;
    using Service = Point3DCom&;
    // The buttons that name a binding, or the object to bind, by its number.
    static constexpr LabelRoute<Page, Service, int> kNumbered[] = {
        {"绑定对象",
         [](Page&, Service, int number) {
             Add(5, std::vector<ButtonParams>{
                        Button("更新", SingleButton, ButtonState::Enable, bindKey, fmt::format("更新@@{}", number)),
                        Button("解绑", SingleButton, ButtonState::Enable, bindKey, fmt::format("解绑@@{}", number)),
                    });
         }},
        {"添加绑定",
         [](Page& page, Service service, int number) {
             service.BindObj(*page.curPoint, number);
             page.ShowBindings();
         }},
        {"更新", [](Page& page, Service service, int number) { service.UpDateBindInfo(*page.curPoint, number); }},
        {"解绑",
         [](Page& page, Service service, int number) {
             // The buttons of row 4 name bindings by their position in "datas", so the row is
             // built anew once a binding has been taken off.
             service.UnBindObject(*page.curPoint, number);
             page.ShowBindings();
         }},
    };
    if (const auto* route = FindRoute(kNumbered, action)) route->run(*this, *service, *number);
}

// The chosen shot is copied out of "storyBoards", so the actions still have its id after that list
// is replaced. As with events, the tap's on or off state plays no part.
void BMAssistEventInfo::OnEventBtnClick1(bool, const std::any& index) {
    const std::optional<int> i = IndexOf(index);
    if (!i || *i < 0 || *i >= static_cast<int>(storyBoards.size())) return;
    curStb = storyBoards[*i];
    Add(3, std::vector<ButtonParams>{
               Button("加载", SingleButton, ButtonState::Enable, subInput1, std::string("加载")),
               Button("保存当前", SingleButton, ButtonState::Enable, subInput1, std::string("保存")),
               Button("删除", SingleButton, ButtonState::Enable, subInput1, std::string("删除")),
           });
}

void BMAssistEventInfo::OnSubInputBtnClick1(bool, const std::any& label) {
    const Ref<Point3DCom> service = World::Com<Point3DCom>();
    if (!service || !curStb) return;
    const std::string name = Text(label);
    // This refers into "curStb", so the reset has to wait until the service call has returned.
    const std::string& id = curStb->only_id();
    // The labels match what a button sends, not what it shows: the button captioned "保存当前" sends
    // "保存".
    static constexpr struct {
        std::string_view label;
        void (Point3DCom::*run)(const std::string& id);
    } kShotActions[] = {
        {"加载", &Point3DCom::LoadContent}, {"保存", &Point3DCom::SaveContent}, {"删除", &Point3DCom::DeleteContent}};
    const auto* action = FindRoute(kShotActions, name);
    if (!action) return;
    ((*service).*action->run)(id);
    if (name == "删除") {
        curStb.reset();
        ShowShots();
    }
}

// Refuses a name that is too long and keeps the last accepted one in "savename": 64 characters
// pass, 65 bring the tip.
void BMAssistEventInfo::OnInputChange(const std::string& text, const std::any&) {
    if (CharacterCount(text) > kMaxNameLength) {
        Feedback(fmt::format("分镜名称不能超过{}个字", kMaxNameLength));
        return;
    }
    savename = text;
}

}  // namespace KuvoLab
