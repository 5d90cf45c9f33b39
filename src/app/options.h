// The game's command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

enum class Profile { desktop, android, ios };

struct FrameFile {
    long frame = 0;
    std::string path;
};

struct Options {
    bool headless = false;
    Profile profile = Profile::desktop;
    std::optional<double> fps;
    std::optional<long> frames;
    std::optional<unsigned long long> seed;
    std::string data_dir;
    std::string save_dir;
    std::optional<int> room;
    std::optional<int> level;
    std::string input_file;
    std::string record_file;
    std::vector<FrameFile> screenshots;
    std::vector<FrameFile> dumps;
    int width = 0, height = 0;  // 0: the default window size
    std::optional<double> world_scale;  // the world surface over the window; unset: by the driver
    std::string log_file;
    std::string lang;
    bool dev = false;  // the developer keys and rooms answer
    bool unpaced = false;  // a windowed run draws frames back to back (for measuring)
    bool help = false;
};

struct ParseResult {
    Options options;
    std::string error;  // one line; empty on success
};

ParseResult parse_options(const std::vector<std::string>& args);
const char* profile_name(Profile p);
std::string usage();

}  // namespace app
