// The text table as the game ships it: the bundle's texts/ folder, loaded as at start-up.
#include "localisation/language.h"
#include "localisation/text_table_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using loct::LogCapture;

namespace {

// These 17 codes must be the same set as the languages of the loaded table. Their order is free,
// since the comparison sorts both sides.
const char* const kAllCodes[] = {"en", "ar", "de", "es", "fa", "fr", "hi", "id", "it",
                                 "pl", "pt", "ru", "th", "tr", "uk", "vi", "zh"};

// What a coverage set promises about its keys. default_is_english decides what a language without
// its own entry receives: the key's English text, or an empty string.
struct SetRule {
    const char* name;
    std::vector<std::string> codes;  // languages with an entry of their own
    bool default_is_english;
};

// The order of the codes matters here, because each list is compared with the loaded set element
// by element. Sets that leave out "en" get their English from the key itself through the default,
// and "fixed" has no entries at all, so all languages share one text.
const SetRule kSets[] = {
    {"full", {"ar", "de", "es", "fa", "fr", "hi", "id", "it", "pl", "pt", "ru", "th", "tr", "uk", "vi", "zh"}, true},
    {"selectable_uk", {"en", "ar", "de", "es", "fa", "fr", "it", "pl", "pt", "ru", "tr", "uk"}, true},
    {"selectable", {"en", "ar", "de", "es", "fa", "fr", "it", "pl", "pt", "ru", "tr"}, true},
    {"intro", {"en", "ar", "de", "es", "fa", "fr", "it", "pl", "pt", "ru", "tr"}, false},
    {"ten", {"ar", "de", "es", "fa", "fr", "it", "pl", "pt", "ru", "tr"}, true},
    {"fixed", {}, true},
};

// Every key, by coverage set, spelled as the game's screens ask for it.
const std::map<std::string, std::vector<std::string>> kKeysBySet = {
    {"full",
     {"level_upgrade", "free_caption", "upgrade_armor_1", "body_upgrade_1", "body_upgrade_2",
         "body_upgrade_3", "engine_upgrade", "nitro_upgrade", "wheels_upgrade_1", "wheels_upgrade_2",
         "wheels_upgrade_3", "wheels_upgrade_4", "weapon_upgrade_1", "weapon_upgrade_2",
         "weapon_upgrade_3", "power", "acceleration", "nitro_value", "nitro_power", "road_grip",
         "double_jump", "triple_jump", "protection", "energy_shield", "new_body_upgrade", "new_weapon",
         "bullets_in_magazine", "reload_caption", "rocket_reserve", "rocket_per_shoot", "energy_reserve",
         "max_targets_attack", "again_restart", "additional_time", "add_seconds", "repair_CAPS",
         "skip_CAPS", "pressToContinue", "sound", "lang", "langs_name", "empty", "engine_upgrage",
         "armor_upgrage", "gun_upgrage", "capacity_nitro", "free_upgrade", "upgrade_armor_2",
         "upgrade_armor_3", "upgrade_armor_4", "road_grip_large", "impact_zone"}},
    {"selectable_uk",
     {"story_drones_1", "story_drones_2", "story_drones_3", "story_drones_4", "story_drones_reaction",
         "story_stranger_found_1", "story_stranger_found_2", "story_stranger_found_3",
         "story_misunderstanding", "story_stranger_pulled_out", "story_state", "story_wound_treatment",
         "story_life_debt_1", "story_life_debt_2", "robot_car_repairs", "racer_car_repairs_1",
         "racer_car_repairs_2", "young_racer_kitchen_1", "young_racer_kitchen_2", "young_racer_kitchen_3",
         "young_racer_kitchen_4", "young_racer_go_bunker_1", "young_racer_go_bunker_2",
         "young_racer_go_bunker_3", "young_racer_go_bunker_4", "young_racer_go_bunker_5",
         "young_racer_go_bunker_6", "racer_hugs_mother", "robot_car inspection_1",
         "robot_car inspection_2", "racer_car inspection_1", "robot_car inspection_3", "robot_handshake_1",
         "robot_handshake_2", "racer_handshake_3_1", "racer_handshake_3_2", "racer_handshake_3_3",
         "robot_handshake_4", "robot_bunker_1", "racer_bunker_1", "robot_bunker_2", "robot_bunker_3",
         "robot_bunker_4", "racer_bunker_2", "racer_bunker_3", "robot_bunker_5", "racer_bunker_4",
         "racer_broken_car_1", "robot_broken_car_1", "racer_broken_car_2", "robot_broken_car_2",
         "robot_handshake_3", "robot_table_1"}},
    {"selectable",
     {"body_car", "armor_car", "wheels_car", "engine_car", "nitro_car", "weapon_car", "start_btn",
         "garage", "menu", "next", "again", "prize", "exit_game_warning", "restart", "play_btn",
         "robot_conversation_garage_1", "robot_conversation_garage_2", "racer_conversation_garage_1",
         "racer_conversation_garage_2", "robot_conversation_garage_3", "racer_conversation_garage_3",
         "racer_conversation_garage_4", "racer_conversation_garage_5", "racer_conversation_garage_6",
         "racer_conversation_garage_7", "racer_conversation_garage_8", "racer_conversation_garage_9",
         "racer_conversation_garage_10", "racer_conversation_garage_11", "robot_conversation_garage_4",
         "robot_conversation_garage_5", "racer_conversation_garage_12", "racer_conversation_garage_13",
         "robot_car_covered_1", "robot_car_covered_2", "robot_car_covered_3", "racer_car_covered",
         "robot_car open_1", "robot_car open_2", "robot_car open_3", "racer_car open_1",
         "racer_car open_2", "racer_car open_3", "robot_car open_4", "robot_car open_5",
         "robot_car open_6", "racer_handshake_1", "racer_handshake_2", "racer_handshake_3",
         "racer_handshake_4", "racer_voice_keys_lock", "robot_car_leaves"}},
    {"intro",
     {"intro_0_0", "intro_0_1", "intro_0_2", "intro_0_3", "intro_1_0", "intro_1_1", "intro_1_2"}},
    {"ten",
     {"wheels_upgrage", "body_upgrade"}},
    {"fixed",
     {"dots"}},
};

// The English texts of the interface keys.
const std::map<std::string, std::string> kEnglish = {
    {"body_car", "Body"},
    {"armor_car", "Armor"},
    {"wheels_car", "Wheels"},
    {"engine_car", "Engine"},
    {"nitro_car", "Nitro"},
    {"weapon_car", "Weapon"},
    {"start_btn", "Start"},
    {"level_upgrade", "LEVEL"},
    {"free_caption", "FREE"},
    {"upgrade_armor_1", "Car armor. More armor means more protection"},
    {"body_upgrade_1", "Upgrade the body and get an off-roader"},
    {"body_upgrade_2", "Upgrade the body and get an Armored SUV"},
    {"body_upgrade_3", "A super sturdy special forces APC awaits you"},
    {"engine_upgrade", "Quick acceleration, more speed!"},
    {"nitro_upgrade", "Boost Nitro: #- increase nitrous oxide reserve tank #- reduce nitro consumption #- increase nitro power"},
    {"wheels_upgrade_1", "Wheels with jumping ability and reinforced tread. Improve grip with the road"},
    {"wheels_upgrade_2", "Cool wheels from a monster truck - add the ability to do flips"},
    {"wheels_upgrade_3", "Change wheels - get improved grip on the road and stabilization. Get a double jump"},
    {"wheels_upgrade_4", "Enhanced wheels that provide a double jump - the ability to leap over more obstacles"},
    {"weapon_upgrade_1", "Self-guiding minigun. Upgrade the minigun to increase the ammo capacity and reload speed"},
    {"weapon_upgrade_2", "Guided rocket launcher. Destroys obstacle with a single shot. Rocket explosion destroys everything in the impact zone. Upgrade your rocket launcher - get more rockets per shot and a larger impact zone radius"},
    {"weapon_upgrade_3", "Electro-Gun. Destroys obstacles with an electric discharge. Can destroy multiple objects with a single shot. Upgrade the electro-gun for more energy reserve and higher range."},
    {"power", "POWER"},
    {"acceleration", "acceleration"},
    {"nitro_value", "NITRO RESERVE"},
    {"nitro_power", "NITRO POWER"},
    {"road_grip", "GRIP"},
    {"double_jump", "DOUBLE JUMP"},
    {"triple_jump", "TRIPLE JUMP"},
    {"protection", "PROTECTION"},
    {"energy_shield", "ENERGY SHIELD"},
    {"new_body_upgrade", "NEW BODY"},
    {"new_weapon", "NEW WEAPON"},
    {"bullets_in_magazine", "ROUNDS IN MAGAZINE"},
    {"reload_caption", "RELOAD"},
    {"rocket_reserve", "ROCKET RESERVE"},
    {"rocket_per_shoot", "Rockets per Launch"},
    {"energy_reserve", "ENERGY RESERVE"},
    {"max_targets_attack", "Max. targets for attack"},
    {"again_restart", "AGAIN"},
    {"garage", "Garage"},
    {"menu", "Menu"},
    {"next", "Next"},
    {"again", "Again"},
    {"prize", "Prize:"},
    {"additional_time", "EXTRA TIME"},
    {"add_seconds", "+_ SEC."},
    {"repair_CAPS", "REPAIR"},
    {"skip_CAPS", "SKIP"},
    {"pressToContinue", "Press to continue"},
    {"exit_game_warning", "Press again to exit"},
    {"sound", "Sound"},
    {"lang", "Language"},
    {"langs_name", "English"},
    {"dots", "..."},
    {"empty", ""},
    {"engine_upgrage", "Speed: _ km/h"},
    {"armor_upgrage", "Armor Upgrade"},
    {"gun_upgrage", "Gun Upgrade"},
    {"capacity_nitro", "Capacity nitro"},
    {"wheels_upgrage", "Wheels Upgrade"},
    {"body_upgrade", "New body"},
    {"restart", "Restart"},
    {"play_btn", "Play"},
    {"free_upgrade", "FREE UPGRADE"},
    {"upgrade_armor_2", "Enhance armor and get a new energy shield"},
    {"upgrade_armor_3", "Even more armor and additional protective gear"},
    {"upgrade_armor_4", "Super-reliable titanium armor. Ability to activate the energy shield twice per race"},
    {"road_grip_large", "ROAD GRIP"},
    {"impact_zone", "IMPACT ZONE"},
};

// The table is loaded once for the whole suite and shared through static pointers. The tests only
// read it, so their order does not matter.
class BundleTexts : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The capture comes first because loading writes to its log, and it is deleted last, after
        // the table.
        cap = new LogCapture;
        table = new TextTable(load_text_table(std::string(GAME_BUNDLE_DIR) + "/texts", cap->log));
    }
    static void TearDownTestSuite() {
        delete table;
        delete cap;
    }
    static LogCapture* cap;
    static TextTable* table;
};
LogCapture* BundleTexts::cap = nullptr;
TextTable* BundleTexts::table = nullptr;

TEST_F(BundleTexts, LoadsWithoutAComplaint) {
    EXPECT_TRUE(cap->lines.empty()) << cap->all();
    // Any line logged during loading counts as a failure, and the captured lines are printed with
    // it.
    EXPECT_EQ(table->keys().size(), 167u);
    // Both lists are sorted so that only membership is compared, not the order in which the table
    // found its languages.
    std::vector<std::string> langs = table->languages();
    std::sort(langs.begin(), langs.end());
    std::vector<std::string> want(std::begin(kAllCodes), std::end(kAllCodes));
    std::sort(want.begin(), want.end());
    EXPECT_EQ(langs, want);
}

// Walks each set, each of its keys and each of the 17 languages, checking both the stored entries
// and what get_text makes of them. A new key or language in the bundle has to be added to the
// lists above as well.
TEST_F(BundleTexts, EveryKeyHasEntriesForExactlyItsCoverageSet) {
    std::size_t listed = 0;
    for (const SetRule& rule : kSets) {
        // Asserts rather than expects, because the pointer is dereferenced on the next lines; the
        // same holds for the key below.
        const TextCoverageSet* set = table->coverage(rule.name);
        ASSERT_NE(set, nullptr) << rule.name;
        EXPECT_EQ(set->codes, rule.codes) << rule.name;
        EXPECT_EQ(set->default_is_english, rule.default_is_english) << rule.name;
        for (const std::string& name : kKeysBySet.at(rule.name)) {
            ++listed;
            const TextKey* key = table->find(name);
            ASSERT_NE(key, nullptr) << name;
            EXPECT_EQ(key->set, rule.name) << name;
            for (const char* code : kAllCodes) {
                const bool listed_code =
                    std::find(rule.codes.begin(), rule.codes.end(), code) != rule.codes.end();
                // Works in both directions: a missing translation fails, and so does an entry in a
                // language the set does not cover.
                EXPECT_EQ(key->entry(code) != nullptr, listed_code) << name << " in " << code;
                const std::string text = get_text(*table, name, code);
                // The fallback path. "garage" belongs to "selectable", which does not list "hi",
                // so asking for it in Hindi must give the English "Garage". An "intro" key asked
                // for in Hindi must give nothing.
                if (!listed_code) {
                    EXPECT_EQ(text, rule.default_is_english ? key->english : "") << name << " in " << code;
                } else if (std::string(code) == "en") {
                    // Where a set lists "en", the text also exists as an entry, and the two copies
                    // must not drift apart.
                    EXPECT_EQ(text, key->english) << name;
                }
            }
        }
    }
    // Matches the number of keys in the loaded table: 52 + 53 + 52 for the large sets, then 7, 2
    // and 1 for "intro", "ten" and "fixed".
    EXPECT_EQ(listed, 167u);
    // The sizes of the large sets are pinned one by one, so a key moved from one list to another
    // shows up even though the total stays the same.
    EXPECT_EQ(kKeysBySet.at("full").size(), 52u);
    EXPECT_EQ(kKeysBySet.at("selectable_uk").size(), 53u);
    EXPECT_EQ(kKeysBySet.at("selectable").size(), 52u);
}

TEST_F(BundleTexts, EnglishTextsAndLanguageNames) {
    // Compares against the literal texts above, which catches a changed English wording that the
    // coverage test would accept, since that one only compares the table with itself.
    for (const auto& [key, text] : kEnglish) EXPECT_EQ(get_text(*table, key, "en"), text) << key;
    const std::pair<const char*, const char*> names[] = {
        {"en", "English"}, {"ar", "العربية"}, {"de", "Deutsch"}, {"es", "Español"},
        {"fa", "فارْسِى"}, {"fr", "Français"}, {"hi", "हिन्दी"}, {"id", "Bahasa Indonesia"},
        {"it", "Italiano"}, {"pl", "Polski"}, {"pt", "Português"}, {"ru", "Русский"},
        {"th", "Română"}, {"tr", "Türkçe"}, {"uk", "Українська"}, {"vi", "Tiếng Việt"}, {"zh", "汉语"},
    };
    for (const auto& [code, name] : names) EXPECT_EQ(language_name(*table, code), name) << code;
    // "langs_name" is in the "full" set, which has no "en" entry, so the name "English" comes from
    // the key's English text.
    EXPECT_EQ(table->find("langs_name")->entry("en"), nullptr);
    for (const char* code : kAllCodes) {
        EXPECT_EQ(get_text(*table, "empty", code), "") << code;
        // "dots" has no entries of its own, so this also exercises the English default for every
        // language.
        EXPECT_EQ(get_text(*table, "dots", code), "...") << code;
    }
    for (const auto& name : kKeysBySet.at("intro")) {
        EXPECT_EQ(get_text(*table, name, "es"), "") << name;
        EXPECT_FALSE(get_text(*table, name, "en").empty()) << name;
    }
}

// Checks the marks that code fills in or breaks lines at. A translation that drops or doubles one
// would still load, but would show a stray mark or lose its number on screen.
TEST_F(BundleTexts, MarkupInEveryLanguage) {
    for (const char* code : kAllCodes) {
        for (const char* key : {"add_seconds", "engine_upgrage"}) {
            const std::string t = get_text(*table, key, code);
            // The underscore is the place of a number, as in "+_ SEC.". Exactly one is wanted:
            // with none the number has nowhere to go, and with two one would stay visible.
            EXPECT_EQ(std::count(t.begin(), t.end(), '_'), 1) << key << " in " << code;
        }
        // Three list items, each after a break mark.
        const std::string nitro = get_text(*table, "nitro_upgrade", code);
        std::size_t items = 0;
        // Visits each '#' in turn; starting again at at + 1 steps past the mark just found.
        for (std::size_t at = nitro.find('#'); at != std::string::npos; at = nitro.find('#', at + 1)) {
            // The mark must be followed directly by a dash and a space. If the text ends too
            // early, compare sees a shorter piece and reports a difference rather than reading on.
            EXPECT_EQ(nitro.compare(at, 3, "#- "), 0) << code << ": " << nitro;
            ++items;
        }
        EXPECT_EQ(items, 3u) << code;
    }
}

// Decodes UTF-8; the loader has already refused anything malformed.
std::u32string decode(const std::string& s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length: below 0x80 it is a single byte, below 0xE0 two, below
        // 0xF0 three, otherwise four.
        const int len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        // The shifted mask keeps just the payload bits of the lead byte. For the bytes D0 A0 the
        // length is 2 and the mask 0x1F, leaving 0x10; the loop then shifts by six and adds 0x20,
        // giving U+0420.
        char32_t cp = len == 1 ? b : b & (0x7F >> len);
        for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        // The loop header has no increment, because the step depends on the length of the sequence
        // just read.
        i += len;
    }
    return out;
}

// Catches texts filed under the wrong language or left untranslated. The first part asks for the
// right script; the second tells Persian from Arabic, which share a block and so look the same to
// the first. Russian and Ukrainian also share a range and are not told apart here.
TEST_F(BundleTexts, EachLanguageIsWrittenInItsOwnScript) {
    const struct {
        const char* code;
        // Both ends of the range are inclusive.
        char32_t lo, hi;
    } scripts[] = {
        {"ar", 0x0600, 0x06FF}, {"fa", 0x0600, 0x06FF}, {"ru", 0x0400, 0x04FF}, {"uk", 0x0400, 0x04FF},
        {"hi", 0x0900, 0x097F}, {"th", 0x0E00, 0x0E7F}, {"zh", 0x4E00, 0x9FFF},
    };
    for (const auto& s : scripts) {
        for (const auto& name : table->keys()) {
            const TextKey* key = table->find(name);
            const std::string* text = key->entry(s.code);
            // Keys without an entry in this language, and blank texts, have nothing to check. The
            // language name under "th" is exempt because its expected text, "Română", is in Latin
            // letters.
            if (!text || text->empty() || (name == "langs_name" && std::string(s.code) == "th")) continue;
            const std::u32string cps = decode(*text);
            // One character of the script is enough, since a translation may also hold digits,
            // punctuation or Latin letters.
            EXPECT_TRUE(std::any_of(cps.begin(), cps.end(), [&](char32_t c) { return c >= s.lo && c <= s.hi; }))
                << name << " in " << s.code << ": " << *text;
        }
    }
    // Persian is written with its own yeh and keheh and joins its words with the non-joiner;
    // Arabic uses the Arabic letters. The language name keeps its given spelling.
    std::size_t fa_zwnj = 0;
    for (const auto& name : table->keys()) {
        const TextKey* key = table->find(name);
        // The null check comes first in the condition, so keys without a Persian entry are skipped
        // before the name is looked at.
        if (const std::string* fa = key->entry("fa"); fa && name != "langs_name") {
            for (char32_t c : decode(*fa)) {
                // The Arabic yeh (U+064A), kaf (U+0643) and alef maksura (U+0649) look much like
                // the Persian letters but are different characters, so a mix-up is hard to spot by
                // eye.
                EXPECT_TRUE(c != 0x064A && c != 0x0643 && c != 0x0649) << name << ": " << *fa;
                // The comparison yields 0 or 1, which makes this a count of the non-joiners
                // (U+200C).
                fa_zwnj += c == 0x200C;
            }
        }
        if (const std::string* ar = key->entry("ar")) {
            // The mirror image: no Persian yeh (U+06CC), keheh (U+06A9) or non-joiner in Arabic.
            // Unlike the Persian check, this one covers the language name too.
            for (char32_t c : decode(*ar)) EXPECT_TRUE(c != 0x06CC && c != 0x06A9 && c != 0x200C) << name << ": " << *ar;
        }
    }
    // Asked of the Persian texts as a whole, because a single short text may need no non-joiner.
    EXPECT_GT(fa_zwnj, 0u);
}

}  // namespace
