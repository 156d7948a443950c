#include "ui/panels/artwork/kuvo_lab_archive_com.h"

#include "ui/not_built.h"

namespace KuvoLab {

bool KuvoLabArchiveCom::AddArtWork(const std::string&) {
    NotBuilt("KuvoLabArchiveCom::AddArtWork");
    return false;
}
bool KuvoLabArchiveCom::ActiveArtWork(const std::string&) {
    NotBuilt("KuvoLabArchiveCom::ActiveArtWork");
    return false;
}
std::vector<std::string> KuvoLabArchiveCom::GetLocalArtWorkName() const {
    NotBuilt("KuvoLabArchiveCom::GetLocalArtWorkName");
    return {};
}
std::string KuvoLabArchiveCom::GetCurrentArtWorkName() const {
    NotBuilt("KuvoLabArchiveCom::GetCurrentArtWorkName");
    return {};
}
bool KuvoLabArchiveCom::CopyArtWork(const std::string&, const std::string&) {
    NotBuilt("KuvoLabArchiveCom::CopyArtWork");
    return false;
}
bool KuvoLabArchiveCom::DeleteArtWork(const std::string&) {
    NotBuilt("KuvoLabArchiveCom::DeleteArtWork");
    return false;
}
void KuvoLabArchiveCom::LoadLastArchive() { NotBuilt("KuvoLabArchiveCom::LoadLastArchive"); }

}  // namespace KuvoLab
