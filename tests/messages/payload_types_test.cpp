/*
 * Sorts the method numbers from -1 to 149 into unassigned, without payload, and payload named
 * apart, then compares each group with a fixed list. Methods whose payload type bears their own
 * name are left out of the lists. A change to the enum or to what PayloadType returns for a method
 * therefore shows up as a wrong count or a wrong list.
 */
#include "messages/payload_types.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "messages/unpack.h"

namespace Kuvo3 {
namespace {

TEST(PayloadTypes, EveryMethodHasItsMessageOrIsKnownToHaveNone) {
    ASSERT_EQ(pb::Command::Method_descriptor()->value_count(), 143);

    std::vector<int> unassigned;
    std::vector<std::string> withoutPayload, namedApart;
    // The range covers the whole enum: its 151 numbers less the 8 unassigned ones listed below
    // leave 143, the count asserted above.
    for (int number = -1; number <= 149; ++number) {
        const auto method = static_cast<pb::Command::Method>(number);
        const std::string& name = pb::Command::Method_Name(method);
        const auto* type = PayloadType(method);
        if (name.empty()) {
            unassigned.push_back(number);
            EXPECT_EQ(type, nullptr) << number;
        } else if (!type) {
            withoutPayload.push_back(name);
        } else if (NewMessage(*type)->GetTypeName() != "kuvo3." + name) {
            namedApart.push_back(name + ": " + type->name());
        }
    }

    EXPECT_THAT(unassigned, testing::ElementsAre(-1, 36, 37, 50, 51, 52, 86, 149));
    EXPECT_THAT(withoutPayload, testing::ElementsAre("Unknow", "ClosePainting", "OpenComplete", "LoadKuvoSceneFinished",
                                                     "RemoveGroup", "SelectAllObj", "EditCameraShot",
                                                     "OnTransformChangeBy3D", "LoadKuvoSceneProfile", "UpdateTran"));
    EXPECT_THAT(namedApart,
                testing::ElementsAre("SetCameraHollowOutMask: CameraHollowOutMask", "RecordSetData: RecordData"));
}

}  // namespace
}  // namespace Kuvo3
