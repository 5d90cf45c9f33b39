// The text table: every caption and story line of the game by text key, in every language.
//
// Stored in the bundle folder texts/ as JSON files, one per language:
//   en.json      the index and the English texts:
//                  "coverage": set name -> {"codes": [language codes with an entry of their own],
//                                           "default": "english" | "empty"}
//                  "keys":     text key -> {"set": coverage set name, "text": English text}
//   <code>.json  every other language: a flat object, text key -> text, holding exactly the keys
//                whose coverage set lists that code.
// A code outside a key's set gets the set's default: the English text, or "" ("empty").
// Markup stays in the texts for the callers: "_" is where a number goes, "#" a line break.
//
// Loading never fails as a whole: a bad file or entry is logged with its file name and left out,
// and the lookup falls back to the default for whatever is missing.
#pragma once

#include "runtime/kernel/log.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

inline constexpr std::string_view kTextNotFound = "String name not finded!";

struct TextCoverageSet {
    std::string name;
    std::vector<std::string> codes;  // languages with an entry of their own
    bool default_is_english = true;  // else the empty text
};

struct TextKey {
    std::string name;
    std::string set;      // coverage set name
    std::string english;  // the English text
    bool default_is_english = true;
    std::vector<std::pair<std::string, std::string>> entries;  // code -> text, explicit entries

    const std::string* entry(std::string_view code) const;
    const std::string& fallback() const;
};

class TextTable {
public:
    const TextKey* find(std::string_view key) const;
    // Keys in the order of the index.
    const std::vector<std::string>& keys() const { return order_; }
    const TextCoverageSet* coverage(std::string_view name) const;
    const std::vector<TextCoverageSet>& coverage_sets() const { return sets_; }
    // Every language code the index knows, English first.
    const std::vector<std::string>& languages() const { return languages_; }
    bool empty() const { return order_.empty(); }

private:
    friend class TextTableBuilder;
    std::map<std::string, TextKey, std::less<>> keys_;
    std::vector<std::string> order_;
    std::vector<TextCoverageSet> sets_;
    std::vector<std::string> languages_;
};

// The text of `key` in language `lang`: its own entry (which may be ""), else the key's default;
// kTextNotFound for a key the table does not hold. Codes are compared whole.
std::string get_text(const TextTable& table, std::string_view key, std::string_view lang);

// The name of a language in that language, as the language buttons show it.
std::string language_name(const TextTable& table, std::string_view code);

// Builds a table from JSON texts, validating as it goes. `file` names each text in the log.
class TextTableBuilder {
public:
    explicit TextTableBuilder(rt::Log& log) : log_(log) {}
    // The index (en.json). Returns false when nothing usable was in it.
    bool add_index(std::string_view json, std::string_view file);
    // One language file; call after add_index.
    void add_language(std::string_view code, std::string_view json, std::string_view file);
    // Every language code the index knows, English first.
    const std::vector<std::string>& languages() const { return table_.languages_; }
    // Reports, per language, the keys of its coverage sets that no file supplied.
    TextTable finish();

private:
    void warn(std::string_view file, std::string_view what);
    void error(std::string_view file, std::string_view what);
    bool knows_language(std::string_view code) const;

    rt::Log& log_;
    TextTable table_;
    std::map<std::string, std::string, std::less<>> files_;  // code -> file name, for reports
};

// Loads texts/ of the bundle: en.json first, then one file per language the index knows. Files
// of languages the index does not know are reported and skipped.
TextTable load_text_table(const std::filesystem::path& dir, rt::Log& log);

// A table from one JSON text: the index with an extra member "languages": code -> entries.
// For tests and tools that want a small table without files.
TextTable text_table_from_json(std::string_view json, rt::Log& log, std::string_view name = "texts");
