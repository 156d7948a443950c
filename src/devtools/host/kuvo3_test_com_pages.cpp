// The built-in 2D test pages, the blank page of a new work, and the view rectangles that follow the page.

#include <algorithm>

#include "common/utils/ui_metrics.h"
#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/events/main_event.h"
#include "core/events/model_event.h"
#include "devtools/host/kuvo3_test_com.h"
#include "messages/Operation.pb.h"
#include "platform/assets/resources.h"
#include "platform/base/engine_local.h"
#include "platform/base/text.h"
#include "platform/device/folders.h"
#include "platform/device/screen.h"
#include "platform/io/files.h"
#include "render/layers/layer_com.h"
#include "render/page_fitting/page_fitting.h"
#include "render/painting/painting_com.h"
#include "ui/editor_keys.h"
#include "viewport/cameras/camera_com.h"
#include "viewport/selection/obj_select_com.h"

namespace KuvoLab {

namespace {

// Kept relative, since LoadKuvo2DLayer joins it to the streaming assets folder; an absolute path
// here would replace that folder in the join.
const std::filesystem::path kPagesFolder = "Kuvo3TestRes/Test2dKuvoLayers";

// The blank page prepared for the next open with key "0". An empty message means that none is
// prepared, and canvas then only holds the size of an earlier one, so message has to be checked
// before canvas is read.
struct KeptBlankPage {
    std::optional<pb::OpenPainting> message;
    Vec2Int canvas;  // What the page was made of, before it was fitted to the screen.
};

/// The screen as the page rules see it, a tablet's when its diagonal is large enough.
Kuvo3::PageScreen CurrentScreen() {
    // Read anew at each call, so a fitting after a rotation uses the new size.
    const Vec2Int size = Screen::Get().size;
    return {static_cast<float>(size.x), static_cast<float>(size.y), Kuvo3::KuvoUtils::IsPad()};
}

/// A square screen counts as portrait.
bool IsPortrait() {
    const Vec2Int size = Screen::Get().size;
    return size.x <= size.y;
}

/// The page's own size, which its background (the root's first child) keeps in mask elements 4 and 5.
std::pair<int, int> DocumentSize(const pb::KuvoLayer2D& root, std::string_view name) {
    // Element 5 is read below, so the mask needs at least six values; protobuf does not promise a
    // range check on repeated fields.
    if (root.nodes_size() == 0 || root.nodes(0).mask_size() < 6) {
        throw Error("The test page \"{}\" has no background with its size", name);
    }
    const pb::KuvoLayer2D& background = root.nodes(0);
    // The casts drop any fraction, so a stored width of 1080.9 becomes 1080.
    return {static_cast<int>(background.mask(4)), static_cast<int>(background.mask(5))};
}

// The pointer leads into the table itself, so it holds only as long as the table is not changed.
// Of two pages with the same name the first is found.
const pb::KuvoLayer2D* FindPage(const Kuvo3TestCom::PageTable& table, const std::string& name) {
    const auto found = std::ranges::find_if(table, [&](const auto& page) { return page.first == name; });
    return found == table.end() ? nullptr : &found->second;
}

/// The file's bytes; none, with the reason logged, when it cannot be read.
std::optional<Bytes> ReadLocalFile(const std::filesystem::path& path) {
    try {
        return ReadFile(path);
    } catch (const std::exception& failure) {
        LogError("Cant Find {}: {}", path.string(), failure.what());
        return std::nullopt;
    }
}

// Unlike ReadLocalFile, this throws on a missing or unreadable page, so its callers stop before
// they queue a message.
pb::KuvoLayer2D ReadResourcePage(std::string_view name) {
    const std::optional<std::filesystem::path> file = Resources::FindFile(name);
    if (!file) throw Error("There is no test resource \"{}\"", name);
    const Bytes bytes = ReadFile(*file);
    pb::KuvoLayer2D page;
    if (!page.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) {
        throw Error("The test resource \"{}\" is no layer tree", name);
    }
    return page;
}

void SetSize(pb::Size& size, float width, float height) {
    size.set_width(width);
    size.set_height(height);
}

}  // namespace

// Callers fill or empty the kept message through this reference. That leaves the canvas untouched,
// so a new page should be prepared with SetOpenPaintingMsgByRestart, which sets both together.
std::optional<pb::OpenPainting>& Kuvo3TestCom::rstOpenPaintingMsg() { return EngineLocal<KeptBlankPage>().message; }

// ---- Test pages

void Kuvo3TestCom::ScanTest2dKuvoLayers() { StartRoutine(LoadKuvo2DLayer()); }

Routine Kuvo3TestCom::LoadKuvo2DLayer() {
    // The pages are files of the application, read in one step, so that a run on a stepped clock repeats exactly.
    const std::filesystem::path folder = StreamingAssetsFolder() / kPagesFolder;
    // A missing index counts as an empty one: the loop finds no entry, and the tables gain
    // nothing.
    const std::optional<Bytes> index = ReadLocalFile(folder / "test2d");
    for (const std::string& entry : Split(index ? std::string(AsText(*index)) : std::string(), ";")) {
        if (entry.empty()) continue;
        // Only the first two parts count, so "Normal_7_old" means the page 7 of kind Normal.
        const std::vector<std::string> parts = Split(entry, "_");
        const std::string kind = parts[0];
        const std::string name = parts.size() > 1 ? parts[1] : std::string();
        // The index names folders: a name that would lead out of the pages' folder is skipped.
        const std::optional<std::filesystem::path> pageFolder = TryConfinePath(folder / kind, name);
        // The confinement above measures the name against folder / kind, so the kind needs a check
        // of its own: ".." as the kind would move the base that the name is held to.
        if (name.empty() || kind.find_first_of("/\\.") != std::string::npos || !pageFolder) {
            LogError("The test page entry \"{}\" names no page", entry);
            continue;
        }
        const std::optional<Bytes> bytes = ReadLocalFile(*pageFolder / "OUTPUT.bytes");
        pb::KuvoLayer2D page;
        if (!bytes || !page.ParseFromArray(bytes->data(), static_cast<int>(bytes->size()))) {
            LogError("The test page \"{}\" could not be read", entry);
            continue;
        }
        // A page of another kind goes into neither table, so FindPage never meets it.
        if (kind == "Manga") {
            mangaData.emplace_back(name, std::move(page));
        } else if (kind == "Normal") {
            normalData.emplace_back(name, std::move(page));
        }
    }
    // Set even when the index or some pages could not be read. OpenTestPage waits for this flag
    // without a limit, and a page that did not load is refused there by its key.
    isDataLoaded = true;
    co_return;
}

// Only records the choice and queues nothing. OpenTestPage later sends fileKey, and
// SendOpenPainting3 uses paintingType to choose the table.
void Kuvo3TestCom::Set2DTestFile(PaintingType type, const std::string& key) {
    Log("Set2DTestFile : {}", pb::OpenPainting::PaintingType_Name(type));
    fileKey = key;
    paintingType = type;
}

// Names come in the order of the index, and a type other than Normal or Manga gives an empty list.
std::vector<std::string> Kuvo3TestCom::Get2DTestFileList(PaintingType type) {
    const PageTable* table = type == pb::OpenPainting::Normal  ? &normalData
                             : type == pb::OpenPainting::Manga ? &mangaData
                                                               : nullptr;
    std::vector<std::string> names;
    if (table) {
        for (const auto& [name, page] : *table) names.push_back(name);
    }
    return names;
}

// Queues the open of one page. Key "0" is the blank page whatever the painting type; another key
// is looked up in the table of the current type, and an unknown one throws before anything is
// queued.
void Kuvo3TestCom::SendOpenPainting3(const std::string& key) {
    Log("存档3 PaintingType : {} name : {}", pb::OpenPainting::PaintingType_Name(paintingType), key);
    std::optional<pb::OpenPainting>& kept = rstOpenPaintingMsg();
    if (key == "0") {
        // The blank page of the last new work stays the page until the next new work, so that a scene loaded in
        // the meantime does not bring back a page of the screen's size.
        if (!kept && lastBlankPage_) kept = lastBlankPage_;
        // The last resort, when nothing was prepared and no earlier blank page is remembered. The
        // call fills the same optional that kept refers to, so the message is there to be read in
        // the next step.
        if (!kept) SetOpenPaintingMsgByRestart(Screen::Get().size.x, Screen::Get().size.y);
        ProtocalTools::QueueProtocal(pb::Command::OpenPainting, *kept);
        // Moves the sent page out of the kept slot, which makes PreparedCanvas empty again, while
        // the next open with "0" finds it in lastBlankPage_. This has to follow the queueing,
        // which still reads kept.
        lastBlankPage_ = std::exchange(kept, std::nullopt);
        return;
    }
    pb::OpenPainting request;
    request.set_isneedblend(true);
    const pb::KuvoLayer2D* page = nullptr;
    if (paintingType == pb::OpenPainting::Manga) {
        // DecodeKuvoLayerNode multiplies mask values by this scale. The Normal branch leaves it as
        // it was, so a Manga page's 0.5 stays in force until something sets it again.
        pageScale = 0.5f;
        page = FindPage(mangaData, key);
    } else if (paintingType == pb::OpenPainting::Normal) {
        page = FindPage(normalData, key);
        // Page "1" of the Normal table is the one test page sent without blending.
        if (key == "1") request.set_isneedblend(false);
    }
    // Covers both an unknown key and a painting type that has no table. OpenTestPage catches this
    // and opens the blank page.
    if (!page) {
        throw Error("There is no {} test page \"{}\"", pb::OpenPainting::PaintingType_Name(paintingType), key);
    }
    const auto [width, height] = DocumentSize(*page, key);
    const Rect rect = IsPortrait() ? ResizePagesizePortrait(width, height) : ResizePagesizeLandscape(width, height);
    *request.mutable_kuvolayer() = *page;
    // The page size is the fitted rectangle, while the origin size below stays the document's own.
    // ResizePagesize starts from the origin size, so a later refit does not build on an earlier
    // fitting.
    SetSize(*request.mutable_pagesize(), rect.width, rect.height);
    SetSize(*request.mutable_originsize(), static_cast<float>(width), static_cast<float>(height));
    request.set_type(paintingType);
    Log(": {}", pb::OpenPainting::PaintingType_Name(paintingType));
    ProtocalTools::QueueProtocal(pb::Command::OpenPainting, request);
}

// Prepares the blank page that the next open with key "0" sends. The canvas is stored apart
// because the message holds only fitted sizes, from which the requested width and height cannot be
// read back.
void Kuvo3TestCom::SetOpenPaintingMsgByRestart(int width, int height) {
    rstOpenPaintingMsg() = OpenPaintingMsgByRestart(width, height);
    EngineLocal<KeptBlankPage>().canvas = {width, height};
    // A newly prepared page starts a new work, so the page remembered from the last one must not
    // return.
    lastBlankPage_.reset();
}

// The size asked for, before fitting, while a prepared page waits to be sent; nothing once
// SendOpenPainting3 has sent it.
std::optional<Vec2Int> Kuvo3TestCom::PreparedCanvas() const {
    const KeptBlankPage& kept = EngineLocal<KeptBlankPage>();
    return kept.message ? std::optional(kept.canvas) : std::nullopt;
}

// Builds the message without storing it, so it can be called without disturbing a prepared page.
pb::OpenPainting Kuvo3TestCom::OpenPaintingMsgByRestart(int width, int height) const {
    const Rect rect = IsPortrait() ? ResizePagesizePortrait(width, height) : ResizePagesizeLandscape(width, height);
    pb::OpenPainting request;
    // Asking for the mutable layer marks the field as present, so the message carries an empty
    // root instead of none.
    request.mutable_kuvolayer();
    SetSize(*request.mutable_pagesize(), rect.width, rect.height);
    // Both sizes are the fitted one here, unlike a test page, whose origin size is that of its
    // document.
    SetSize(*request.mutable_originsize(), rect.width, rect.height);
    request.set_type(pb::OpenPainting::Normal);
    request.set_isplaying(false);
    request.set_isneedblend(false);
    return request;
}

void Kuvo3TestCom::SendOpenPainting() {
    // With a scale of 1 the page size and the origin size below come out equal.
    pageScale = 1;
    Log("存档1");
    // The page takes 80 percent of the screen's width at 16:9: a screen 1920 wide gives 1536 by
    // 864.
    const float width = 0.8f * static_cast<float>(Screen::Get().size.x);
    pb::OpenPainting request;
    *request.mutable_kuvolayer() = ReadResourcePage("Test/OUTPUT");
    SetSize(*request.mutable_pagesize(), width * pageScale, width * 9 / 16 * pageScale);
    SetSize(*request.mutable_originsize(), width, width * 9 / 16);
    request.set_type(pb::OpenPainting::Normal);
    request.set_isplaying(true);
    ProtocalTools::QueueProtocal(pb::Command::OpenPainting, request);
}

void Kuvo3TestCom::SendOpenPainting2() {
    Log("存档2");
    pb::OpenPainting request;
    // A fixed size that ignores the screen and passes through no fitting; the origin size is left
    // unset.
    SetSize(*request.mutable_pagesize(), 1080, 2029);
    request.set_type(pb::OpenPainting::Normal);
    // The assignment yields the message's own layer, so root refers into the request and the edits
    // below are sent with it.
    pb::KuvoLayer2D& root = *request.mutable_kuvolayer() = ReadResourcePage("Test/OUTPUT");
    for (int i = 0; i < std::min(root.nodes_size(), 3); ++i) Log("{} : {}", i, root.nodes(i).nodes_size());
    // Bounded by the number of nodes, so a page with fewer than three is handled too. Nodes past
    // the third keep their colours.
    for (int i = 0; i < std::min(root.nodes_size(), 3); ++i) {
        pb::KuvoLayer2D& node = *root.mutable_nodes(i);
        if (i == 0) {
            // Creates the colour when the node has none, then makes the first node opaque green.
            pb::Color256& green = *node.mutable_bgcolor();
            green.set_r(0);
            green.set_g(255);
            green.set_b(0);
            green.set_a(255);
        } else {
            // Removes the field altogether, so has_bgcolor answers false, which is not the same as
            // a colour of zeros.
            node.clear_bgcolor();
        }
    }
    ProtocalTools::QueueProtocal(pb::Command::OpenPainting, request);
}

// ---- Page fitting

// The fitting itself logs what it was asked and the page it found.
Rect Kuvo3TestCom::ResizePagesizePortrait(int width, int height) const {
    return Kuvo3::ResizePagesizePortrait(width, height, CurrentScreen());
}

Rect Kuvo3TestCom::ResizePagesizeLandscape(int width, int height) const {
    return Kuvo3::ResizePagesizeLandscape(width, height, CurrentScreen());
}

Rect Kuvo3TestCom::ResizePagesizeLandscape2(int width, int height) const {
    return Kuvo3::ResizePagesizeLandscape2(width, height, CurrentScreen());
}

// Fits the open page to the screen or, in focus mode, the current grid rectangle. With no painting
// open the result is a default rectangle, which callers pass on as it is.
Rect Kuvo3TestCom::ResizePagesize() const {
    const Ref<PaintingCom> painting = World::Com<PaintingCom>();
    if (!painting || !painting->tempPaintingMsg) return {};
    const pb::OpenPainting& open = *painting->tempPaintingMsg;
    const Vec2 size = forcusMode ? Vec2{painting->curGridRect.width, painting->curGridRect.height}
                                 : Vec2{open.originsize().width(), open.originsize().height()};
    // The fitting takes whole numbers, so fractions of the grid rectangle or page are dropped.
    const int width = static_cast<int>(size.x), height = static_cast<int>(size.y);
    return IsPortrait() ? ResizePagesizePortrait(width, height) : ResizePagesizeLandscape(width, height);
}

// ---- View rectangles

void Kuvo3TestCom::AfterWaitForOrientation() {
    const Ref<LayerCom> layers = World::Com<LayerCom>();
    // Without a layer component the request falls back to the default mode and so covers the whole
    // screen.
    const pb::SetViewMode::ViewMode mode = layers ? layers->curViewMode : pb::SetViewMode::Default;
    pb::SetViewMode request;
    request.set_mode(mode);
    // Touching both fields marks them as present, so a mode that neither branch below handles
    // still sends them, with zeros.
    request.mutable_mixedstartpos();
    request.mutable_mixedviewsize();
    const Rect rect = ResizePagesize();
    if (mode == pb::SetViewMode::Camera) {
        request.mutable_mixedstartpos()->set_x(rect.x);
        request.mutable_mixedstartpos()->set_y(rect.y);
        SetSize(*request.mutable_mixedviewsize(), rect.width, rect.height);
    } else if (mode == pb::SetViewMode::Default) {
        // The default view fills the screen, and its start stays at the zeros set up above.
        const Vec2Int screen = Screen::Get().size;
        SetSize(*request.mutable_mixedviewsize(), static_cast<float>(screen.x), static_cast<float>(screen.y));
    }
    ProtocalTools::QueueProtocal(pb::Command::SetViewMode, request);
    EventManager::Post(LayerEvent::SHOW_SCENE_GIZMO, mode != pb::SetViewMode::Camera);
    StartRoutine(CheckHollowMask());
}

// Waits a frame so that the view mode just queued has a chance to be applied first. The components
// are looked up after the wait, because a reference taken before it could be out of date.
Routine Kuvo3TestCom::CheckHollowMask() {
    co_await NextFrame();
    if (const Ref<LayerCom> layers = World::Com<LayerCom>()) {
        layers->CheckCameraHollowMask();
        layers->CheckMiniViewHollowMask();
    }
    if (const Ref<CameraCom> cameras = World::Com<CameraCom>()) cameras->CheckAxisCube();
}

// Changes fileKey for good, not just for this call, so later opens ask for "0" as well. That key
// needs no table, so the same refusal cannot come from this send.
void Kuvo3TestCom::RefuseTestPage() {
    fileKey = std::string(1, '0');
    SendOpenPainting3(fileKey);
}

// Opens the chosen page and then asks for its view mode. The first wait ends once isDataLoaded is
// set, as LoadKuvo2DLayer does, so the scan has to be started for the page to open.
Routine Kuvo3TestCom::OpenTestPage() {
    while (!isDataLoaded) co_await EndOfFrame();
    // Noted before the send, so that a report arriving at any time after it is seen as a change.
    const int opened = pagesOpened_;
    try {
        SendOpenPainting3(fileKey);
    } catch (const std::exception& refused) {
        // A test page that is not in the index is refused once; the blank page stands in, now and at later loads.
        LogError("{}; the blank page opens instead", refused.what());
        // A plain call, since C++ allows no co_await inside a catch block; the waiting goes on
        // after it.
        RefuseTestPage();
    }
    co_await EndOfFrame();
    // The view is fitted to the page that is opening, not to the one before it: the open runs in the next frame's
    // commands, and the engine reports it at once for a plain page, after its files for one with layers.
    for (int frames = 0; pagesOpened_ == opened && frames < 600; ++frames) co_await EndOfFrame();
    // Reached after the report or after 600 frames without one, so the view mode is posted in
    // either case. With no painting it falls back to Camera.
    const Ref<PaintingCom> painting = World::Com<PaintingCom>();
    EventManager::Post(MODEL_EVENT::UPDATE_VIEWMODE, painting ? painting->defaultViewMode : pb::SetViewMode::Camera);
}

void Kuvo3TestCom::ChangeFocusMode() {
    // Flipped before ResizePagesize is called, because that method reads the flag to choose
    // between the grid rectangle and the page.
    forcusMode = !forcusMode;
    const Ref<LayerCom> layers = World::Com<LayerCom>();
    pb::SetViewMode request;
    request.set_mode(layers ? layers->curViewMode : pb::SetViewMode::Default);
    request.set_focusmode(forcusMode);
    request.mutable_mixedstartpos();
    request.mutable_mixedviewsize();
    const Rect rect = ResizePagesize();
    Log("ChangeFocusMode : ({}, {}, {}, {})", rect.x, rect.y, rect.width, rect.height);
    // Other modes send nothing, but the flag stays flipped and counts at the next ResizePagesize.
    if (request.mode() != pb::SetViewMode::Camera) return;
    request.mutable_mixedstartpos()->set_x(rect.x);
    request.mutable_mixedstartpos()->set_y(rect.y);
    SetSize(*request.mutable_mixedviewsize(), rect.width, rect.height);
    ProtocalTools::QueueProtocal(pb::Command::SetViewMode, request);
}

// Puts a 100 by 100 view against the far end of both axes: on a 1920 by 1080 screen it starts at
// (1820, 980).
void Kuvo3TestCom::SendSetViewMode() {
    const Vec2Int screen = Screen::Get().size;
    pb::SetViewMode request;
    request.set_mode(pb::SetViewMode::Mixed);
    request.mutable_mixedstartpos()->set_x(static_cast<float>(screen.x) - 100);
    request.mutable_mixedstartpos()->set_y(static_cast<float>(screen.y) - 100);
    SetSize(*request.mutable_mixedviewsize(), 100, 100);
    ProtocalTools::QueueProtocal(pb::Command::SetViewMode, request);
}

void Kuvo3TestCom::Capture() {
    const Ref<PaintingCom> painting = World::Com<PaintingCom>();
    pb::CapturePainting request;
    // With no painting open the size field stays unset.
    if (painting && painting->tempPaintingMsg) *request.mutable_size() = painting->tempPaintingMsg->pagesize();
    request.set_showguides(false);
    request.set_showbgcolor(true);
    request.set_shottype(pb::CapturePainting::Shotcut);
    const std::filesystem::path path = BesideData("/../Output/Shotcut.png");
    // The folder has to exist before the request is handled, since the message carries only a
    // path.
    std::filesystem::create_directories(path.parent_path());
    request.set_path(path.string());
    ProtocalTools::QueueProtocal(pb::Command::CapturePainting, request);
}

void Kuvo3TestCom::OnRestart(const std::string&, const std::string&, const std::string&) {
    EventManager::Post(UIEvent::MAIN_UI_REMOVE_ROW_TOP, 1);
    // The selection is emptied before the reset is posted, so it does not carry entities of the
    // old scene into it.
    if (const Ref<ObjSelectCom> selection = World::Com<ObjSelectCom>()) selection->ClearSelectEntitys();
    EventManager::Post(MainEvent::SCENE_RESET);
}

// Scales the masks of the node and all its descendants in place and logs each node before its
// children. Each call scales again: at a pageScale of 0.5 a value of 800 becomes 400, and 200
// after a second call.
void Kuvo3TestCom::DecodeKuvoLayerNode(pb::KuvoLayer2D& node) const {
    std::string mask;
    for (float& value : *node.mutable_mask()) {
        value *= pageScale;
        mask += fmt::format(" {}", value);
    }
    if (node.has_bgcolor()) {
        const Color color = ProtocalTools::Color256ToColor32(node.bgcolor());
        Log("Path : {} Color : RGBA({}, {}, {}, {}) Mask : {} V : {}", node.path(), color.r, color.g, color.b, color.a,
            mask, node.visible());
    } else {
        Log("Path : {}  Mask : {} V : {}", node.path(), mask, node.visible());
    }
    for (pb::KuvoLayer2D& child : *node.mutable_nodes()) DecodeKuvoLayerNode(child);
}

}  // namespace KuvoLab
