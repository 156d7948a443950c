#include "animation/staging/preposing_com.h"

#include "core/not_built.h"

namespace Kuvo3 {

void PreposingCom::LoadPreposing(Shared<pb::DIYPreposing>, const std::string&) {
    NotBuilt("PreposingCom::LoadPreposing");
}

Shared<pb::DIYPreposing> PreposingCom::GetPre(const std::string&, const std::string&) {
    NotBuilt("PreposingCom::GetPre");
    return {};
}

}  // namespace Kuvo3
