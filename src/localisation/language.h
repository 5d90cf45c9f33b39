// The interface language: the selectable codes, the device language and the first-start choice,
// and the order of the language buttons.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The 11 languages the player can choose, in the order of the language page.
const std::vector<std::string>& selectable_languages();
// The 9 languages the bitmap fonts draw; captions in any other go through the system renderer.
const std::vector<std::string>& bitmap_font_languages();

bool is_selectable_language(std::string_view code);
bool is_bitmap_font_language(std::string_view code);

// The device language as a two-letter code: a region or script suffix is dropped ("pt_BR",
// "zh-Hans" -> "pt", "zh"), letters are lowered, and the legacy codes "in" and "iv" (also the
// older Hebrew "iw") become "id" and "he". "" when the platform gave nothing usable.
std::string get_lang(std::string_view os_language);

struct FirstStartLanguage {
    std::string local;        // the code to store in the save key "local"
    bool supported = true;    // false: the device language is not offered, English was chosen
    std::string device_code;  // the normalised device code, for the analytics report
};

// The interface language at the first start: the device language when it is selectable, else
// English. The caller stores `local` and, when not supported, sends the "other" event with
// "local_not_support" and `device_code`.
FirstStartLanguage first_start_language(std::string_view os_language);

// The codes handed to the language buttons: `local` first, then every selectable code not yet
// in the list. 11 codes for a selectable `local`, 12 for an older save's other code.
std::vector<std::string> language_button_order(std::string_view local);

// Where the language buttons stand: rows of 3, 3, 3 and 2 cells around a point 20 px above the
// middle of the view, row by row, left to right.
struct LanguageGridDef {
    double view_width = 0;
    double view_height = 0;
    double button_width = 0;   // of the button sprite; a cell is 40 wider
    double button_height = 0;  // and 25 taller
};
struct LanguageGridCell {
    double x = 0;
    double y = 0;
};
std::vector<LanguageGridCell> language_grid_cells(const LanguageGridDef& def);
