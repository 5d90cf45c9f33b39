// Animation curves: named assets of one or more channels, each a function of a position in
// 0..1. Positions outside 0..1 read the end values (tweens overshoot to 8 / 7.5).
//
// File format (JSON), one file holding a list of curves; a curve's number is its place in the
// list across all files loaded, in load order:
//   {"curves": [{"name": "ac_button_release",
//                "channels": [{"name": "curve1", "type": "smooth",
//                              "points": [[0, 0], [0.6, 1.1], [1, 1]]}]}]}
// "type" is "linear" (straight pieces) or "smooth" (a Catmull-Rom curve through the points).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rt {

class Log;
class Value;

struct CurvePoint {
    double x = 0, y = 0;
};

enum class CurveKind { linear, smooth };

struct CurveChannel {
    std::string name;
    CurveKind kind = CurveKind::linear;
    std::vector<CurvePoint> points;  // ascending x
    double evaluate(double pos) const;
};

struct AnimCurve {
    std::string name;
    std::vector<CurveChannel> channels;

    int channel_count() const { return static_cast<int>(channels.size()); }
    const CurveChannel* channel(int index) const;
    const CurveChannel* channel(std::string_view name) const;
    int channel_index(std::string_view name) const;  // -1 when absent
    // 0 for a channel that does not exist.
    double evaluate(int channel_index, double pos) const;
    double evaluate(std::string_view channel_name, double pos) const;
};

class CurveLibrary {
public:
    explicit CurveLibrary(Log& log) : log_(log) {}
    void set_root(std::string root) { root_ = std::move(root); }

    // Adds a curve and returns its number; a curve of the same name is replaced in place.
    int add(AnimCurve curve);
    // Loads every curve of a file under the root; false (logged once) when the file is missing
    // or malformed. Curves of a file with a bad entry load, the bad entry is skipped.
    bool load_file(std::string_view name);
    bool load_value(const Value& root, std::string_view source);

    int count() const { return static_cast<int>(curves_.size()); }
    bool exists(std::string_view name) const { return index_of(name) >= 0; }
    int index_of(std::string_view name) const;
    const AnimCurve* get(int index) const;
    // Null for an unknown name, logged once.
    const AnimCurve* find(std::string_view name) const;

private:
    Log& log_;
    std::string root_ = ".";
    std::vector<AnimCurve> curves_;
};

}  // namespace rt
