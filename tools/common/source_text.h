// Reading C++ sources as text, for the checks that look for names the code asks for.
#pragma once

#include <string>

namespace source_text {

// C++ without its comments (examples in comments are not requests), literals kept.
inline std::string strip_comments(const std::string& src) {
    std::string out;
    out.reserve(src.size());
    for (std::size_t i = 0; i < src.size(); ++i) {
        const char c = src[i];
        if (c == '"' || c == '\'') {  // copy a literal whole
            out += c;
            for (++i; i < src.size() && src[i] != c && src[i] != '\n'; ++i) {
                out += src[i];
                if (src[i] == '\\' && i + 1 < src.size()) out += src[++i];
            }
            if (i < src.size()) out += src[i];
        } else if (c == '/' && i + 1 < src.size() && src[i + 1] == '/') {
            while (i < src.size() && src[i] != '\n') ++i;
            out += '\n';
        } else if (c == '/' && i + 1 < src.size() && src[i + 1] == '*') {
            i += 2;
            while (i + 1 < src.size() && !(src[i] == '*' && src[i + 1] == '/')) ++i;
            ++i;
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace source_text
