#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/runtime/routine.h"

/// Turns foreign motion files into the application's own animation files while they are imported. Each conversion
/// runs to its end inside the call, on the main thread, and has written its file when it returns; it throws, leaving
/// no file and no rig behind, when the motion cannot be converted or written.
namespace Kuvo3::MotionConversion {

/// An MMD body motion, played on an MMD rig and copied onto the application's humanoid. The animation's name in the
/// file is the path where the file lies for good: `name`, for a file written elsewhere first and then moved there, or
/// else `savePath` itself. A motion that keys no standard bone but has face keys gives a file of its face keys alone,
/// without bone transforms; one with neither kind of key fails.
void ReadMMDAnimation(const std::filesystem::path& path, const std::filesystem::path& savePath,
                      const std::string& name = {});
/// The least and the most that a frame of the engine spends copying a motion converted over frames. Between them a
/// frame copies for as long as the frame before took without its copying (its drawing and the rest): the copying
/// takes about half of each frame while the scene draws in 33 ms or less, a smaller share of a slower frame, and no
/// frame grows by more than one frame at 30 a second.
inline constexpr std::chrono::milliseconds kShortestCopySlice{4}, kLongestCopySlice{33};

/// How a conversion over frames divides its copying among the frames.
struct CopySlices {
    std::chrono::steady_clock::duration shortest = kShortestCopySlice;  ///< The first frame's copying, and the least.
    std::chrono::steady_clock::duration longest = kLongestCopySlice;    ///< The most that one frame copies.
    /// The wall clock that the slices are measured on. Without one, a stepped engine copies the whole motion in one
    /// frame, so that a script's import ends in the same frame on any machine; otherwise the steady clock.
    std::function<std::chrono::steady_clock::time_point()> now;
};

/// The same over the following frames, for a routine to await, writing the same file: the motion is read and the file
/// written on workers, and the frames are copied one slice of wall time a frame, as long as the frame before took
/// without it, so that no frame of the engine waits for the whole motion. The rigs outlast a scene load. Fails where
/// `ReadMMDAnimation` throws, leaving no file.
platform::Routine ReadMMDAnimationOverFrames(std::filesystem::path path, std::filesystem::path savePath,
                                             std::string name = {}, CopySlices slices = {});
/// The motion of an FBX file, general or from the outside motion service, loaded as a humanoid by the general bone
/// table: the service's take, else the file's last clip with a length, copied onto the application's humanoid at 24
/// frames a second. The animation's name in the file is the file's own. Fails for a file without a humanoid or
/// without keys on its standard bones.
void ReadFBXAnimation(const std::filesystem::path& path, const std::filesystem::path& savePath);
/// The motion of an iClone FBX file, as `ReadFBXAnimation` with the iClone bone table: the file's last clip with a
/// length, else its first.
void ReadICloneAnimation(const std::filesystem::path& path, const std::filesystem::path& savePath);
/// An MMD camera motion, sampled frame by frame on a scratch camera: the scene's cameras are left as they are.
void ReadMMDCameraAnimation(const std::filesystem::path& path, const std::filesystem::path& savePath);
/// FBX camera motions are not converted: this only logs the file.
void ReadFBXCameraAnimation(const std::filesystem::path& path, const std::filesystem::path& savePath);

}  // namespace Kuvo3::MotionConversion
