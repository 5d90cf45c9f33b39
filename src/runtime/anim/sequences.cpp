/*
 * Turns JSON sequence data into shared assets and plays instances of them on layers. The renderer
 * has to be set before loading, because sprites are looked up while tracks are read. Each instance
 * points at its asset and keeps its own position, head, speed and pause flag. animate() moves the
 * heads first and then refreshes one depth drawer per layer; the drawer calls back into
 * draw_layer(), which samples the tracks at the current head.
 */
#include "runtime/anim/sequences.h"

#include "runtime/anim/anim_file.h"
#include "runtime/anim/depth_drawer.h"
#include "runtime/data/value.h"
#include "runtime/gfx/renderer.h"
#include "runtime/gfx/sprites.h"
#include "runtime/kernel/game.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace rt {
namespace {
// Divided by the room speed in animate() to give sequence frames per step.
constexpr double sequence_fps = 30;
}

// Before the first key and after the last one the end keys hold. A track without keys gives the
// default key, which is fully visible at scale 1.
SeqKey SeqTrack::sample(double frame) const {
    if (keys.empty()) return {};
    if (frame <= keys.front().frame) return keys.front();
    if (frame >= keys.back().frame) return keys.back();
    // The two returns above leave a frame strictly inside the keys, so the search finds neither
    // begin nor end and the key before it exists. Where keys share a frame, lo is the last of
    // them.
    auto it = std::upper_bound(keys.begin(), keys.end(), frame,
                               [](double f, const SeqKey& k) { return f < k.frame; });
    const SeqKey& hi = *it;
    const SeqKey& lo = *(it - 1);
    // With yscale 1 at frame 0 and 0.1 at frame 20, frame 5 gives t = 0.25 and a yscale of 0.775.
    const double t = hi.frame > lo.frame ? (frame - lo.frame) / (hi.frame - lo.frame) : 0;
    auto mix = [t](double a, double b) { return a + (b - a) * t; };
    SeqKey k;
    k.frame = frame;
    k.x = mix(lo.x, hi.x);
    k.y = mix(lo.y, hi.y);
    k.xscale = mix(lo.xscale, hi.xscale);
    k.yscale = mix(lo.yscale, hi.yscale);
    // Angles mix as plain numbers, not along the shorter way: 350 to 10 turns back through 180.
    k.angle = mix(lo.angle, hi.angle);
    k.alpha = mix(lo.alpha, hi.alpha);
    k.image = lo.image;
    return k;
}

SequenceSystem::SequenceSystem(Game& game) : game_(game) {}
SequenceSystem::~SequenceSystem() = default;

// --- assets -----------------------------------------------------------------------------

bool SequenceSystem::load_file(std::string_view name) {
    auto v = read_json_file(bundle_root(game_, root_), name, "sequence file", game_.log());
    return v && load_value(*v, name);
}

// True means the list was there, even if entries in it were skipped.
bool SequenceSystem::load_value(const Value& v, std::string_view source) {
    const std::string src(source);
    const ValueList* list = v.get("sequences").list_ptr();
    if (!list) {
        game_.log().once("sequence file:" + src, Log::Level::error,
                         "sequence file \"" + src + "\": no \"sequences\" list");
        return false;
    }
    for (const Value& sv : *list) {
        // Built apart from assets_, so a loaded asset of the same name stays as it is until the
        // new one is complete.
        auto seq = std::make_unique<SequenceData>();
        seq->name = text_or(sv, "name");
        if (seq->name.empty()) {
            game_.log().error("sequence file \"" + src + "\": a sequence without a name; skipped");
            continue;
        }
        // The latest key frame of the tracks, used as the length when the file gives none.
        double last = 0;
        if (const ValueList* tracks = sv.get("tracks").list_ptr())
            for (const Value& tv : *tracks) {
                SeqTrack track;
                track.sprite_name = text_or(tv, "sprite");
                // Without a renderer the sprite stays -1 and draw_layer() passes over the track.
                if (renderer_ && !track.sprite_name.empty())
                    track.sprite = renderer_->sprites().find(track.sprite_name);
                // Starts from the defaults for each track, so values carry from key to key but not
                // from one track to the next.
                SeqKey prev;
                if (const ValueList* keys = tv.get("keys").list_ptr())
                    for (const Value& kv : *keys) {
                        if (!kv.is_map()) continue;
                        SeqKey k = prev;
                        // A missing or non-finite number leaves the value copied from the previous
                        // key. This holds for "frame" too, so a key without one lands on the same
                        // frame as the key before it.
                        auto read = [&](const char* key, double& field) {
                            const double n = num_or(kv, key, field);
                            if (std::isfinite(n)) field = n;
                        };
                        read("frame", k.frame);
                        read("x", k.x);
                        read("y", k.y);
                        read("xscale", k.xscale);
                        read("yscale", k.yscale);
                        read("angle", k.angle);
                        read("alpha", k.alpha);
                        read("image", k.image);
                        track.keys.push_back(k);
                        prev = k;
                    }
                // sample() searches by bisection and needs this order. Values were already
                // inherited in file order, and a stable sort keeps keys on one frame in that
                // order, which makes a jump possible.
                std::stable_sort(track.keys.begin(), track.keys.end(),
                                 [](const SeqKey& a, const SeqKey& b) { return a.frame < b.frame; });
                if (!track.keys.empty()) last = std::max(last, track.keys.back().frame);
                seq->tracks.push_back(std::move(track));
            }
        // A length of zero or less counts as not given. Keys up to frame 20 then give 20, and a
        // lone key at frame 0 gives 1. The result is above zero, as the clamps on the head
        // require.
        const double frames = num_or(sv, "frames", last);
        seq->frames = std::isfinite(frames) && frames > 0 ? frames : std::max(last, 1.0);
        // A reload replaces the asset's content in place, so playing copies stay valid.
        bool replaced = false;
        // Names stay unique in assets_: a repeated name, even within one file, overwrites the
        // earlier entry. If the new length is shorter, a running head is pulled back by the next
        // animate().
        for (auto& a : assets_)
            if (a->name == seq->name) {
                *a = std::move(*seq);
                replaced = true;
                break;
            }
        if (!replaced) assets_.push_back(std::move(seq));
    }
    return true;
}

const SequenceData* SequenceSystem::find(std::string_view name) const {
    for (const auto& a : assets_)
        if (a->name == name) return a.get();
    return nullptr;
}

// --- layers -----------------------------------------------------------------------------

int SequenceSystem::layer_create(double depth, std::string_view name) {
    // Ids count up and are not reused, so an old id cannot reach a newer layer.
    const int id = next_layer_++;
    layers_[id] = Layer{std::string(name), depth, {}};
    return id;
}

int SequenceSystem::layer_find(std::string_view name) const {
    // Names may repeat; the walk goes by id, so the oldest layer of that name is found.
    for (const auto& [id, l] : layers_)
        if (l.name == name) return id;
    return -1;
}

bool SequenceSystem::layer_exists(int id) const { return layers_.count(id) != 0; }

double SequenceSystem::layer_depth(int id) const {
    auto it = layers_.find(id);
    // An unknown layer also reads as depth 0; layer_exists() tells the two apart.
    return it == layers_.end() ? 0 : it->second.depth;
}

void SequenceSystem::layer_destroy(int id) {
    auto it = layers_.find(id);
    if (it == layers_.end()) return;
    // Done before the erase, because the layer's entry holds the reference to the drawer.
    drop_depth_drawer(it->second.drawer);
    layers_.erase(it);
    // Sequences left behind would keep advancing in animate() with no layer to draw them.
    std::erase_if(sequences_, [id](const auto& kv) { return kv.second.layer == id; });
}

// --- sequences --------------------------------------------------------------------------

SequenceSystem::Playing* SequenceSystem::playing(int id) {
    auto it = sequences_.find(id);
    return it == sequences_.end() ? nullptr : &it->second;
}

const SequenceSystem::Playing* SequenceSystem::playing(int id) const {
    auto it = sequences_.find(id);
    return it == sequences_.end() ? nullptr : &it->second;
}

int SequenceSystem::sequence_create(int layer, std::string_view sequence, double x, double y) {
    // The asset is checked before the layer, so an unknown name is logged even when the layer is
    // missing too. A missing layer alone returns -1 without a message.
    const SequenceData* data = find(sequence);
    if (!data) {
        game_.log().once("sequence:" + std::string(sequence), Log::Level::error,
                         "no sequence named \"" + std::string(sequence) + "\"");
        return -1;
    }
    if (!layer_exists(layer)) return -1;
    const int id = next_sequence_++;
    // The new entry starts at head 0, speed 1 and unpaused, so it moves on the next animate().
    Playing& p = sequences_[id];
    p.layer = layer;
    p.data = data;
    p.x = x;
    p.y = y;
    return id;
}

bool SequenceSystem::sequence_exists(int id) const { return sequences_.count(id) != 0; }
void SequenceSystem::sequence_destroy(int id) { sequences_.erase(id); }

void SequenceSystem::sequence_position(int id, double x, double y) {
    if (Playing* p = playing(id)) {
        p->x = x;
        p->y = y;
    }
}

void SequenceSystem::sequence_play(int id) {
    // Does not rewind. A sequence that has reached its end stays there until its head is set back.
    if (Playing* p = playing(id)) p->paused = false;
}

void SequenceSystem::sequence_pause(int id) {
    if (Playing* p = playing(id)) p->paused = true;
}

bool SequenceSystem::sequence_paused(int id) const {
    const Playing* p = playing(id);
    return p && p->paused;
}

bool SequenceSystem::sequence_finished(int id) const {
    const Playing* p = playing(id);
    // Judged by the head alone. A sequence with negative speed comes to rest at 0 and does not
    // count as finished there.
    return p && p->head >= p->data->frames;
}

double SequenceSystem::sequence_headpos(int id) const {
    const Playing* p = playing(id);
    return p ? p->head : 0;
}

void SequenceSystem::sequence_set_headpos(int id, double frame) {
    // NaN would pass through the clamp and stay in the head, so non-finite frames are ignored.
    // Seeking to the full length makes the sequence finished.
    if (Playing* p = playing(id))
        if (std::isfinite(frame)) p->head = std::clamp(frame, 0.0, p->data->frames);
}

void SequenceSystem::sequence_speed(int id, double speed) {
    // Negative speeds run backwards and 0 holds the head without setting the pause flag.
    if (Playing* p = playing(id))
        if (std::isfinite(speed)) p->speed = speed;
}

void SequenceSystem::draw_layer(int layer) {
    if (!renderer_) return;
    // Goes by id and then by track order in the file. Paused and finished sequences are drawn as
    // well.
    for (const auto& [id, p] : sequences_) {
        if (p.layer != layer) continue;
        for (const SeqTrack& t : p.data->tracks) {
            // A track without keys would otherwise sample to the default key and appear at full
            // alpha.
            if (t.sprite < 0 || t.keys.empty()) continue;
            const SeqKey k = t.sample(p.head);
            SpriteDraw d;
            d.sprite = t.sprite;
            d.frame = k.image;
            d.x = p.x + k.x;
            d.y = p.y + k.y;
            d.xscale = k.xscale;
            d.yscale = k.yscale;
            d.angle = k.angle;
            d.alpha = std::clamp(k.alpha, 0.0, 1.0);
            renderer_->draw_sprite(d);
        }
    }
}

void SequenceSystem::animate(Game& game) {
    // At a room speed of 60 the rate is 0.5, so 20 frames last 40 steps.
    const double rate = sequence_fps / game.room_speed();
    for (auto& [id, p] : sequences_)
        if (!p.paused) p.head = std::clamp(p.head + p.speed * rate, 0.0, p.data->frames);
    for (auto& [id, l] : layers_) {
        // The callback keeps the id rather than a reference to the map entry.
        const int lid = id;
        keep_depth_drawer(game, l.drawer, l.depth, [this, lid] { draw_layer(lid); });
    }
}

}  // namespace rt
