#include "panels/KeyPlaces.h"

#include <algorithm>

bool Overlap(const RECT& a, const RECT& b) {
    return std::max(a.left, b.left) < std::min(a.right, b.right) && std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

std::vector<RECT> FitKeyPlaces(const std::vector<KeyPlace>& keys) {
    std::vector<RECT> places;
    places.reserve(keys.size());
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const auto free = [&](const RECT& place) {
            for (std::size_t other = 0; other < keys.size(); ++other)
                if (other != k && keys[other].shown && Overlap(place, keys[other].own))
                    return false;
            return true;
        };
        const auto found = std::find_if(keys[k].wider.begin(), keys[k].wider.end(), free);
        places.push_back(found != keys[k].wider.end() ? *found : keys[k].own);
    }
    return places;
}
