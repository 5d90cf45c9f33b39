/*
 * Stores named curves and evaluates their channels at a position. Curves arrive from JSON through
 * load_file and load_value, or directly through add, which sorts the points that
 * CurveChannel::evaluate later searches. A curve's number is its index in one vector, so lookups
 * by name are linear scans that end in that index. Bad entries are dropped while loading, and
 * lookups that miss give null, -1 or 0.
 */
#include "runtime/anim/curve.h"

#include "runtime/anim/anim_file.h"
#include "runtime/data/value.h"
#include "runtime/kernel/log.h"

#include <algorithm>
#include <cmath>

namespace rt {

double CurveChannel::evaluate(double pos) const {
    if (points.empty()) return 0;
    // NaN would pass both end checks below, since its comparisons are false, and the search would
    // then run off the end. Infinities also read position 0, not the nearer end.
    if (!std::isfinite(pos)) pos = 0;
    if (pos <= points.front().x) return points.front().y;
    if (pos >= points.back().x) return points.back().y;
    // Finds the first point beyond pos. The end checks guarantee that it exists and is not the
    // first one, so both i and i + 1 are valid. This relies on ascending x; where points share an
    // x inside the curve, the last of them starts the next piece, which makes a step.
    auto it = std::upper_bound(points.begin(), points.end(), pos,
                               [](double p, const CurvePoint& c) { return p < c.x; });
    const std::size_t i = static_cast<std::size_t>(it - points.begin()) - 1;
    const CurvePoint& a = points[i];
    const CurvePoint& b = points[i + 1];
    const double span = b.x - a.x;
    const double t = span > 0 ? (pos - a.x) / span : 1.0;
    if (kind == CurveKind::linear) return a.y + (b.y - a.y) * t;
    // Catmull-Rom on the values with the end points repeated; the tangents use the
    // neighbours' slopes so unevenly spaced points do not overshoot wildly.
    auto slope = [](const CurvePoint& l, const CurvePoint& r) {
        return r.x > l.x ? (r.y - l.y) / (r.x - l.x) : 0.0;
    };
    // Each inner point's tangent is the slope between its two neighbours; an end point uses the
    // slope of its own piece. For points (0, 0), (0.6, 1.1), (1, 1) at 0.3, t is 0.5, m1 about
    // 1.83 and m2 is 1, giving 0.6125 where linear gives 0.55.
    const double m1 = i > 0 ? slope(points[i - 1], b) : slope(a, b);
    const double m2 = i + 2 < points.size() ? slope(a, points[i + 2]) : slope(a, b);
    const double t2 = t * t, t3 = t2 * t;
    // Cubic Hermite blend: t = 0 gives a.y and t = 1 gives b.y. The tangents are per unit of x, so
    // span scales them to the piece.
    return (2 * t3 - 3 * t2 + 1) * a.y + (t3 - 2 * t2 + t) * span * m1 +
           (-2 * t3 + 3 * t2) * b.y + (t3 - t2) * span * m2;
}

const CurveChannel* AnimCurve::channel(int index) const {
    if (index < 0 || index >= channel_count()) return nullptr;
    return &channels[static_cast<std::size_t>(index)];
}

const CurveChannel* AnimCurve::channel(std::string_view n) const { return channel(channel_index(n)); }

int AnimCurve::channel_index(std::string_view n) const {
    for (std::size_t i = 0; i < channels.size(); ++i)
        if (channels[i].name == n) return static_cast<int>(i);
    return -1;
}

double AnimCurve::evaluate(int index, double pos) const {
    const CurveChannel* c = channel(index);
    return c ? c->evaluate(pos) : 0.0;
}

double AnimCurve::evaluate(std::string_view n, double pos) const {
    const CurveChannel* c = channel(n);
    return c ? c->evaluate(pos) : 0.0;
}

int CurveLibrary::add(AnimCurve curve) {
    // The sort is stable so that points sharing an x keep their given order, which decides the
    // direction of a step.
    for (auto& c : curve.channels)
        std::stable_sort(c.points.begin(), c.points.end(),
                         [](const CurvePoint& a, const CurvePoint& b) { return a.x < b.x; });
    const int existing = index_of(curve.name);
    if (existing >= 0) {
        // Replacing in place keeps the number valid for holders of it. Pointers from get or find
        // are less durable: the push_back below may move every curve.
        curves_[static_cast<std::size_t>(existing)] = std::move(curve);
        return existing;
    }
    curves_.push_back(std::move(curve));
    return count() - 1;
}

bool CurveLibrary::load_file(std::string_view name) {
    auto v = read_json_file(root_, name, "curve file", log_);
    return v && load_value(*v, name);
}

// Returns true once a "curves" list is found, even if every entry in it was skipped.
bool CurveLibrary::load_value(const Value& root, std::string_view source) {
    const ValueList* list = root.get("curves").list_ptr();
    if (!list) {
        log_.once("curve file:" + std::string(source), Log::Level::error,
                  "curve file \"" + std::string(source) + "\": no \"curves\" list");
        return false;
    }
    for (std::size_t ci = 0; ci < list->size(); ++ci) {
        const Value& cv = (*list)[ci];
        AnimCurve curve;
        curve.name = text_or(cv, "name");
        const ValueList* chans = cv.get("channels").list_ptr();
        // The first problem stops the loops below, so a null chans is never dereferenced. One bad
        // channel or point rejects the whole curve, not just that part.
        std::string problem;
        if (curve.name.empty()) problem = "has no name";
        else if (!chans || chans->empty()) problem = "has no channels";
        for (std::size_t k = 0; problem.empty() && k < chans->size(); ++k) {
            const Value& ch = (*chans)[k];
            CurveChannel c;
            // Unnamed channels are numbered from 1, so the first becomes "curve1"; an unnamed
            // curve is reported by its index from 0.
            c.name = text_or(ch, "name", "curve" + std::to_string(k + 1));
            const std::string type = text_or(ch, "type", "linear");
            if (type == "smooth") c.kind = CurveKind::smooth;
            else if (type != "linear") problem = "channel " + c.name + " has unknown type " + type;
            const ValueList* pts = ch.get("points").list_ptr();
            if (!pts || pts->empty()) problem = "channel " + c.name + " has no points";
            for (std::size_t p = 0; problem.empty() && p < pts->size(); ++p) {
                const Value& pt = (*pts)[p];
                if (!pt.at(0).is_number() || !pt.at(1).is_number())
                    problem = "channel " + c.name + " has a point that is not [x, y]";
                else c.points.push_back({pt.at(0).num(), pt.at(1).num()});
            }
            curve.channels.push_back(std::move(c));
        }
        if (!problem.empty()) {
            log_.error("curve file \"" + std::string(source) + "\": curve " +
                       (curve.name.empty() ? "#" + std::to_string(ci) : curve.name) + " " +
                       problem + "; skipped");
            continue;
        }
        // Only sound curves reach add, so a skipped entry uses up no number and the curves after
        // it move up by one.
        add(std::move(curve));
    }
    return true;
}

int CurveLibrary::index_of(std::string_view name) const {
    for (std::size_t i = 0; i < curves_.size(); ++i)
        if (curves_[i].name == name) return static_cast<int>(i);
    return -1;
}

const AnimCurve* CurveLibrary::get(int index) const {
    if (index < 0 || index >= count()) return nullptr;
    return &curves_[static_cast<std::size_t>(index)];
}

// Logs a miss as an error; use exists or index_of to probe for a curve that may be absent.
const AnimCurve* CurveLibrary::find(std::string_view name) const {
    const int i = index_of(name);
    if (i < 0) {
        log_.once("curve:" + std::string(name), Log::Level::error,
                  "no animation curve named \"" + std::string(name) + "\"");
        return nullptr;
    }
    return get(i);
}

}  // namespace rt
