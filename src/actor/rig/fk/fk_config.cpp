/*
 * Reads the JSON tables of the FK rig on first use and keeps them. The bone-to-control and finger
 * tables lie in SharedTables, held by the engine, while the limits go into limitData. A missing
 * table throws before anything is stored, so the next call tries again.
 */
#include "actor/rig/fk/fk_config.h"

#include "actor/rig/fk/bone_kinds.h"
#include "actor/rig/fk/fk_componet.h"
#include "platform/assets/resources.h"
#include "platform/base/engine_local.h"
#include "platform/io/json.h"

namespace KuvoLab {

// The fkpath of BoneLimitData is not described here, so it is not read with the row;
// LoadLimitConfig copies it from the map key.
BOOST_DESCRIBE_STRUCT(FK2IKConfig, (), (fkpath, iktype, fktype))
BOOST_DESCRIBE_STRUCT(FingerConfig, (), (name, fingers))
BOOST_DESCRIBE_STRUCT(BoneLimitData, (), (is_open, x_min, x_max, y_min, y_max, z_min, z_max, x_lock, y_lock, z_lock))

namespace {

// In the order of FingerType, where little comes before ring.
constexpr std::string_view kFingerNames[] = {
    "l_open_close", "l_in_out", "l_thumb", "l_index", "l_middle", "l_little", "l_ring",
    "r_open_close", "r_in_out", "r_thumb", "r_index", "r_middle", "r_little", "r_ring",
};

// An empty optional means not yet read, which a table without rows could not be told from
// otherwise.
struct SharedTables {
    std::optional<std::map<BonePath, FK2IKConfig>> fk2ikConfig;
    std::optional<std::vector<FingerConfig>> fingerConfig;
};

template <class Row>
std::vector<Row> ReadTable(std::string_view path) {
    const std::optional<std::string> text = Resources::Read(path);
    if (!text) throw Error("The table \"{}\" is missing", path);
    return ParseRecord<std::vector<Row>>(*text, path);
}

/// By `fkpath`. Of two rows for one bone the later counts.
template <class Row>
std::map<BonePath, Row> ReadTableOfBones(std::string_view path) {
    std::map<BonePath, Row> table;
    for (const Json& row : ReadTable<Json>(path)) {
        table[ParseEnumOrFirst<BonePath>(row.value("fkpath", ""))] = FromJson<Row>(row, path);
    }
    return table;
}

}  // namespace

std::span<const std::string_view> NamesOf(FingerType) { return kFingerNames; }

const std::map<BonePath, FK2IKConfig>& FKComponet::GetFKIKConfig() {
    auto& table = EngineLocal<SharedTables>().fk2ikConfig;
    if (!table) table = ReadTableOfBones<FK2IKConfig>("config/ik/fk2ik_config");
    return *table;
}

const std::vector<FingerConfig>& FKComponet::GetFingerConfig() {
    auto& table = EngineLocal<SharedTables>().fingerConfig;
    if (!table) table = ReadTable<FingerConfig>("config/ik/finger_config");
    return *table;
}

void FKComponet::LoadLimitConfig() {
    // Replaces the whole map, so pointers from an earlier GetBoneLimit no longer hold.
    limitData = ReadTableOfBones<BoneLimitData>("config/ik/limit_config");
    for (auto& [path, limit] : *limitData) limit.fkpath = path;
}

// Null means that the table has no row for the bone.
const BoneLimitData* FKComponet::GetBoneLimit(BonePath path) {
    if (!limitData) LoadLimitConfig();
    const auto row = limitData->find(path);
    return row != limitData->end() ? &row->second : nullptr;
}

}  // namespace KuvoLab
