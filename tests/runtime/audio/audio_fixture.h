// Sound bundles written by the tests themselves: sine tones as WAV, OGG made from them with
// oggenc, and a game with the audio system attached.
#pragma once

#include "support/game_fixture.h"
#include "support/temp_dir.h"
#include "runtime/audio/audio.h"
#include "runtime/audio/pcm.h"
#include "runtime/kernel/game.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace audiotest {

namespace fs = std::filesystem;

inline fs::path temp_dir(const std::string& name) {
    return testing_support::fresh_folder("audiotest_" + name);
}

inline void write_bytes(const fs::path& p, const std::vector<std::uint8_t>& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream f(p, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void put16(std::vector<std::uint8_t>& b, unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
inline void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// A WAV file of raw sample bytes in the given format.
inline std::vector<std::uint8_t> wav_bytes(int tag, int channels, int rate, int bits,
                                           const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> b = {'R', 'I', 'F', 'F'};
    put32(b, static_cast<std::uint32_t>(36 + data.size()));
    for (char c : std::string("WAVEfmt ")) b.push_back(static_cast<std::uint8_t>(c));
    put32(b, 16);
    put16(b, static_cast<unsigned>(tag));
    put16(b, static_cast<unsigned>(channels));
    put32(b, static_cast<std::uint32_t>(rate));
    put32(b, static_cast<std::uint32_t>(rate * channels * bits / 8));
    put16(b, static_cast<unsigned>(channels * bits / 8));
    put16(b, static_cast<unsigned>(bits));
    for (char c : std::string("data")) b.push_back(static_cast<std::uint8_t>(c));
    put32(b, static_cast<std::uint32_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

inline rt::Pcm tone(double seconds, double freq, double amplitude, int channels = 1, int rate = 44100) {
    rt::Pcm p;
    p.channels = channels;
    p.rate = rate;
    const auto frames = static_cast<std::size_t>(seconds * rate);
    for (std::size_t i = 0; i < frames; ++i) {
        const double v = amplitude * 32767.0 * std::sin(2 * M_PI * freq * static_cast<double>(i) / rate);
        for (int c = 0; c < channels; ++c) p.samples.push_back(static_cast<std::int16_t>(v));
    }
    return p;
}

inline void write_wav(const fs::path& path, const rt::Pcm& pcm) {
    std::vector<std::uint8_t> data;
    for (std::int16_t s : pcm.samples) put16(data, static_cast<std::uint16_t>(s));
    write_bytes(path, wav_bytes(1, pcm.channels, pcm.rate, 16, data));
}

// Encodes with oggenc (a build dependency); false when that fails.
inline bool write_ogg(const fs::path& path, const rt::Pcm& pcm) {
    const fs::path wav = path.string() + ".src.wav";
    write_wav(wav, pcm);
    const std::string cmd = "oggenc -Q -q 2 -o '" + path.string() + "' '" + wav.string() + "'";
    const bool ok = std::system(cmd.c_str()) == 0 && fs::exists(path);
    fs::remove(wav);
    return ok;
}

// The bundle most tests share, made once per process:
//   sounds/tone.wav   0.5 s 440 Hz mono        sounds/blip.wav  0.08 s mono
//   sounds/music.ogg  3 s stereo                sounds/dup.ogg + sounds/dup.wav
//   sounds/broken.ogg not audio at all          voice/line.ogg   2 s mono
//   voice/other.ogg   1 s mono                  voice/fake.ogg   a WAV named .ogg
inline const fs::path& shared_bundle() {
    static const fs::path dir = [] {
        const fs::path d = temp_dir("bundle");
        write_wav(d / "sounds/tone.wav", tone(0.5, 440, 0.5));
        write_wav(d / "sounds/blip.wav", tone(0.08, 880, 0.5));
        write_ogg(d / "sounds/music.ogg", tone(3.0, 220, 0.4, 2));
        write_ogg(d / "sounds/dup.ogg", tone(0.3, 330, 0.4));
        write_wav(d / "sounds/dup.wav", tone(0.6, 330, 0.4));
        write_bytes(d / "sounds/broken.ogg", std::vector<std::uint8_t>(3000, 0x5A));
        write_ogg(d / "voice/line.ogg", tone(2.0, 300, 0.5));
        write_ogg(d / "voice/other.ogg", tone(1.0, 500, 0.5));
        write_wav(d / "voice/fake.ogg", tone(0.5, 300, 0.5));
        return d;
    }();
    return dir;
}

// A game at 30 frames per second on the simulated clock, with the audio attached and its log
// kept.
struct AudioGame {
    testing_support::TestGame game;
    rt::Audio* audio = nullptr;
    std::vector<std::string> log;

    explicit AudioGame(rt::AudioDef def = default_def()) {
        game.log().set_sink([this](rt::Log::Level, std::string_view line) { log.emplace_back(line); });
        game.clock().set_simulated(true);
        game.set_room_speed(30);
        rt::RoomDef r;
        r.number = 0;
        r.name = "rm_sound";
        game.add_room(std::move(r));
        audio = &game.attach(std::make_unique<rt::Audio>(game, std::move(def)));
        game.start(0);
    }
    static rt::AudioDef default_def() {
        rt::AudioDef d;
        d.bundle_dir = shared_bundle().string();
        d.mix_on_request = true;
        return d;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) game.step_frame();
    }
    // Lets `seconds` of sound be played, then runs one frame. A device that mixes on request
    // mixes exactly that much, a frame's worth at a time with the streams fed in between, so
    // no test depends on how fast the machine is; any other device plays in real time.
    void wait(double seconds) {
        if (audio->mixes_on_request()) {
            auto left = static_cast<std::int64_t>(std::llround(seconds * rt::Audio::mix_rate));
            while (left > 0) {
                const int n = static_cast<int>(std::min<std::int64_t>(left, rt::Audio::mix_rate / 30));
                audio->mix(n);
                audio->frame_start(game);
                left -= n;
            }
        } else {
            std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        }
        game.step_frame();
    }
    int log_count(const std::string& part) const {
        int n = 0;
        for (const auto& l : log) n += l.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
};

}  // namespace audiotest
