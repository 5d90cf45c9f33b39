// assetcheck: lists every asset name that the code asks for and the bundle lacks.
//   assetcheck --source DIR --bundle DIR [--wanted FILE] [--write FILE]
// Names are found as whole string literals with an asset prefix in the sources (src/, data/);
// names that the code builds at run time are listed in the wanted file, with {a..b} ranges
// ("sprite spr_wheel_tire_{1..4}"). The result goes to stdout, one "kind name" a line, sorted;
// --write stores it in FILE instead (the checked-in list of still-missing names).
#include "common/source_text.h"
#include "common/tool_files.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Kind {
    const char* name;
    const char* prefix;     // of the name in the code
    const char* list_key;   // top-level list of {"name": ...} in the bundle's JSON files
    const char* folder;     // bundle folder whose file stems are names too, or nullptr
};

const Kind kKinds[] = {
    {"sprite", "spr_", "sprites", nullptr},
    {"sound", "snd_", "sounds", "sounds"},
    {"font", "fnt_", "fonts", "fonts"},
    {"curve", "ac_", "curves", nullptr},
    {"skeleton", "skel_", "skeletons", "skeletons"},
};

const Kind* kind_by_name(const std::string& n) {
    for (const auto& k : kKinds)
        if (n == k.name) return &k;
    return nullptr;
}

std::string read_file(const fs::path& p) { return tool_files::read(p).value_or(""); }

bool is_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Whole literals "spr_name" (a literal ending in "_" is the head of a built name: skipped).
void scan_text(const std::string& text, std::set<std::pair<std::string, std::string>>& out) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '"') continue;
        std::size_t j = i + 1;
        while (j < text.size() && is_name_char(text[j])) ++j;
        if (j < text.size() && text[j] == '"' && j > i + 1) {
            const std::string lit = text.substr(i + 1, j - i - 1);
            for (const auto& k : kKinds)
                if (lit.rfind(k.prefix, 0) == 0 && lit.size() > std::strlen(k.prefix) &&
                    lit.back() != '_')
                    out.insert({k.name, lit});
            i = j;  // the closing quote is not the opening of the next literal
        }
    }
}

// "spr_disk_{1..4}_level_{1..5}" -> every combination.
std::vector<std::string> expand_ranges(const std::string& s) {
    auto open = s.find('{');
    if (open == std::string::npos) return {s};
    auto close = s.find('}', open);
    auto dots = s.find("..", open);
    if (close == std::string::npos || dots == std::string::npos || dots > close) return {s};
    int a = std::stoi(s.substr(open + 1, dots - open - 1));
    int b = std::stoi(s.substr(dots + 2, close - dots - 2));
    std::vector<std::string> out;
    for (int v = a; v <= b; ++v)
        for (auto& rest : expand_ranges(s.substr(close + 1)))
            out.push_back(s.substr(0, open) + std::to_string(v) + rest);
    return out;
}

// Every name the bundle holds, by kind.
std::map<std::string, std::set<std::string>> bundle_names(const fs::path& bundle) {
    std::map<std::string, std::set<std::string>> names;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(bundle, ec); !ec && it != fs::end(it);
         it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() != ".json") continue;
        auto j = nlohmann::json::parse(read_file(it->path()), nullptr, false);
        if (!j.is_object()) continue;
        for (const auto& k : kKinds) {
            auto list = j.find(k.list_key);
            if (list == j.end() || !list->is_array()) continue;
            for (const auto& e : *list)
                if (e.is_object() && e.contains("name") && e["name"].is_string())
                    names[k.name].insert(e["name"].get<std::string>());
        }
    }
    for (const auto& k : kKinds) {
        if (!k.folder) continue;
        const fs::path dir = bundle / k.folder;
        if (!fs::is_directory(dir, ec)) continue;
        for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::end(it);
             it.increment(ec))
            if (it->is_regular_file()) names[k.name].insert(it->path().stem().string());
    }
    return names;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path source, bundle, wanted, write;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--source") source = argv[i + 1];
        else if (a == "--bundle") bundle = argv[i + 1];
        else if (a == "--wanted") wanted = argv[i + 1];
        else if (a == "--write") write = argv[i + 1];
        else {
            std::cerr << "assetcheck: unknown option " << a << "\n";
            return 2;
        }
    }
    if (source.empty() || bundle.empty()) {
        std::cerr << "usage: assetcheck --source DIR --bundle DIR [--wanted FILE] [--write FILE]\n";
        return 2;
    }
    std::set<std::pair<std::string, std::string>> asked;
    for (const char* sub : {"src", "data"}) {
        std::error_code ec;
        const fs::path dir = source / sub;
        if (!fs::is_directory(dir, ec)) continue;
        for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::end(it);
             it.increment(ec)) {
            if (!it->is_regular_file()) continue;
            const auto ext = it->path().extension().string();
            if (ext == ".cpp" || ext == ".h")
                scan_text(source_text::strip_comments(read_file(it->path())), asked);
            else if (ext == ".json" || ext == ".txt" || ext == ".csv")
                scan_text(read_file(it->path()), asked);
        }
    }
    if (!wanted.empty()) {
        std::ifstream in(wanted);
        if (!in) {
            std::cerr << "assetcheck: " << wanted.string() << ": cannot open\n";
            return 2;
        }
        int n = 0;
        for (std::string line; std::getline(in, line);) {
            ++n;
            if (line.empty() || line[0] == '#') continue;
            std::istringstream ls(line);
            std::string kind, pattern;
            ls >> kind >> pattern;
            if (!kind_by_name(kind) || pattern.empty()) {
                std::cerr << "assetcheck: " << wanted.string() << ":" << n << ": expected \"KIND NAME\"\n";
                return 2;
            }
            for (auto& name : expand_ranges(pattern)) asked.insert({kind, name});
        }
    }
    auto have = bundle_names(bundle);
    std::vector<std::string> missing;
    for (const auto& [kind, name] : asked)
        if (!have[kind].count(name)) missing.push_back(kind + " " + name);
    std::sort(missing.begin(), missing.end());
    std::ostringstream out;
    for (const auto& m : missing) out << m << "\n";
    if (!write.empty()) {
        std::ofstream f(write);
        f << "# Asset names the code asks for that the bundle still lacks (kind name).\n"
             "# Made by: build/bin/assetcheck --source . --bundle build/bundle"
             " --wanted tools/assetcheck/wanted.txt --write tools/assetcheck/missing.txt\n"
          << out.str();
        if (!f.flush()) {
            std::cerr << "assetcheck: " << write.string() << ": cannot write\n";
            return 1;
        }
    } else {
        std::cout << out.str();
    }
    return 0;
}
