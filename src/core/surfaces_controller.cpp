#include "core/surfaces_controller.h"

void surfaces_controller::on_create() {
    persistent = true;
    surface_nodes_list(game()).clear();
}

void surfaces_controller::on_room_end() {
    std::vector<page_ref>& pages = surface_nodes_list(game());
    for (std::size_t i = pages.size(); i-- > 0;) {
        if (i == 0) {
            pages[0]->clear();
        } else {
            pages[i]->destroy();
            pages.erase(pages.begin() + static_cast<long>(i));
        }
    }
}
