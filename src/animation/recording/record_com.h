#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "core/world/com_singleton.h"
#include "messages/Operation.pb.h"

namespace Kuvo3 {

/// How a recording is made. One set for the whole process, which the host and the editor pages share; it is not saved.
struct RecordSettings {
    int recordWidth = 256;  ///< Of the video, in pixels.
    int recordHeight = 256;
    int recordBeginFrame = 0;  ///< The first timeline frame recorded.
    int recordEndFrame = 50;   ///< Recording stops short of this frame.
    int recordFrameSpace = 1;  ///< Timeline frames from one recorded frame to the next.
    int recordFrameRate = 24;  ///< Of the video; a timeline frame f shows at f / rate seconds.

    /// Why these settings make no video; empty when they do.
    std::string Fault() const;
};

/// Why a recording made no video.
enum class RecordFault {
    None,
    Busy,      ///< Another recording was running.
    NoFrames,  ///< The end frame is not after the first one.
    Settings,  ///< A size, frame step or frame rate below 1.
    Writing,   ///< The pictures could not be taken or the file could not be written.
};

/// Records a range of timeline frames into a silent MP4 video, one frame per engine frame, and answers the host's
/// recording commands. One recording runs at a time.
class RecordCom final : public ComSingleton<RecordCom> {
public:
    /// `success`, and the file that was written; an empty path on failure.
    using Finished = std::function<void(bool success, const std::string& path)>;

    static RecordSettings& Settings();

    /// From the start of a recording until its file is complete, or it has failed.
    bool isRecording = false;
    /// Why the latest recording made no video, as its callback is called; `None` after one that did.
    RecordFault lastFault = RecordFault::None;

    /// Records with the present settings into a file of the recorder's choosing, and calls back when it is complete.
    /// A request while a recording runs is called back at once with false. `savePath` is not used.
    void RecordGif(const std::string& savePath, Finished callback);

    /// The same into `file`, which is replaced only once the new video is whole. Empty lets the recorder choose.
    void Record(std::filesystem::path file, Finished callback);

private:
    void OnCreate() override;
    void OnRecordSetData(pb::RecordData request);
    void OnRecordOpeartion(pb::RecordOpeartion request);

    Routine Recording(std::filesystem::path file, RecordSettings settings, Finished callback);
};

}  // namespace Kuvo3
