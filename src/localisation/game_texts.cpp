/*
 * Keeps one text table per game as a service attached to it, and answers lookups from it.
 * Whichever call comes first, a lookup or set_game_text_table, creates the service, so a table set
 * before any lookup means the bundle is not read at all.
 */
#include "localisation/game_texts.h"

#include "core/game_globals.h"
#include "runtime/data/files.h"
#include "runtime/kernel/game.h"

namespace {

struct game_texts {
    TextTable table;
};

game_texts& texts_of(rt::Game& game) {
    if (game_texts* t = game.service<game_texts>()) return *t;
    auto t = std::make_unique<game_texts>();
    if (const rt::Files* f = game.service<rt::Files>())
        t->table = load_text_table(f->paths().bundle / "texts", game.log());
    else
        game.log().error("texts: no bundle to read the text table from");
    // Attached even when loading failed, so later lookups find the empty table and do not try the
    // bundle again.
    return game.attach(std::move(t));
}

}  // namespace

const TextTable& game_text_table(rt::Game& game) { return texts_of(game).table; }

void set_game_text_table(rt::Game& game, TextTable table) {
    if (game_texts* t = game.service<game_texts>()) t->table = std::move(table);
    else game.attach(std::make_unique<game_texts>()).table = std::move(table);
}

std::string get_text(rt::Game& game, std::string_view key) {
    const rt::Value local = globals_of(game).gameProgress.get("local");
    // A missing or non-text "local" reads as English.
    return get_text(game, key, local.is_text() ? std::string_view(local.text()) : std::string_view("en"));
}

std::string get_text(rt::Game& game, std::string_view key, std::string_view lang) {
    return get_text(texts_of(game).table, key, lang);
}
