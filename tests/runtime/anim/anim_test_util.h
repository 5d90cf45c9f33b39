// Shared helpers of the animation tests: a scratch folder for data files and a log that keeps
// its lines.
#pragma once

#include "support/temp_dir.h"

#include <string>

namespace anim_test {

// A fresh folder per test, removed afterwards; the animation loaders take its path as text.
class ScratchDir : public testing_support::TempDir {
public:
    explicit ScratchDir(const std::string& name) : TempDir("anim_test_" + name) {}
    std::string root() const { return path().string(); }
    void write(const std::string& name, const std::string& text) const {
        testing_support::write_bytes(path() / name, text);
    }
};

// Collects log lines instead of printing them.
struct LogCapture : testing_support::LogLines {
    explicit LogCapture(rt::Log& log) { attach(log); }
    int count_containing(const std::string& s) const { return count(s); }
};

}  // namespace anim_test
