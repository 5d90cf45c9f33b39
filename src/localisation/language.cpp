/*
 * Turns the platform's language name into a code the game offers, and orders and places the
 * language buttons. get_lang normalises the name, and first_start_language checks the result
 * against the selectable list. The button order and the grid are worked out separately, and the
 * caller pairs them by position.
 */
#include "localisation/language.h"

#include <algorithm>

namespace {

bool contains(const std::vector<std::string>& list, std::string_view code) {
    return std::find(list.begin(), list.end(), code) != list.end();
}

}  // namespace

const std::vector<std::string>& selectable_languages() {
    static const std::vector<std::string> codes = {"en", "de", "ar", "es", "fa", "fr",
                                                   "it", "pl", "pt", "ru", "tr"};
    return codes;
}

const std::vector<std::string>& bitmap_font_languages() {
    static const std::vector<std::string> codes = {"en", "de", "es", "fr", "it", "pl", "pt", "ru", "tr"};
    return codes;
}

bool is_selectable_language(std::string_view code) { return contains(selectable_languages(), code); }

bool is_bitmap_font_language(std::string_view code) { return contains(bitmap_font_languages(), code); }

std::string get_lang(std::string_view os_language) {
    std::string code;
    for (char c : os_language) {
        if (c == '-' || c == '_' || c == '.' || c == '@') break;
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c < 'a' || c > 'z') return "";
        code += c;
    }
    // Names of another length are unusable: "C" gives one letter and "eng" three, and both end as
    // "".
    if (code.size() != 2) return "";
    if (code == "in") return "id";
    if (code == "iv" || code == "iw") return "he";
    return code;
}

FirstStartLanguage first_start_language(std::string_view os_language) {
    FirstStartLanguage choice;
    choice.device_code = get_lang(os_language);
    // The "" of an unusable name is in no list, so it too ends as unsupported and English.
    choice.supported = is_selectable_language(choice.device_code);
    choice.local = choice.supported ? choice.device_code : "en";
    return choice;
}

std::vector<std::string> language_button_order(std::string_view local) {
    std::vector<std::string> order = {std::string(local)};
    for (const auto& code : selectable_languages())
        if (!contains(order, code)) order.push_back(code);
    return order;
}

std::vector<LanguageGridCell> language_grid_cells(const LanguageGridDef& def) {
    static constexpr int kRows[] = {3, 3, 3, 2};
    const double cell_w = def.button_width + 40;
    const double cell_h = def.button_height + 25;
    const double cx = def.view_width / 2;
    const double cy = def.view_height / 2 - 20;
    std::vector<LanguageGridCell> cells;
    for (int i = 0; i < 4; ++i) {
        const int n = kRows[i];
        // Cells are placed by their centres. With cells 200 wide and cx 500, a row of 3 starts at
        // 500 + 100 - 300 = 300 and gives 300, 500, 700; a row of 2 gives 400, 600. Dividing by
        // 2.0 matters: integer division would push the rows of 3 half a cell to the right.
        const double x0 = cx + cell_w / 2 - n / 2.0 * cell_w;
        // The four rows lie 1.5 and 0.5 cell heights above cy, then 0.5 and 1.5 below it.
        const double y = cy + cell_h / 2 - 2 * cell_h + i * cell_h;
        for (int j = 0; j < n; ++j) cells.push_back({x0 + j * cell_w, y});
    }
    return cells;
}
