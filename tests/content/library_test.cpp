#include "content/library.h"

#include "platform/assets/package.h"
#include "platform/assets/resources.h"
#include "platform/io/files.h"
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

}  // namespace
}  // namespace content
