#include "content/library.h"

#include "platform/assets/package.h"
#include "platform/assets/resources.h"
#include "platform/io/files.h"
#include "platform/io/json.h"
#include "support/runtime_test.h"

namespace content {
namespace {

class Library : public RuntimeTest, public testing::WithParamInterface<LibraryItem> {
protected:
    std::filesystem::path File() const {
        return Resources::InstallFolder() / "library" / fmt::format("{}.kvb", GetParam().name);
    }
};

TEST_P(Library, PackageLoads) {
    const Package package(File());
    EXPECT_EQ(package.GetName(), GetParam().name);
    EXPECT_FALSE(package.LoadAll<Resource>().empty());
    for (const auto& model : package.LoadAll<ObjectTemplate>()) EXPECT_TRUE(model->Instantiate());
}

TEST_P(Library, PackageComesOutTheSameEveryTime) {
    PackageWriter package{std::string(GetParam().name)};
    GetParam().fill(package);
    EXPECT_TRUE(package.Finish() == ReadFile(File()));
}

INSTANTIATE_TEST_SUITE_P(Items, Library, testing::ValuesIn(LibraryItems().begin(), LibraryItems().end()),
                         [](const auto& test) { return std::filesystem::path(test.param.name).stem().string(); });

// The menus label a folder by the name the engine ships for its path, and by its bare id where there is none: each
// folder on the way to an item that a page lists needs a name a person can read.
class LibraryFolders : public RuntimeTest {};

TEST_F(LibraryFolders, EachFolderThatThePagesListHasAName) {
    const Json names = ParseJson(Resources::Read("AssetsTreeTrans").value_or("{}"), "AssetsTreeTrans");
    ASSERT_TRUE(names.is_object());
    std::vector<std::string_view> paths;
    for (const LibraryItem& item : LibraryItems()) paths.push_back(item.name);
    for (const LibraryPreset& preset : LibraryPresets()) paths.push_back(preset.name);
    constexpr std::string_view kListed[] = {"anim", "appreciate", "bg",  "ch",   "face", "globalcolor",
                                            "pose", "preposing",  "pro", "quad", "scene"};
    for (const std::string_view path : paths) {
        if (std::ranges::find(kListed, path.substr(0, path.find('/'))) == std::end(kListed)) continue;
        for (size_t end = path.find('/'); end != std::string_view::npos; end = path.find('/', end + 1)) {
            const std::string folder(path.substr(0, end));
            EXPECT_TRUE(names.contains(folder) && names[folder].is_string())
                << folder << " (on the way to " << path << ") has no name";
        }
    }
}

}  // namespace
}  // namespace content
