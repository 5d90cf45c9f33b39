/*
 * Builds the text table from JSON and answers lookups in it. The index file comes first: its
 * coverage sets say which languages a key may have, its keys bring the English texts, and both
 * must be in place before a translation can be checked against them. Translations are then merged
 * language by language, and a faulty entry is dropped with a warning while the rest of its file is
 * kept. finish() reports what is still missing and hands the table over. Lookups fall back to the
 * key's default, so a gap in a translation does not stop a caption.
 */
#include "localisation/text_table.h"

#include "runtime/data/safe_file.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

using nlohmann::json;

namespace {

constexpr std::size_t kMissingListed = 8;  // keys named per language in a "missing" report

// Parses a JSON text, reporting keys given twice in one object (a copy-and-paste slip in a
// hand-edited file would otherwise lose a text silently; the later one wins).
std::optional<json> parse_json(std::string_view text, std::vector<std::string>& duplicates,
                               std::string& error) {
    // One set of seen keys per object still open, innermost last. A key counts as a duplicate only
    // within its own object, so the "text" member that every entry under "keys" carries is not
    // reported.
    std::vector<std::set<std::string>> open;
    auto callback = [&](int, json::parse_event_t event, json& parsed) {
        if (event == json::parse_event_t::object_start) {
            open.emplace_back();
        } else if (event == json::parse_event_t::object_end) {
            if (!open.empty()) open.pop_back();
        } else if (event == json::parse_event_t::key && !open.empty()) {
            const std::string& k = parsed.get_ref<const std::string&>();
            if (!open.back().insert(k).second) duplicates.push_back(k);
        }
        // True keeps the value; the callback watches the parse and filters nothing out.
        return true;
    };
    try {
        return json::parse(text.begin(), text.end(), callback);
    } catch (const json::exception& e) {
        error = e.what();
        return std::nullopt;
    }
}

std::size_t count_char(std::string_view s, char c) {
    return static_cast<std::size_t>(std::count(s.begin(), s.end(), c));
}

// Decodes the code points of a UTF-8 text that the JSON reader has already validated.
std::vector<char32_t> code_points(std::string_view s) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The lead byte tells the length, and its remaining low bits start the code point. For the
        // bytes C3 A9 the length is 2, C3 & 1F gives 3, and 3 * 64 + 0x29 makes 0xE9.
        int len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        // The size test stops a sequence cut off at the end of the text from being read past its
        // last byte.
        for (int k = 1; k < len && i + static_cast<std::size_t>(k) < s.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0x3F);
        out.push_back(cp);
        i += static_cast<std::size_t>(len);
    }
    return out;
}

// What makes a text unfit for the table, or "" when it is fine. Texts are stored in logical
// order with base letters: shaping and direction belong to the text renderer, and a stored
// presentation form or direction mark would be shaped or reordered a second time.
std::string text_problem(std::string_view text) {
    if (text.find('\n') != std::string_view::npos || text.find('\r') != std::string_view::npos)
        return "holds a literal line break (use \"#\")";
    for (char32_t cp : code_points(text)) {
        // These are the Unicode blocks Arabic Presentation Forms-A and -B. The second one ends at
        // U+FEFF, so a byte order mark pasted into a text is refused here as well.
        if ((cp >= 0xFB50 && cp <= 0xFDFF) || (cp >= 0xFE70 && cp <= 0xFEFF))
            return "holds presentation forms (store base letters in logical order)";
        if (cp == 0x200E || cp == 0x200F || cp == 0x061C || (cp >= 0x202A && cp <= 0x202E) ||
            (cp >= 0x2066 && cp <= 0x2069))
            return "holds a direction mark (the renderer lays out right to left itself)";
    }
    return "";
}

// A lost "_" would hide the number the caller fills in, a lost "#" merge list items: the
// default text serves better than a translation whose markup differs from the English.
std::string markup_problem(std::string_view english, std::string_view text) {
    // Compares counts, not places, so a translation may move its marks to suit its word order.
    // With two "_" in English and one in the translation, the result names 1 against 2. The first
    // mark that differs ends the check.
    for (char mark : {'_', '#'}) {
        const std::size_t want = count_char(english, mark), got = count_char(text, mark);
        if (want != got)
            return "holds " + std::to_string(got) + " \"" + std::string(1, mark) + "\" where English holds " +
                   std::to_string(want);
    }
    return "";
}

bool is_language_code(std::string_view code) {
    return code.size() == 2 && code[0] >= 'a' && code[0] <= 'z' && code[1] >= 'a' && code[1] <= 'z';
}

std::string in_quotes(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 2);
    return out.append("\"").append(s).append("\"");
}

// A text member of an object, the fallback when it is absent; `wrong` is set when the member
// is there but not a text.
std::string text_member(const json& obj, const char* key, const std::string& fallback, bool& wrong) {
    const auto it = obj.find(key);
    // An absent member is no fault: the fallback is returned and `wrong` stays false. A member of
    // another type also returns the fallback, but with `wrong` set, so the caller can warn and
    // still carry on.
    wrong = it != obj.end() && !it->is_string();
    return it != obj.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// The runtime's bounded read, with what went wrong for the log.
std::optional<std::string> read_file(const std::filesystem::path& path, std::string& why) {
    return rt::read_file(path, rt::max_data_file_bytes, &why);
}

}  // namespace

// --- lookup ------------------------------------------------------------------------------------

const std::string* TextKey::entry(std::string_view code) const {
    for (const auto& [c, text] : entries)
        if (c == code) return &text;
    // Null means no entry at all; an entry holding an empty text is returned as found, and
    // get_text then gives "" without using the default.
    return nullptr;
}

const std::string& TextKey::fallback() const {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string empty;
    return default_is_english ? english : empty;
}

const TextKey* TextTable::find(std::string_view key) const {
    auto it = keys_.find(key);
    return it == keys_.end() ? nullptr : &it->second;
}

const TextCoverageSet* TextTable::coverage(std::string_view name) const {
    for (const auto& s : sets_)
        if (s.name == name) return &s;
    return nullptr;
}

// Three outcomes: the not-found text for an unknown key, the entry for the language, or the key's
// default. English goes the same way, so in a set with an empty default that does not list "en",
// asking for English gives "" too.
std::string get_text(const TextTable& table, std::string_view key, std::string_view lang) {
    const TextKey* k = table.find(key);
    if (!k) return std::string(kTextNotFound);
    if (const std::string* text = k->entry(lang)) return *text;
    return k->fallback();
}

std::string language_name(const TextTable& table, std::string_view code) {
    return get_text(table, "langs_name", code);
}

// --- building ----------------------------------------------------------------------------------

void TextTableBuilder::warn(std::string_view file, std::string_view what) {
    log_.warning(std::string(file) + ": " + std::string(what));
}

void TextTableBuilder::error(std::string_view file, std::string_view what) {
    log_.error(std::string(file) + ": " + std::string(what));
}

bool TextTableBuilder::knows_language(std::string_view code) const {
    const auto& l = table_.languages_;
    return std::find(l.begin(), l.end(), code) != l.end();
}

// Reads coverage, then keys, then the optional languages, as each part is checked against the one
// before. Faults in single entries are warned about and passed over; a broken document or a
// missing section gives false. False also comes back when no key at all was kept.
bool TextTableBuilder::add_index(std::string_view text, std::string_view file) {
    std::vector<std::string> duplicates;
    std::string parse_error;
    std::optional<json> doc = parse_json(text, duplicates, parse_error);
    if (!doc) {
        error(file, "not valid JSON, no texts loaded: " + parse_error);
        return false;
    }
    for (const auto& d : duplicates) warn(file, "key " + in_quotes(d) + " given twice, the later one is used");
    if (!doc->is_object() || !doc->contains("coverage") || !(*doc)["coverage"].is_object() ||
        !doc->contains("keys") || !(*doc)["keys"].is_object()) {
        error(file, "needs the objects \"coverage\" and \"keys\", no texts loaded");
        return false;
    }

    // English is known even if no set lists it.
    table_.languages_ = {"en"};
    for (const auto& [name, def] : (*doc)["coverage"].items()) {
        TextCoverageSet set;
        set.name = name;
        if (!def.is_object() || !def.contains("codes") || !def["codes"].is_array()) {
            warn(file, "coverage set " + in_quotes(name) + " needs a list \"codes\"; its keys get English only");
            // The set is not stored, so each key naming it is reported again below as having an
            // unknown set.
            continue;
        }
        for (const auto& c : def["codes"]) {
            if (!c.is_string() || !is_language_code(c.get_ref<const std::string&>())) {
                warn(file, "coverage set " + in_quotes(name) + ": " + c.dump() + " is not a two-letter code");
                continue;
            }
            const std::string& code = c.get_ref<const std::string&>();
            // A code repeated in the list is dropped without a warning.
            if (std::find(set.codes.begin(), set.codes.end(), code) != set.codes.end()) continue;
            set.codes.push_back(code);
            if (!knows_language(code)) table_.languages_.push_back(code);
        }
        bool wrong = false;
        const std::string dflt = text_member(def, "default", "english", wrong);
        if (wrong || (dflt != "english" && dflt != "empty"))
            warn(file, "coverage set " + in_quotes(name) + ": default must be \"english\" or \"empty\"");
        // Anything but "empty" acts as English: a misspelt "emty" is warned about and then treated
        // like "english".
        set.default_is_english = dflt != "empty";
        table_.sets_.push_back(std::move(set));
    }

    for (const auto& [name, def] : (*doc)["keys"].items()) {
        if (!def.is_object() || !def.contains("text") || !def["text"].is_string()) {
            warn(file, "key " + in_quotes(name) + " has no English text; left out");
            // A key left out here is unknown from now on, so its translations are skipped with a
            // warning of their own.
            continue;
        }
        TextKey key;
        key.name = name;
        key.english = def["text"].get<std::string>();
        // An unfit English text is reported but kept, unlike a translation, which is dropped
        // because the default can stand in for it.
        if (std::string p = text_problem(key.english); !p.empty())
            warn(file, "key " + in_quotes(name) + ": English text " + p);
        bool wrong_set = false;
        key.set = text_member(def, "set", "", wrong_set);
        if (wrong_set) warn(file, "key " + in_quotes(name) + ": \"set\" must be a text");
        const TextCoverageSet* set = table_.coverage(key.set);
        if (!set) {
            warn(file, "key " + in_quotes(name) + ": unknown coverage set " + in_quotes(key.set) +
                           "; English only");
        } else {
            key.default_is_english = set->default_is_english;
            // Where a set lists English, its entry is the English text itself.
            if (std::find(set->codes.begin(), set->codes.end(), "en") != set->codes.end())
                key.entries.emplace_back("en", key.english);
        }
        // Has to come before the assignment below. Once keys_ holds the name, the count is 1 and
        // the name would never reach order_; finish() would then not check the key, and the result
        // of this function would ignore it.
        if (table_.keys_.count(name) == 0) table_.order_.push_back(name);
        table_.keys_[name] = std::move(key);
    }

    if (doc->contains("languages")) {
        const json& langs = (*doc)["languages"];
        if (!langs.is_object()) {
            warn(file, "\"languages\" must be an object of language code -> entries");
        } else {
            // Translations held in the index itself are written back to JSON text so that they
            // pass the same checks as a separate language file. The name given to add_language
            // makes the warnings point at the right section.
            for (const auto& [code, entries] : langs.items())
                add_language(code, entries.dump(), std::string(file) + ": languages." + code);
        }
    }
    return !table_.order_.empty();
}

// Merges one language into keys the index has already defined, so add_index must have run. A text
// is taken only if its key exists, the key's set lists the language, and the text passes both the
// markup and the content check.
void TextTableBuilder::add_language(std::string_view code, std::string_view text, std::string_view file) {
    // English comes from the index alone; letting it in here could make the "en" entry differ from
    // the text that translations are compared with.
    if (code == "en" || !knows_language(code)) {
        warn(file, "unknown language " + in_quotes(code) + ", file skipped");
        return;
    }
    // Noted before parsing, so the report in finish() names this file even when nothing could be
    // loaded from it.
    files_[std::string(code)] = std::string(file);
    std::vector<std::string> duplicates;
    std::string parse_error;
    std::optional<json> doc = parse_json(text, duplicates, parse_error);
    if (!doc) {
        error(file, "not valid JSON, language " + in_quotes(code) + " not loaded: " + parse_error);
        return;
    }
    for (const auto& d : duplicates) warn(file, "key " + in_quotes(d) + " given twice, the later one is used");
    if (!doc->is_object()) {
        error(file, "must be an object of text key -> text, language " + in_quotes(code) + " not loaded");
        return;
    }
    for (const auto& [name, value] : doc->items()) {
        auto it = table_.keys_.find(name);
        if (it == table_.keys_.end()) {
            warn(file, "unknown key " + in_quotes(name) + ", skipped");
            continue;
        }
        TextKey& key = it->second;
        if (!value.is_string()) {
            warn(file, "key " + in_quotes(name) + ": the text must be a string, skipped");
            continue;
        }
        const TextCoverageSet* set = table_.coverage(key.set);
        if (!set || std::find(set->codes.begin(), set->codes.end(), code) == set->codes.end()) {
            warn(file, "key " + in_quotes(name) + ": " + in_quotes(code) + " is not in its coverage set " +
                           in_quotes(key.set) + ", skipped");
            continue;
        }
        const std::string& t = value.get_ref<const std::string&>();
        std::string p = markup_problem(key.english, t);
        // One reason per text is enough: the content is checked only when the marks agree.
        if (p.empty()) p = text_problem(t);
        if (!p.empty()) {
            warn(file, "key " + in_quotes(name) + ": text " + p + ", skipped");
            continue;
        }
        // A language added twice overwrites its earlier text. A second pair with the same code
        // would never be seen, since entry() stops at the first match.
        auto old = std::find_if(key.entries.begin(), key.entries.end(),
                                [&](const auto& e) { return e.first == code; });
        if (old != key.entries.end())
            old->second = t;
        else
            key.entries.emplace_back(std::string(code), t);
    }
}

// Lists, per language, the keys whose set promises a text that no source supplied, then moves the
// table out. The builder's table is spent after that, so call this once, at the end.
TextTable TextTableBuilder::finish() {
    std::map<std::string, std::vector<std::string>> missing;
    for (const auto& name : table_.order_) {
        const TextKey& key = table_.keys_.at(name);
        const TextCoverageSet* set = table_.coverage(key.set);
        if (!set) continue;
        for (const auto& code : set->codes)
            if (!key.entry(code)) missing[code].push_back(name);
    }
    for (const auto& [code, names] : missing) {
        auto f = files_.find(code);
        std::string what = std::to_string(names.size());
        what.append(" keys have no ").append(in_quotes(code)).append(" text, the default is used:");
        // With 10 keys missing, the count says 10, the first 8 are named and " ..." follows.
        for (std::size_t i = 0; i < names.size() && i < kMissingListed; ++i) what.append(" ").append(in_quotes(names[i]));
        if (names.size() > kMissingListed) what += " ...";
        // A language that never reached add_language, for instance because its file could not be
        // read, has no name in files_ and is reported under its expected file name.
        warn(f == files_.end() ? code + ".json" : f->second, what);
    }
    return std::move(table_);
}

// --- loading -----------------------------------------------------------------------------------

TextTable load_text_table(const std::filesystem::path& dir, rt::Log& log) {
    TextTableBuilder builder(log);
    const std::filesystem::path index_path = dir / "en.json";
    std::string why;
    std::optional<std::string> index = read_file(index_path, why);
    if (!index) {
        log.error(index_path.string() + ": cannot read the text table (" + why +
                  "), every caption shows its fallback");
        return builder.finish();
    }
    if (!builder.add_index(*index, index_path.string())) return builder.finish();

    const std::vector<std::string> codes = builder.languages();
    for (const auto& code : codes) {
        if (code == "en") continue;
        const std::filesystem::path path = dir / (code + ".json");
        std::optional<std::string> text = read_file(path, why);
        if (!text) {
            log.error(path.string() + ": cannot read (" + why + "), language " + in_quotes(code) + " shows English");
            continue;
        }
        builder.add_language(code, *text, path.string());
    }

    std::error_code ec;
    std::vector<std::filesystem::path> strays;
    // With `ec` passed, a folder that cannot be opened gives an empty loop instead of an
    // exception.
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
        if (e.path().extension() != ".json") continue;
        const std::string stem = e.path().stem().string();
        // Catches files whose language no coverage set lists. They are named in the log but never
        // opened.
        if (std::find(codes.begin(), codes.end(), stem) == codes.end()) strays.push_back(e.path());
    }
    // Directory order is unspecified; sorting keeps the warnings in the same order from run to
    // run.
    std::sort(strays.begin(), strays.end());
    for (const auto& p : strays)
        log.warning(p.string() + ": unknown language " + in_quotes(p.stem().string()) + ", file skipped");
    return builder.finish();
}

// Takes everything from one document, with translations under its "languages" object. The result
// of add_index is not needed: after a failure, finish() returns a table without keys, and every
// lookup gives the not-found text.
TextTable text_table_from_json(std::string_view json_text, rt::Log& log, std::string_view name) {
    TextTableBuilder builder(log);
    builder.add_index(json_text, name);
    return builder.finish();
}
