// The download view and the resource lists: the named controls, the first showing asking for the server's list, the
// local tab's folders and files and the deletion of the chosen one, a download into the cache folder of its kind, and
// the rows of a resource list.

#include "ui/panels/download/download_view.h"

#include <gmock/gmock.h>

#include "common/models/data_model.h"
#include "common/tools/platform_tools.h"
#include "core/events/editor_events.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "messages/Operation.pb.h"
#include "platform/assets/resources.h"
#include "platform/canvas/button.h"
#include "platform/canvas/progress_bar.h"
#include "platform/canvas/text.h"
#include "platform/device/folders.h"
#include "platform/io/files.h"
#include "platform/io/json.h"
#include "support/engine_stand_in_server.h"
#include "ui/coordinator/coordinator_test.h"
#include "ui/editor_keys.h"
#include "ui/framework/framework_views.h"
#include "ui/managers/download_manager.h"
#include "ui/panels/download/resource_cell.h"
#include "ui/panels/download/resource_panel.h"
#include "ui/panels/download/resources_panel.h"
#include "ui/views/menu_bar/new_kuvo_lab_view.h"

namespace Kuvo3 {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::IsEmpty;

// Tests here change two things that outlive a view: the DataModel singleton and the files under
// the cache folder. A test that depends on either one sets it up itself before opening the view.
class Downloads : public CoordinatorTest {
protected:
    void SetUp() override {
        Manager()->_labView->GetObject().SetActive(false);
        // Whether a showing asks for the server's list depends on this table being there.
        // DataModel is one shared instance, so a table left in it would let the first showing skip
        // the request that the tests wait for.
        DataModel::Instance().resDict.reset();
    }
    // Shows the view through the same event the editor uses and gives it two frames to appear. The
    // count is checked with EXPECT because a function that returns a value cannot use ASSERT; with
    // no view found the result is null, with several it is the first.
    Ref<DownloadView> Open() {
        EventManager::Post(START_EVENT::OPEN_DOWNLOAD, true);
        RunFrames(2);
        const std::vector<Ref<DownloadView>> views = SceneObject::FindAll<DownloadView>();
        EXPECT_THAT(views, testing::SizeIs(1)) << "the download view opens once";
        return views.empty() ? nullptr : views.front();
    }
    static fs::path Cache() { return DataFolder() / "file_cache"; }
    // The path is relative to the cache, and its first folder is the kind: "actor/alice.kvb"
    // becomes the file alice of the kind actor. The folder has to exist before the write. The
    // content is no real package, which is enough for listing and deleting.
    static void Put(const fs::path& relative) {
        fs::create_directories((Cache() / relative).parent_path());
        WriteFile(Cache() / relative, std::string_view("bytes"));
    }
    // Reads the list as the user sees it, by the text of each row and not by the data behind it.
    // RowAt is dereferenced for each index below ItemCount, so use this only on lists short enough
    // that each item has a row.
    static std::vector<std::string> Labels(const RecyclingList& list) {
        std::vector<std::string> labels;
        for (int i = 0; i < list.ItemCount(); ++i) {
            labels.push_back(list.RowAt(i)->GetObject().GetComponentInChildren<Text>(Inactive::Include)->GetText());
        }
        return labels;
    }
};

TEST_F(Downloads, EachTemplateCarriesItsNamedControls) {
    const Ref<DownloadView> view = Open();
    // EXPECT inside the loop lets one run name all the missing controls instead of stopping at the
    // first.
    for (const char* child : {"tabs/netTab", "tabs/localTab", "netPanel/typeScroll", "netPanel/resScroll",
                              "netPanel/urlText", "netPanel/bar", "netPanel/downBtn", "netPanel/canBtn",
                              "localPanel/typeLocalScroll", "localPanel/resLocalScroll", "localPanel/importBtn"}) {
        EXPECT_TRUE(view->FindChild(child)) << BaseView::TemplatePath("DownloadView") << " lacks " << child;
    }
    // Finding a child by its path does not prove that the view's own field points to it. The other
    // tests dereference these fields without a check.
    EXPECT_TRUE(view->typeScroll && view->resScroll && view->downBtn && view->canBtn && view->urlText && view->bar &&
                view->localPanel && view->netPanel && view->typeLocalScroll && view->resLocalScroll);
    const std::pair<const char*, std::vector<const char*>> contracts[] = {
        {"ResourcesPanel", {"vScrollView"}},
        {"ResourceCell", {"text"}},
    };
    for (const auto& [typeName, children] : contracts) {
        // The view is made from its type name alone, so this also covers the link from name to
        // template. ASSERT is needed because the loop below dereferences the result.
        const Ref<BaseView> made = BaseView::CreateView(typeName, false, KVUILayer::UI);
        ASSERT_TRUE(made) << BaseView::TemplatePath(typeName) << " carries no " << typeName;
        for (const char* child : children) {
            EXPECT_TRUE(made->FindChild(child)) << BaseView::TemplatePath(typeName) << " lacks " << child;
        }
    }
    // This list is not made through CreateView: its template is instantiated as a plain object,
    // and the component is then looked up on it.
    const Ref<SceneObject> list = Resources::Instantiate(BaseView::TemplatePath("ResourcePanel"), nullptr);
    EXPECT_TRUE(list->GetComponent<ResourcePanel>());
}

TEST_F(Downloads, TheFirstShowingAsksForTheServersListAndALaterOneDoesNot) {
    const Ref<DownloadView> view = Open();
    EXPECT_TRUE(Heard("UPDATE_RES_CONFIG"));
    EXPECT_TRUE(view->isShowing);
    // Even an empty table counts as present, so the next showing has no reason to ask again.
    DataModel::Instance().resDict.emplace();
    EventManager::Post(START_EVENT::OPEN_DOWNLOAD, false);
    // Heard looks through the recorded events. Without this the request of the first showing would
    // still be found after the second one.
    posted.clear();
    Open();
    EXPECT_FALSE(Heard("UPDATE_RES_CONFIG"));
    // Without a table of resources by kind, the server tab lists no kinds and leaves the resources as they stood.
    RunUntil([] { return DataModel::Instance().resList.has_value(); }, "the first list");
    // The list may have been sorted by kind on its arrival, and its resources listed: both go, whenever it came.
    DataModel::Instance().resList.reset();
    // The table is present but has no kinds in it, which is the case the update below has to
    // handle.
    DataModel::Instance().resDict.emplace();
    // The number is recorded rather than taken to be 0, because resources may already have been
    // listed when the server's list arrived.
    const int listed = view->resScroll->ItemCount();
    view->OnUpdateDownload();
    EXPECT_EQ(view->typeScroll->ItemCount(), 0);
    EXPECT_EQ(view->resScroll->ItemCount(), listed);
}

// The files are written before the view opens, so the local tab finds them when it is tapped. They
// make two folders, actor with two files and pose with one.
TEST_F(Downloads, TheLocalTabListsTheCacheAndDeletesTheChosenFile) {
    Put("actor/alice.kvb");
    Put("actor/bob.kvb");
    Put("pose/wave.kvb");
    const Ref<DownloadView> view = Open();
    Tap("本地资源");
    EXPECT_TRUE(view->localPanel->GetObject().IsActive());
    EXPECT_FALSE(view->netPanel->GetObject().IsActive());
    // Contains leaves room for further folders in the cache. It is an ASSERT because the taps
    // below need the actor row.
    ASSERT_THAT(Labels(*view->typeLocalScroll), testing::Contains("actor"));
    EXPECT_THAT(Labels(*view->typeLocalScroll), testing::Contains("pose"));

    // A folder alone chosen deletes nothing.
    Tap("actor");
    // Rows show the file name without its extension. ElementsAre also proves that wave, from the
    // other folder, is not mixed in.
    EXPECT_THAT(Labels(*view->resLocalScroll), ElementsAre("alice", "bob"));
    Tap("删除");
    EXPECT_TRUE(fs::exists(Cache() / "actor/bob.kvb"));

    // The folder actor is still chosen from the tap above, so choosing the file completes the
    // selection.
    Tap("bob");
    Tap("删除");
    EXPECT_FALSE(fs::exists(Cache() / "actor/bob.kvb"));
    EXPECT_TRUE(fs::exists(Cache() / "actor/alice.kvb"));
    // The list is read again without reopening the view, so the deletion itself must have
    // refreshed it.
    EXPECT_THAT(Labels(*view->resLocalScroll), ElementsAre("alice"));

    // A position past the folders lists no file.
    DataModel::Instance().localSelect = static_cast<int>(DataModel::Instance().localDict.size());
    view->UpdateLocalResView();
    EXPECT_EQ(view->resLocalScroll->ItemCount(), 0);
}

TEST_F(Downloads, ADownloadLandsInTheFolderOfItsKindAndLetsGoOfTheOldPackage) {
    StandInServer server;
    server.Answer("/android/pose/girl.kvb", {"new package"});
    server.Answer("/android/pose/gone.kvb", {"missing", 404});
    const Ref<DownloadView> view = Open();
    // The target folder comes from the chosen kind and the file name from the address: pose and
    // ".../girl.kvb" give file_cache/pose/girl.kvb. The kind is set directly, so no list from the
    // server is needed.
    DataModel::Instance().currentSelect = RES_TYPE::pose;
    const fs::path target = Cache() / "pose" / "girl.kvb";
    // Loaded packages are keyed by their full path. A null value is enough here, since the check
    // after the download only asks whether the key is still there.
    DataModel::Instance().bundleList[target.string()] = nullptr;

    view->urlText->SetText(server.Address() + "/android/pose/girl.kvb");
    Tap("下载");
    // This must be checked before any frame runs. It also gives the wait below its meaning: if the
    // button had never been disabled, that wait would end at once.
    EXPECT_FALSE(view->downBtn->interactable) << "one download at a time";
    RunUntil([&] { return view->downBtn->interactable; }, "the download's end");
    EXPECT_EQ(ReadTextFile(target), "new package");
    EXPECT_FALSE(DataModel::Instance().bundleList.contains(target.string()));
    EXPECT_EQ(view->Percent(), 0);

    view->urlText->SetText(server.Address() + "/android/pose/gone.kvb");
    Tap("下载");
    RunUntil([&] { return view->downBtn->interactable; }, "the failed download's end");
    // A failed download must leave no file behind, or the error's body, "missing", would be listed
    // as a package.
    EXPECT_FALSE(fs::exists(Cache() / "pose" / "gone.kvb"));
    EXPECT_THAT(TakeErrors(), ElementsAre(testing::HasSubstr("404")));

    // With no address there is nothing to fetch.
    view->urlText->SetText("");
    Tap("下载");
    // Checked straight after the tap, when a started download would have disabled the button.
    EXPECT_TRUE(view->downBtn->interactable);
}

TEST_F(Downloads, TheStarterLibraryIsListedDownloadedIntoTheCacheAndReadFromItWithoutTheServer) {
    std::vector<std::string> tips;
    // The tips are kept in order of arrival, and the waits below count them: one after the first
    // failed update, two after the second.
    EventManager::AddEventListener(UIEvent::IMMEDIATE_COMMAND,
                                   [&tips](const std::string& tip) { tips.push_back(tip); });
    const Ref<DownloadView> view = Open();
    RunUntil([&] { return view->typeScroll->ItemCount() > 0; }, "the library's list");
    // The list is kept on disk as it arrives. The part of the test without a server relies on this
    // copy.
    EXPECT_TRUE(fs::is_regular_file(Cache() / "android" / "res.json"));

    Tap("actor");
    RunFrames(2);
    EXPECT_THAT(Labels(*view->resScroll), testing::Contains("ch_mannequin"));
    Tap("ch_mannequin");
    // Choosing a row only fills in the address. The download button then reads it from this text,
    // which is why the test above can type an address of its own.
    EXPECT_EQ(view->urlText->GetText(), DownloadManager::DOWNLOAD_URL() + "/ch/ch_mannequin.kvb");
    Tap("下载");
    RunUntil([&] { return view->downBtn->interactable; }, "the download's end");
    // The expected bytes come from the installed library and not from the download, so both copies
    // are compared with an independent source.
    const Bytes package = ReadFile(Resources::InstallFolder() / "library" / "ch" / "ch_mannequin.kvb");
    EXPECT_EQ(ReadFile(Cache() / "android" / "ch" / "ch_mannequin.kvb"), package)
        << "the cache mirrors the download area, whatever path the server serves it from";
    // One download leaves two copies: one under android, at the resource's own path, and one in
    // the folder of its kind, where the local tab looks.
    EXPECT_EQ(ReadFile(Cache() / "actor" / "ch_mannequin.kvb"), package);

    // A kept copy that was cut short, or replaced by garbage, is fetched again at the next download.
    for (const Bytes& damaged :
         {Bytes(package.begin(), package.begin() + package.size() / 2), Bytes{0xff, 0x00, 0x13}}) {
        // Both copies get the same damage, so neither can stand in for the other and only a new
        // fetch can bring the package back.
        WriteFile(Cache() / "android" / "ch" / "ch_mannequin.kvb", damaged);
        WriteFile(Cache() / "actor" / "ch_mannequin.kvb", damaged);
        Tap("下载");
        RunUntil([&] { return view->downBtn->interactable; }, "the second download's end");
        EXPECT_EQ(ReadFile(Cache() / "android" / "ch" / "ch_mannequin.kvb"), package);
        EXPECT_EQ(ReadFile(Cache() / "actor" / "ch_mannequin.kvb"), package);
    }

    // Without the server, the kept list is read; a damaged one is not, and the next reachable server replaces it.
    PlatformTools::SetKuvoTestServerAddr("http://127.0.0.1:1");
    // With the list in memory dropped, a list found after the update can only have come from the
    // kept file.
    DataModel::Instance().resList.reset();
    EventManager::Post(DOWNLOAD_EVENT::UPDATE_RES_CONFIG);
    RunUntil([&] { return !tips.empty(); }, "the tip");
    EXPECT_THAT(tips, ElementsAre("资源更新失败"));
    // The update reports its failure and still supplies a list; the tip alone does not mean that
    // there is none.
    EXPECT_TRUE(DataModel::Instance().resList.has_value());
    TakeErrors();

    // The text stops inside a string, with the quote, the brace and the bracket still open, so it
    // cannot be parsed as JSON.
    WriteFile(Cache() / "android" / "res.json", std::string_view("[{\"uri\": \"ch/"));
    DataModel::Instance().resList.reset();
    EventManager::Post(DOWNLOAD_EVENT::UPDATE_RES_CONFIG);
    RunUntil([&] { return tips.size() == 2; }, "the second tip");
    // The message differs from the first one: it says that the server cannot be reached and that
    // nothing is cached locally. A damaged copy is therefore treated like a missing one.
    EXPECT_EQ(tips.back(), "服务器无法连接且本地无资源缓存");
    EXPECT_FALSE(DataModel::Instance().resList.has_value());
    TakeErrors();

    PlatformTools::SetKuvoTestServerAddr("");
    EventManager::Post(DOWNLOAD_EVENT::UPDATE_RES_CONFIG);
    RunUntil([] { return DataModel::Instance().resList.has_value(); }, "the list again");
    // A list in memory does not prove that the file was repaired, so the file itself is parsed
    // once more.
    EXPECT_NO_THROW(ParseJson(ReadTextFile(Cache() / "android" / "res.json"), "the list"));
}

TEST_F(Downloads, TheModelViewsImporterOpensTheStartScreenWhoseButtonOpensTheDownloadView) {
    EventManager::Post(UIEvent::SHOW_MODEL_VIEW, true);
    RunFrames(2);
    Tap("导入");
    RunFrames(2);
    const std::vector<Ref<StartView>> starts = SceneObject::FindAll<StartView>();
    // The start screen must exist exactly once, since front() is used right after.
    ASSERT_THAT(starts, testing::SizeIs(1));
    EXPECT_TRUE(starts.front()->GetObject().IsActive());
    Tap("下载资源");
    RunFrames(2);
    const std::vector<Ref<DownloadView>> views = SceneObject::FindAll<DownloadView>();
    ASSERT_THAT(views, testing::SizeIs(1));
    // The kinds arrive some frames after the view opens, so the tap on a kind has to wait for
    // them.
    RunUntil([&] { return views.front()->typeScroll->ItemCount() > 0; }, "the library's list");
    Tap("actor");
    RunFrames(2);
    EXPECT_THAT(Labels(*views.front()->resScroll), testing::Contains("ch_mannequin"));
}

TEST_F(Downloads, AResourceListsRowsAndAddsACachedFigure) {
    const Ref<SceneObject> object = Resources::Instantiate(BaseView::TemplatePath("ResourcePanel"), nullptr);
    const Ref<ResourcePanel> panel = object->GetComponent<ResourcePanel>();
    std::vector<std::string> clicked;
    // The handler receives the button, and the name of its object is the row's index, not its
    // label: the row labelled "row_1" reports "1".
    panel->onClickCell = [&](const Ref<Button>& button) { clicked.push_back(button->GetObject().name); };
    const auto rows = [&] {
        std::vector<std::string> labels;
        for (const Ref<Transform>& row : object->GetTransform().Children()) {
            // Only active children count, so rows that are merely switched off when the list
            // shrinks do not show up as rows.
            if (row->GetObject().IsActive())
                labels.push_back(row->GetObject().GetComponentInChildren<Text>(Inactive::Include)->GetText());
        }
        return labels;
    };
    panel->SetCellNumber(3, "row");
    EXPECT_THAT(rows(), ElementsAre("row_0", "row_1", "row_2"));
    object->GetTransform().Child(1).GetObject().GetComponent<Button>()->clicked.Raise();
    EXPECT_THAT(clicked, ElementsAre("1"));
    panel->SetCellNumber(0, "row");
    EXPECT_THAT(rows(), IsEmpty());

    Put("actor/alice.kvb");
    // The panel lists what the last scan found, so the scan has to follow the new file.
    DataModel::Instance().ScanLocalDir();
    const Ref<Toggle> toggle = SceneObject::Create("toggle")->AddComponent<Toggle>();
    panel->UpdateView(toggle);
    EXPECT_THAT(rows(), IsEmpty()) << "only as its toggle goes on";
    // The toggle changes without telling its listeners, so the direct call below is what fills the
    // list.
    toggle->SetOnSilently(true);
    panel->UpdateView(toggle);
    ASSERT_THAT(rows(), ElementsAre("alice"));
    object->GetTransform().Child(0).GetObject().GetComponent<Button>()->clicked.Raise();
    const auto request = LastQueued<pb::AddActor>();
    EXPECT_EQ(request.id(), "alice");
    // Comparing paths instead of strings keeps the check independent of how the separators are
    // written.
    EXPECT_EQ(fs::path(request.path()), Cache() / "actor" / "alice.kvb");

    const Ref<ResourcesPanel> resources = BaseView::CreateView<ResourcesPanel>(false, KVUILayer::UI);
    resources->OnToggle(true);
    EXPECT_EQ(resources->sub_type, "basic");
    // Any value other than the default will do: it must survive hiding and showing, which proves
    // that a later showing does not go back to "basic".
    resources->sub_type = "extra";
    resources->OnToggle(false);
    EXPECT_FALSE(resources->isShowing);
    resources->OnToggle(true);
    EXPECT_EQ(resources->sub_type, "extra");
}

}  // namespace
}  // namespace Kuvo3
