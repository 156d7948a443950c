/*
 * Checks that each import kind and its folder name lead to one another, and that unknown names and
 * kinds are refused.
 */
#include "messages/import_asset_names.h"

#include <gtest/gtest.h>

#include "messages/Common.pb.h"

namespace Kuvo3 {
namespace {

TEST(ImportAssetNames, EachKindHasAFolderNameOfItsOwn) {
    EXPECT_EQ(ImportAssetName(pb::MMD_Actor), "MmdActor");
    EXPECT_EQ(ImportAssetName(pb::iClone_Anim), "ICloneAnim");
    // Were two kinds to share a name, the look-up would return the wrong one for at least one of
    // them.
    for (int number = 0; number <= pb::ImportAssetType_MAX; ++number) {
        const auto type = static_cast<pb::ImportAssetType>(number);
        EXPECT_EQ(FindImportAssetType(ImportAssetName(type)), type);
    }
    for (const char* name : {"MMD_Actor", "mmdactor", ""}) EXPECT_FALSE(FindImportAssetType(name)) << name;
    EXPECT_THROW(ImportAssetName(static_cast<pb::ImportAssetType>(24)), MessageError);
}

}  // namespace
}  // namespace Kuvo3
