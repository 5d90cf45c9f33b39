// Open smooth paths: a centripetal Catmull-Rom curve through every point, with an arc-length
// table so positions can be asked by fraction of the length. Fractions outside 0..1 read the
// end points (the road samples up to 1.01).
#pragma once

#include <unordered_map>
#include <vector>

namespace rt {

struct PathPoint {
    double x = 0, y = 0, speed = 1;
};

class SmoothPath {
public:
    void add_point(double x, double y, double speed = 1);
    void clear();
    int point_count() const { return static_cast<int>(points_.size()); }
    const PathPoint& point(int i) const { return points_[static_cast<std::size_t>(i)]; }

    double length() const;
    // Position at a fraction of the length; (0, 0) for a path without points.
    double x_at(double fraction) const;
    double y_at(double fraction) const;
    void position_at(double fraction, double& x, double& y) const;

private:
    void rebuild() const;

    std::vector<PathPoint> points_;
    // Sampled curve and cumulative lengths, rebuilt lazily after a change.
    mutable std::vector<double> sx_, sy_, len_;
    mutable bool dirty_ = true;
};

// Paths by number, for game code that keeps them in fields. Every call accepts a number that
// names nothing and does nothing with it.
class PathStore {
public:
    int create();
    bool exists(int id) const { return paths_.count(id) != 0; }
    void destroy(int id) { paths_.erase(id); }
    SmoothPath* get(int id);

private:
    std::unordered_map<int, SmoothPath> paths_;
    int next_ = 0;
};

}  // namespace rt
