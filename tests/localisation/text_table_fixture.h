// A small text table with one key of each coverage kind, and a log that keeps its lines, for
// tests of the lookup and of code that shows captions.
#pragma once

#include "localisation/text_table.h"

#include <string>
#include <vector>

namespace loct {

// The log's lines as "warning: ..." / "error: ...", so a test can look for a file name.
struct LogCapture {
    rt::Log log;
    std::vector<std::string> lines;
    LogCapture() {
        log.set_sink([this](rt::Log::Level level, std::string_view line) {
            const char* tag = level == rt::Log::Level::error ? "error: " : level == rt::Log::Level::warning ? "warning: " : "";
            lines.push_back(tag + std::string(line));
        });
    }
    bool has(std::string_view part) const {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::string all() const {
        std::string s;
        for (const auto& l : lines) s += l + "\n";
        return s;
    }
};

// The index of the small table, without its languages.
inline const char* kSmallIndex = R"({
  "coverage": {
    "full": {"codes": ["ar", "de", "ru", "th", "uk", "zh"], "default": "english"},
    "selectable": {"codes": ["en", "ar", "de", "ru"], "default": "english"},
    "intro": {"codes": ["en", "de", "es"], "default": "empty"},
    "ten": {"codes": ["de", "ru"], "default": "english"},
    "fixed": {"codes": [], "default": "english"}
  },
  "keys": {
    "sound": {"set": "full", "text": "Sound"},
    "langs_name": {"set": "full", "text": "English"},
    "empty": {"set": "full", "text": ""},
    "add_seconds": {"set": "full", "text": "+_ SEC."},
    "nitro_upgrade": {"set": "full", "text": "Boost: #- one #- two #- three"},
    "repair_CAPS": {"set": "full", "text": "REPAIR"},
    "body_car": {"set": "selectable", "text": "Body"},
    "robot_car open_1": {"set": "selectable", "text": "Ta-da!"},
    "intro_0_0": {"set": "intro", "text": "Hi, partner!"},
    "wheels_upgrage": {"set": "ten", "text": "Wheels Upgrade"},
    "dots": {"set": "fixed", "text": "..."}
  }
})";

inline const char* kSmallLanguages = R"({
  "ar": {"sound": "الصوت", "langs_name": "العربية", "empty": "", "add_seconds": "+_ ث", "nitro_upgrade": "نيترو: #- ١ #- ٢ #- ٣", "repair_CAPS": "إصلاح", "body_car": "الهيكل", "robot_car open_1": "تا-دا!"},
  "de": {"sound": "Ton", "langs_name": "Deutsch", "empty": "", "add_seconds": "+_ SEK.", "nitro_upgrade": "Nitro: #- eins #- zwei #- drei", "repair_CAPS": "REPARIEREN", "body_car": "Karosserie", "robot_car open_1": "Tadaa!", "intro_0_0": "Hallo, Partner!", "wheels_upgrage": "Räder-Upgrade"},
  "es": {"intro_0_0": ""},
  "ru": {"sound": "Звук", "langs_name": "Русский", "empty": "", "add_seconds": "+_ СЕК.", "nitro_upgrade": "Нитро: #- раз #- два #- три", "repair_CAPS": "ПОЧИНИТЬ", "body_car": "Кузов", "robot_car open_1": "Та-да!", "wheels_upgrage": "Улучшение колёс"},
  "th": {"sound": "เสียง", "langs_name": "Română", "empty": "", "add_seconds": "+_ วิ", "nitro_upgrade": "ไนโตร: #- ๑ #- ๒ #- ๓", "repair_CAPS": "ซ่อม"},
  "uk": {"sound": "Звук", "langs_name": "Українська", "empty": "", "add_seconds": "+_ С.", "nitro_upgrade": "Нітро: #- раз #- два #- три", "repair_CAPS": "ПОЛАГОДИТИ"},
  "zh": {"sound": "声音", "langs_name": "汉语", "empty": "", "add_seconds": "+_ 秒", "nitro_upgrade": "氮气：#- 一 #- 二 #- 三", "repair_CAPS": "修理"}
})";

// The index with its languages in one text, as text_table_from_json reads it.
inline std::string small_table_json() {
    std::string index = kSmallIndex;
    index.erase(index.rfind('}'));
    return index + ",\n  \"languages\": " + kSmallLanguages + "\n}";
}

inline TextTable make_small_text_table(rt::Log& log) {
    return text_table_from_json(small_table_json(), log, "small.json");
}

}  // namespace loct
