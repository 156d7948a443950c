#pragma once

#include <filesystem>

#include "platform/runtime/routine.h"

/// Turns foreign motion files into the application's own animation files while they are imported. Each conversion
/// runs to its end inside the call, on the main thread, and has written its file when it returns; it throws, leaving
/// no file and no rig behind, when the motion cannot be converted or written.
namespace Kuvo3::MotionConversion {

/// An MMD body motion, played on an MMD rig and copied onto the application's humanoid. The animation's name in the
/// file is the path where the file lies for good: `name`, for a file written elsewhere first and then moved there, or
/// else `savePath` itself. A motion that keys no standard bone but has face keys gives a file without bone
/// transforms (the face keys are not kept either, and a warning says so); one with neither kind of key fails.
void ReadMMDAnimation(const std::filesystem::path& path, const std::filesystem::path& savePath,
                      const std::string& name = {});
/// The same over the following frames, for a routine to await, writing the same file: the motion is read and the file
/// written on workers, and the frames are copied a few milliseconds at a time, so that no frame of the engine waits
/// for the whole motion. The rigs outlast a scene load. Fails where `ReadMMDAnimation` throws, leaving no file.
platform::Routine ReadMMDAnimationOverFrames(std::filesystem::path path, std::filesystem::path savePath,
                                             std::string name = {});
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
