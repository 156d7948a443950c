#pragma once

#include <algorithm>
#include <vector>

namespace platform {

/// Where `value` is in `items`, or their end, found by a search from both ends at once: the cost is the distance from
/// the nearer end, for lists that lose their oldest items as often as their newest.
template <class T>
typename std::vector<T>::iterator FindFromEitherEnd(std::vector<T>& items, const T& value) {
    auto front = items.begin();
    auto back = items.end();
    while (front != back) {
        if (*front == value) return front;
        if (*--back == value) return back;
        if (front != back) ++front;
    }
    return items.end();
}

}  // namespace platform
