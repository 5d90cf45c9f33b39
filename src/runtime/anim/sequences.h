// Timeline sequences played on run-time layers. A layer is a named depth; sequences on it are
// drawn there among the instances, in the order they were made. A sequence plays once, at 30
// frames per second of its own time at any frame rate, and then holds its last frame.
//
// Sequence file format (JSON):
//   {"sequences": [{"name": "seq_parachute", "frames": 20,
//      "tracks": [{"sprite": "spr_parachute",
//                  "keys": [{"frame": 0, "x": 0, "y": 0, "xscale": 1, "yscale": 1,
//                            "angle": 0, "alpha": 1, "image": 0},
//                           {"frame": 20, "yscale": 0.1, "alpha": 0}]}]}]}
// A key's missing values repeat the previous key's; values between keys are linear except the
// sprite frame ("image"), which holds. Positions are relative to the sequence's position.
#pragma once

#include "runtime/kernel/ref.h"
#include "runtime/kernel/system.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class Game;
class Renderer;
class Value;
class rt_depth_drawer;

struct SeqKey {
    double frame = 0, x = 0, y = 0, xscale = 1, yscale = 1, angle = 0, alpha = 1, image = 0;
};

struct SeqTrack {
    std::string sprite_name;
    int sprite = -1;
    std::vector<SeqKey> keys;  // ascending frame
    SeqKey sample(double frame) const;
};

struct SequenceData {
    std::string name;
    double frames = 1;
    std::vector<SeqTrack> tracks;
};

class SequenceSystem : public System {
public:
    explicit SequenceSystem(Game& game);
    ~SequenceSystem() override;

    // Data files are read under this folder; by default the bundle of the Files service.
    void set_root(std::string root) { root_ = std::move(root); }
    void set_renderer(Renderer* renderer) { renderer_ = renderer; }

    // --- sequence assets --------------------------------------------------------------
    // False (logged once) for a missing or malformed file; bad entries are skipped.
    bool load_file(std::string_view name);
    bool load_value(const Value& v, std::string_view source);
    const SequenceData* find(std::string_view name) const;

    // --- layers -----------------------------------------------------------------------
    int layer_create(double depth, std::string_view name);
    int layer_find(std::string_view name) const;  // -1 when none
    bool layer_exists(int id) const;
    double layer_depth(int id) const;
    void layer_destroy(int id);  // with its sequences

    // --- sequences on layers ----------------------------------------------------------
    // A playing instance of a sequence asset at (x, y); -1 for an unknown layer or asset.
    int sequence_create(int layer, std::string_view sequence, double x, double y);
    bool sequence_exists(int id) const;
    void sequence_destroy(int id);
    void sequence_position(int id, double x, double y);
    void sequence_play(int id);
    void sequence_pause(int id);
    bool sequence_paused(int id) const;
    bool sequence_finished(int id) const;
    double sequence_headpos(int id) const;
    void sequence_set_headpos(int id, double frame);
    void sequence_speed(int id, double speed);

    void animate(Game&) override;

private:
    struct Playing {
        int layer = -1;
        const SequenceData* data = nullptr;
        double x = 0, y = 0, head = 0, speed = 1;
        bool paused = false;
    };
    struct Layer {
        std::string name;
        double depth = 0;
        Ref<rt_depth_drawer> drawer;
    };
    Playing* playing(int id);
    const Playing* playing(int id) const;
    void draw_layer(int layer);

    Game& game_;
    Renderer* renderer_ = nullptr;
    std::string root_;  // empty: the bundle
    std::vector<std::unique_ptr<SequenceData>> assets_;  // stable addresses for Playing::data
    std::map<int, Layer> layers_;
    std::map<int, Playing> sequences_;  // by id, that is in creation order
    int next_layer_ = 0, next_sequence_ = 0;
};

}  // namespace rt
