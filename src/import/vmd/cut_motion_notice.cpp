/*
 * Turns the record of an early end that a VMD carries in EndedEarly into an English text for the
 * host and a Chinese one for the screen, and delivers both. DescribeCut decides whether there is
 * anything to tell and words it; TellIfCut sends the result on. An empty host text is the signal
 * between them for nothing to tell.
 */
#include "import/vmd/cut_motion_notice.h"

#include <algorithm>

#include "core/bus/protocal_tools.h"
#include "core/events/event_manager.h"
#include "core/events/ui_event.h"
#include "core/world/world.h"
#include "import/service/model_import_com.h"
#include "import/vmd/vmd.h"
#include "messages/Operation.pb.h"

namespace Kuvo3 {
namespace {

struct SectionNames {
    VMD::Section section;
    std::string_view english, chinese;
};

// Header needs its row too, since DescribeCut looks the names up before it branches on the
// section.
constexpr SectionNames kSections[] = {
    {VMD::Section::Header, "header", "文件头"},         {VMD::Section::Bones, "bone keys", "骨骼关键帧"},
    {VMD::Section::Faces, "face keys", "表情关键帧"},   {VMD::Section::Cameras, "camera keys", "镜头关键帧"},
    {VMD::Section::Lights, "light keys", "照明关键帧"}, {VMD::Section::SelfShadows, "self-shadow keys", "阴影关键帧"},
    {VMD::Section::IK, "IK switches", "IK开关关键帧"},
};

// Searches by the section member and dereferences the hit without testing for the end, so a
// section added to the enum needs a row in the table first.
const SectionNames& NamesOf(VMD::Section section) {
    return *std::ranges::find(kSections, section, &SectionNames::section);
}

}  // namespace

CutMotionNotice DescribeCut(const VMD& motion, const std::filesystem::path& file) {
    if (!motion.EndedEarly) return {};
    const VMD::Cut& cut = *motion.EndedEarly;
    // Motions of figures are often written without the camera and light lists that follow: such a file lost
    // nothing that a figure plays.
    const bool endsBeforeScene = cut.section == VMD::Section::Cameras || cut.section == VMD::Section::Lights;
    // A file that stops exactly where the camera count would begin gives no notice. With 2 stray
    // bytes there, or with 5 cameras counted and 3 read, the notice is given.
    if (endsBeforeScene && !cut.counted && cut.bytesLeft == 0) return {};
    const SectionNames& names = NamesOf(cut.section);
    const std::string name = file.filename().string();
    if (cut.section == VMD::Section::Header) {
        return {fmt::format("{} ended early, inside its header: nothing of it was read ({})", file.string(), cut.fault),
                fmt::format("动作文件“{}”提前结束：文件头不完整，什么也没有读到", name)};
    }
    if (!cut.counted) {
        return {fmt::format("{} ended early, before the count of its {}: what came before them is kept ({})",
                            file.string(), names.english, cut.fault),
                fmt::format("动作文件“{}”提前结束：{}之前的内容已读取，{}及其后的内容缺失", name, names.chinese,
                            names.chinese)};
    }
    // The count was read, as the branch above returned otherwise: 100 counted and 40 read gives
    // "40 of 100" here and "40/100" on screen.
    return {fmt::format("{} ended early, in its {}: {} of {} were read and are kept, and nothing after them ({})",
                        file.string(), names.english, cut.kept, *cut.counted, cut.fault),
            fmt::format("动作文件“{}”提前结束：{}只读到{}/{}个，其后的内容缺失", name, names.chinese, cut.kept,
                        *cut.counted)};
}

void TellIfCut(const VMD& motion, const std::filesystem::path& file) {
    const CutMotionNotice notice = DescribeCut(motion, file);
    if (notice.forHost.empty()) return;
    // The text goes in as an argument, not as the format, because a file name may hold braces.
    LogWarning("{}", notice.forHost);
    pb::CatchedError error;
    error.set_errcode(kCutMotionError);
    error.set_errmsg(notice.forHost);
    ProtocalTools::SendProtocal(pb::Command::CatchedError, error);
    EventManager::Post(UIEvent::SHOW_TIPS, notice.onScreen);
    // A page that tells the outcome of the host's import says it there too, where it stays.
    if (const auto service = World::Com<ModelImportCom>(); service && service->IsOperating()) {
        service->lastNote = notice.onScreen;
    }
}

}  // namespace Kuvo3
