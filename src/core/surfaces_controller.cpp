/*
 * Empties the atlas's page list at creation, offers the page restore to the mediation state if no
 * hook is set there yet, and trims the atlas to its first page at room end.
 */
#include "core/surfaces_controller.h"

#include "core/mediation.h"

void surfaces_controller::on_create() {
    persistent = true;
    surface_nodes_list(game()).clear();
    // A closed rewarded video may have taken the render surfaces with it.
    mediation_shared& m = mediation_state(game());
    if (!m.restore_text_pages) m.restore_text_pages = [](rt::Game& g) { surfaces_restore_all(g); };
}

void surfaces_controller::on_room_end() {
    std::vector<page_ref>& pages = surface_nodes_list(game());
    // Backwards, so that erasing page i moves no page still to be visited.
    for (std::size_t i = pages.size(); i-- > 0;) {
        if (i == 0) {
            pages[0]->clear();
        } else {
            pages[i]->destroy();
            pages.erase(pages.begin() + static_cast<long>(i));
        }
    }
}
