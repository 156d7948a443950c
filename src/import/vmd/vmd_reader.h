#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "import/vmd/vmd.h"
#include "platform/runtime/worker.h"

namespace Kuvo3 {

/// A motion prepared for playback: the keys of each of the 61 standard bones and of each morph, in frame order,
/// with a cursor per bone and per morph that each look-up moves. Stepping one frame at a time takes a cheap path.
/// One reader serves one player on one thread.
class VMDReader {
public:
    using BoneKeyFrame = VMD::BoneKeyFrame;
    using FaceKeyFrame = VMD::FaceKeyFrame;

    class BoneKeyFrameGroup {
    public:
        /// The standard motion bones, by their names in the files.
        enum class BoneNames : int32_t {
            全ての親,
            センター,
            グルーブ,
            左足ＩＫ,
            左つま先ＩＫ,
            右足ＩＫ,
            右つま先ＩＫ,
            下半身,
            上半身,
            上半身2,
            首,
            頭,
            左目,
            右目,
            両目,
            左肩,
            左腕,
            左腕捩れ,
            左ひじ,
            左手首,
            右肩,
            右腕,
            右腕捩れ,
            右ひじ,
            右手首,
            左足,
            左ひざ,
            左足首,
            左つま先,
            右足,
            右ひざ,
            右足首,
            右つま先,
            左親指１,
            左親指２,
            左人指１,
            左人指２,
            左人指３,
            左中指１,
            左中指２,
            左中指３,
            左薬指１,
            左薬指２,
            左薬指３,
            左小指１,
            左小指２,
            左小指３,
            右親指１,
            右親指２,
            右人指１,
            右人指２,
            右人指３,
            右中指１,
            右中指２,
            右中指３,
            右薬指１,
            右薬指２,
            右薬指３,
            右小指１,
            右小指２,
            右小指３,
            None,
        };
        static constexpr int kBoneCount = 61;
        /// The names of bones 0 to 60, in order.
        static const std::array<std::string_view, kBoneCount>& StringBoneNames();

        BoneNames Name = BoneNames::None;
        std::vector<const BoneKeyFrame*> BoneKeyFrames;          ///< Every key, by frame.
        std::vector<const BoneKeyFrame*> BonePositionKeyFrames;  ///< Every key, by frame, the origin included.
        std::vector<const BoneKeyFrame*> BoneRotationKeyFrames;  ///< Every key, by frame.

        // The cursor.
        const BoneKeyFrame* CurrentKeyFrame = nullptr;  ///< Exactly at the frame.
        const BoneKeyFrame* LastPositionKeyFrame = nullptr;
        const BoneKeyFrame* LastRotationKeyFrame = nullptr;
        const BoneKeyFrame* NextPositionKeyFrame = nullptr;
        const BoneKeyFrame* NextRotationKeyFrame = nullptr;
        const BoneKeyFrame* NextKeyFrame = nullptr;                  ///< The nearer of the two next keys.
        const BoneKeyFrame::Interpolation* Interpolation = nullptr;  ///< Its curves, for position and rotation alike.

        /// The key exactly at the frame, or none. Moves the cursor.
        const BoneKeyFrame* GetKeyFrame(int frameNumber);

    private:
        void GetKeyFrameWithoutCash(int frameNumber);
        void GetKeyFrameUsingCash(int frameNumber);
        void ChooseNextKeyFrame();

        int frameNumberCash = 0;
        bool hasLookedUp = false;
    };

    class FaceKeyFrameGroup {
    public:
        std::string MorphName;
        std::vector<const FaceKeyFrame*> FaceKeyFrames;  ///< By frame.
        const FaceKeyFrame* CurrentMorphKeyFrame = nullptr;
        const FaceKeyFrame* LastMorphKeyFrame = nullptr;  ///< Strictly before the frame.
        const FaceKeyFrame* NextMorphKeyFrame = nullptr;

        /// The key exactly at the frame, or none. Moves the cursor.
        const FaceKeyFrame* GetKeyFrame(int frameNumber);

    private:
        int frameNumberCash = 0;
        bool hasLookedUp = false;
    };
    using BoneNames = BoneKeyFrameGroup::BoneNames;

    /// Throws when the file cannot be read; a damaged file gives the keys that could be read.
    explicit VMDReader(const std::filesystem::path& filePath);
    explicit VMDReader(VMD motion);
    /// Reads and groups on a worker thread.
    static Task<std::shared_ptr<VMDReader>> ReadVMDAsync(std::filesystem::path filePath);

    const VMD& RawVMD() const { return *rawVMD_; }
    /// The frame of the last key of any standard bone; -1 when none has a key.
    int32_t FrameCount = -1;
    std::array<BoneKeyFrameGroup, BoneKeyFrameGroup::kBoneCount> BoneKeyFrameGroups;
    /// One group per morph of the file, also in a file that keys no bone.
    std::map<std::string, FaceKeyFrameGroup> FaceKeyFrameGroups;

    BoneKeyFrameGroup& GetBoneKeyFrameGroup(BoneNames boneName) {
        return At(BoneKeyFrameGroups, static_cast<int>(boneName));
    }
    const BoneKeyFrame* GetBoneKeyFrame(BoneNames boneName, int frameNumber) {
        return GetBoneKeyFrameGroup(boneName).GetKeyFrame(frameNumber);
    }

    /// The bone's position and rotation at the frame, from the cursor that the last look-up of that frame left.
    static Vec3 InterporatePosition(VMDReader& vmdReader, BoneNames boneName, int frameNumber);
    static Quat InterporateRotation(VMDReader& vmdReader, BoneNames boneName, int frameNumber);

private:
    void ReadVMD();

    // The groups point into the motion, so it never moves.
    std::unique_ptr<VMD> rawVMD_;
};

}  // namespace Kuvo3
