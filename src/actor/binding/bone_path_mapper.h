#pragma once

#include <string>
#include <vector>

#include "common/vocabulary/bone_path.h"
#include "platform/scene/fields.h"

namespace Kuvo3 {

/// An author's list of the names that models give to each bone. A new one has an empty row for every toe joint.
class BonePathMapper final : public Resource {
public:
    std::vector<std::pair<BonePath, std::vector<std::string>>> mappingDic;

    BonePathMapper() {
        using enum BonePath;
        for (const BonePath toe :
             {LeftFootExtraFinger1, LeftFootIndex1, LeftFootMiddle1, LeftFootPincky1, LeftFootRing1,
              RightFootExtraFinger1, RightFootIndex1, RightFootMiddle1, RightFootPincky1, RightFootRing1}) {
            for (int joint = 0; joint < 4; ++joint) {
                mappingDic.emplace_back().first = static_cast<BonePath>(static_cast<int>(toe) + joint);
            }
        }
    }

    void Describe(Fields& fields) { fields("mappingDic", mappingDic); }
};

}  // namespace Kuvo3
