// The system text renderer: shapes a UTF-8 text with HarfBuzz (Arabic, Persian and the rest),
// reorders each line with FriBidi, wraps it to a width, and draws it in white into an image.
// Fonts come from Debian's packages: DejaVu, Noto Arabic, WenQuanYi for Chinese.
#pragma once

#include "runtime/gfx/image.h"
#include "runtime/gfx/renderer.h"

#include <memory>
#include <string>

namespace rt {

class Log;

struct SystemTextResult {
    Image image;   // white text, coverage in alpha; at least 1 x 1
    int text_width = 0, text_height = 0;
};

class SystemText {
public:
    explicit SystemText(Log* log = nullptr);
    ~SystemText();
    SystemText(const SystemText&) = delete;
    SystemText& operator=(const SystemText&) = delete;

    SystemTextResult render(const SystemTextDef& def);
    // Measures one line as it would be drawn (for tests and fitting).
    double line_width(std::string_view text, double symbol_height);
    // The lines in visual order as code points (after shaping direction and bidi).
    std::vector<std::u32string> visual_lines(const SystemTextDef& def);
    bool ok() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace rt
