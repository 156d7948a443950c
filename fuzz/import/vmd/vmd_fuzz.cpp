// Motions: read, grouped by bone and morph, and played through their frames as the motion player does.

#include <algorithm>

#include "import/motion/motion_files.h"
#include "import/vmd/vmd_reader.h"
#include "support/fuzz_target.h"

namespace Kuvo3::fuzz {

// The first motion has keys out of order, the morph's at 10 before 5, and a bone with two keys.
// The second names a bone that is not a standard one.
std::vector<Bytes> Seeds() {
    return {
        test::BoneAndFaceSections({{"センター", 3, {1, 2, 3}}, {"頭", 0, {}}, {"センター", 10, {0, 1, 0}, {}, 0, 127}},
                                  {{"あ", 10, 1}, {"あ", 5, 0.5f}})
            .bytes,
        test::BoneAndFaceSections({{"右足ＩＫ", 0, {}}, {"unknown", 2, {1, 1, 1}}}).bytes};
}

void Run(ByteView input) {
    VMD motion;
    motion.LoadFromBytes(input);
    VMDReader reader(std::move(motion));
    // The frame count comes from the input, so the cap keeps one huge frame number from stalling
    // the run. The last frame is included: a count of 40 plays 0 to 40.
    const int last = std::min(reader.FrameCount, 300);
    for (int frame = 0; frame <= last; ++frame) {
        // Asks for every bone, with or without keys in the motion.
        for (int bone = 0; bone < VMDReader::BoneKeyFrameGroup::kBoneCount; ++bone) {
            const auto name = static_cast<VMDReader::BoneNames>(bone);
            reader.GetBoneKeyFrame(name, frame);
            VMDReader::InterporatePosition(reader, name, frame);
            VMDReader::InterporateRotation(reader, name, frame);
        }
        for (auto& [morph, group] : reader.FaceKeyFrameGroups) group.GetKeyFrame(frame);
    }
}

}  // namespace Kuvo3::fuzz
