#include "platform/base/ref.h"

#include <vector>

#include "platform/base/error.h"
#include "platform/base/type_name.h"

namespace platform {
namespace {

// No object has this serial number. It also fills slot 0, which is what makes an empty Ref test false.
constexpr int32_t kVacant = -1;

struct LivingTable {
    std::vector<int32_t> serials{kVacant};
    std::vector<uint32_t> vacantSlots;
    int32_t lastSerial = 0;
};

// Never destroyed, so that a Ref in static storage can be tested while the process exits.
LivingTable& Table() {
    static auto* const table = new LivingTable;
    return *table;
}

}  // namespace

constinit const int32_t* detail::livingSerials = &kVacant;

void detail::ThrowAbsent(const std::type_info& pointerType, bool wasDestroyed) {
    std::string name = TypeName(pointerType);
    name.pop_back();
    if (wasDestroyed) throw Error("A {} was used after its destruction", name);
    throw Error("A {} was needed, but there is none", name);
}

Object::Object() {
    LivingTable& table = Table();
    if (table.vacantSlots.empty()) {
        table.vacantSlots.push_back(static_cast<uint32_t>(table.serials.size()));
        table.serials.push_back(kVacant);
        detail::livingSerials = table.serials.data();
    }
    identity_ = {table.vacantSlots.back(), ++table.lastSerial};
    table.vacantSlots.pop_back();
    table.serials[identity_.slot] = identity_.serial;
}

Object::~Object() { Retire(); }

void Object::Retire() {
    if (!IsAlive()) return;
    Table().serials[identity_.slot] = kVacant;
    Table().vacantSlots.push_back(identity_.slot);
}

}  // namespace platform
