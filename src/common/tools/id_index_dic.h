#pragma once

#include <algorithm>
#include <map>
#include <set>

#include "core/prelude.h"

namespace Kuvo3 {

/// Numbers cameras, lights and groups. Each type has numbers of its own, and a freed number is used again.
class IdIndexDic {
public:
    /// Takes the lowest free number, from 0.
    int GetId(int type) {
        // Every number below the hint is taken, so a load that numbers thousands of groups does not count up from 0
        // for each.
        std::set<int>& taken = dic[type];
        int& id = lowestFree[type];
        while (!taken.insert(id).second) ++id;
        return id++;
    }

    /// Takes that very number, or logs that it is in use.
    void AddId(int id, int type) {
        if (!dic[type].insert(id).second) Log("已存在ID: {}", id);
    }

    void RemoveId(int id, int type) {
        if (dic[type].erase(id) > 0 && id >= 0) lowestFree[type] = std::min(lowestFree[type], id);
    }

private:
    std::map<int, std::set<int>> dic;
    std::map<int, int> lowestFree;  // By type.
};

}  // namespace Kuvo3
