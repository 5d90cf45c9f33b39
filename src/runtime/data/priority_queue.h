// A priority queue for target choices: taken out highest first or lowest (nearest) first.
// Equal priorities come out in the order they went in, so a run is repeatable.
#pragma once

#include <algorithm>
#include <cstddef>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace rt {

template <class T>
class PriorityQueue {
public:
    void add(T value, double priority) {
        if (priority != priority) priority = -std::numeric_limits<double>::infinity();  // NaN
        // Kept sorted by priority; among equals the newest goes last.
        auto it = std::upper_bound(items_.begin(), items_.end(), priority,
                                   [](double p, const Item& e) { return p < e.priority; });
        items_.insert(it, Item{priority, std::move(value)});
    }
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    void clear() { items_.clear(); }

    // Highest priority; among equals the first added.
    std::optional<T> take_max() {
        if (items_.empty()) return std::nullopt;
        auto it = first_of_priority(items_.back().priority);
        T v = std::move(it->value);
        items_.erase(it);
        return v;
    }
    // Lowest priority (nearest first when the priority is a distance); among equals the first.
    std::optional<T> take_min() {
        if (items_.empty()) return std::nullopt;
        T v = std::move(items_.front().value);
        items_.erase(items_.begin());
        return v;
    }
    const T* peek_max() const {
        return items_.empty() ? nullptr : &first_of_priority(items_.back().priority)->value;
    }
    const T* peek_min() const { return items_.empty() ? nullptr : &items_.front().value; }

private:
    struct Item {
        double priority;
        T value;
    };
    auto first_of_priority(double p) {
        return std::lower_bound(items_.begin(), items_.end(), p,
                                [](const Item& e, double q) { return e.priority < q; });
    }
    auto first_of_priority(double p) const {
        return std::lower_bound(items_.begin(), items_.end(), p,
                                [](const Item& e, double q) { return e.priority < q; });
    }
    std::vector<Item> items_;
};

}  // namespace rt
