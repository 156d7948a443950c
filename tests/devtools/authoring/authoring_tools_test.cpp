// The developer's content tools: merging storyboard templates, deleting children by name and copying folders.

#include <gmock/gmock.h>

#include "core/bus/protocal_tools.h"
#include "devtools/authoring/authoring_utils.h"
#include "devtools/authoring/prepose_merge_inspector.h"
#include "platform/io/files.h"
#include "support/engine_test.h"

namespace Kuvo3 {
namespace {

namespace fs = std::filesystem;
using KuvoLab::PreposeMergeInspector;
using testing::ElementsAre;

class AuthoringTools : public EngineTest {
protected:
    fs::path Root() const { return dataFolder.Path() / "pre"; }

    // Writes a template to <root>/<id>/<id>.kvm, the layout the merger reads. The base ids are a
    // list of entries and not a map, so their order survives into the file.
    void Template(const std::string& id, std::initializer_list<const char*> frames,
                  std::initializer_list<std::pair<int, const char*>> baseIds) {
        pb::DIYPreposing preset;
        preset.set_pid(id);
        for (const char* frame : frames) preset.add_frames()->set_fname(frame);
        for (const auto& [key, value] : baseIds) {
            auto& entry = *preset.add_baseids();
            entry.set_key(key);
            entry.set_value(value);
        }
        // A failed ASSERT leaves only this helper, not the test that called it, so the test would
        // go on without the template.
        ASSERT_TRUE(ProtocalTools::WriteMsgToFile(WithFolderCreated(Root() / id / (id + ".kvm")), preset));
    }
};

TEST_F(AuthoringTools, MergedTemplatesNumberTheirFramesAndKeepTheFirstAssetOfAKey) {
    // Key 1 stands in both templates with different values, which is the conflict the merge has to
    // settle.
    Template("a", {"x", "y", "z"}, {{0, "ch_a"}, {1, "pro_chair"}});
    Template("b", {"p", "q"}, {{1, "pro_lamp"}, {2, "bg_room"}});
    const Ref<PreposeMergeInspector> merger = SceneObject::Create("merger")->AddComponent<PreposeMergeInspector>();
    EXPECT_EQ(merger->mergeIdList.front(), "prepose_cp0602_006_1");
    EXPECT_EQ(merger->mergeIdList.back(), "prepose_cp0602_006_9");
    merger->rootPath = Root();
    merger->mergeIdList = {"a", "b"};
    merger->newIdStr = "a";  // Overwrites an input, once every input has been read.
    merger->CreateNewPre();

    const auto merged = ProtocalTools::ReadMsgFromFile<pb::DIYPreposing>(Root() / "a" / "a.kvm");
    ASSERT_TRUE(merged);
    std::vector<std::string> names, ids;
    for (const pb::DIYFrame& frame : merged->frames()) names.push_back(frame.fname());
    for (const auto& entry : merged->baseids()) ids.push_back(fmt::format("{}={}", entry.key(), entry.value()));
    // The old names are dropped for "<template>_<frame>", both counted from 1: q, the second frame
    // of the second template, becomes "2_2".
    EXPECT_THAT(names, ElementsAre("1_1", "1_2", "1_3", "2_1", "2_2"));
    // For key 1 the value of a, the first template in the list, wins and "pro_lamp" is dropped.
    // Key 2 occurs only in b and is taken over.
    EXPECT_THAT(ids, ElementsAre("0=ch_a", "1=pro_chair", "2=bg_room"));
    EXPECT_EQ(merged->pname(), "阿尔法-新建");

    // A template that is missing or cannot be read stops the merge before anything is written; so do the guards and a
    // new id that would lead out of the folder. Only the damaged template is an error.
    merger->mergeIdList = {"b", "missing"};
    merger->newIdStr = "c";
    merger->CreateNewPre();
    // Template b can be read, so a merge that wrote as it went would have left a folder here.
    EXPECT_FALSE(fs::exists(Root() / "c"));
    WriteFile(WithFolderCreated(Root() / "damaged" / "damaged.kvm"), std::string_view("not a template"));
    merger->mergeIdList = {"b", "damaged"};
    merger->CreateNewPre();
    EXPECT_FALSE(fs::exists(Root() / "c"));
    // A single error is expected although two merges failed: the missing template stops its merge
    // without one.
    EXPECT_THAT(TakeErrors(), ElementsAre(testing::HasSubstr("damaged.kvm")));
    merger->mergeIdList.clear();
    merger->CreateNewPre();
    merger->mergeIdList = {"b"};
    // Seen from the "pre" folder this id points to a sibling of it, directly in the data folder,
    // which is where the check looks.
    merger->newIdStr = "../escape";
    merger->CreateNewPre();
    EXPECT_FALSE(fs::exists(dataFolder.Path() / "escape"));
    // Without a folder the templates would be looked for wherever the program was started.
    merger->rootPath.clear();
    merger->newIdStr = "d";
    merger->CreateNewPre();
    EXPECT_FALSE(fs::exists("d"));
    // Since the errors were last taken, an empty list, an id that leads out and an empty root have
    // been tried. Only the empty root logs an error.
    EXPECT_THAT(TakeErrors(), ElementsAre(testing::HasSubstr("no template folder")));
}

TEST_F(AuthoringTools, ChildrenGoByTheStartOfTheirNamesAndFoldersAreCopiedWholeOrByTheirContents) {
    const Ref<SceneObject> root = SceneObject::Create("root");
    // The names cover an exact match, a longer name with the same start, a name that holds the
    // word further on, and one without it. The hair below "body" is the grandchild.
    for (const char* name : {"hair", "hairs", "the hair", "body"}) {
        const Ref<SceneObject> child = SceneObject::Create(name);
        child->GetTransform().SetParent(root->GetTransform(), Keep::Local);
        if (std::string_view(name) == "body")
            SceneObject::Create("hair")->GetTransform().SetParent(child->GetTransform(), Keep::Local);
    }
    KuvoLab::AuthoringUtils::DelNodes(root->GetTransform(), "hair");
    // Destruction may be deferred, so a frame passes before the remaining children are listed.
    RunFrames();
    std::vector<std::string> kept;
    for (const Ref<Transform>& child : root->GetTransform().Children()) kept.push_back(child->GetObject().name);
    EXPECT_THAT(kept, ElementsAre("the hair", "body"));
    // With both matches gone "body" has moved up to index 1.
    EXPECT_EQ(root->GetTransform().Child(1).ChildCount(), 1) << "grandchildren are never visited";

    const fs::path b = dataFolder.Path() / "B";
    WriteFile(WithFolderCreated(b / "one.txt"), std::string_view("1"));
    WriteFile(WithFolderCreated(b / "sub" / "two.txt"), std::string_view("2"));
    // CopyDirectory puts the folder itself into the target, so B appears below C.
    // CopyFilesNDirectories further down puts only the contents there, so D has no B. Neither
    // target exists beforehand.
    KuvoLab::AuthoringUtils::CopyDirectory(b, dataFolder.Path() / "C");
    EXPECT_EQ(ReadTextFile(dataFolder.Path() / "C" / "B" / "sub" / "two.txt"), "2");
    KuvoLab::AuthoringUtils::CopyFilesNDirectories(b, dataFolder.Path() / "D");
    EXPECT_EQ(ReadTextFile(dataFolder.Path() / "D" / "one.txt"), "1");
    EXPECT_EQ(ReadTextFile(dataFolder.Path() / "D" / "sub" / "two.txt"), "2");
    EXPECT_FALSE(fs::exists(dataFolder.Path() / "D" / "B"));
    // A folder copied into one of its own comes out once, without the copy inside it.
    KuvoLab::AuthoringUtils::CopyDirectory(b, b / "sub");
    // The target lies inside the source, so a copy that walked the folder while filling it would
    // come upon its own output.
    EXPECT_EQ(ReadTextFile(b / "sub" / "B" / "sub" / "two.txt"), "2");
    EXPECT_FALSE(fs::exists(b / "sub" / "B" / "sub" / "B"));
}

}  // namespace
}  // namespace Kuvo3
