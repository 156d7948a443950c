#pragma once

#include <map>
#include <set>

#include "core/prelude.h"

namespace Kuvo3 {

/// Numbers cameras, lights and groups. Each type has numbers of its own, and a freed number is used again.
class IdIndexDic {
public:
    /// Takes the lowest free number, from 0.
    int GetId(int type) {
        int id = 0;
        while (!dic[type].insert(id).second) ++id;
        return id;
    }

    /// Takes that very number, or logs that it is in use.
    void AddId(int id, int type) {
        if (!dic[type].insert(id).second) Log("已存在ID: {}", id);
    }

    void RemoveId(int id, int type) { dic[type].erase(id); }

private:
    std::map<int, std::set<int>> dic;
};

}  // namespace Kuvo3
