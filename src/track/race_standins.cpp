#include "track/race_standins.h"

#include "runtime/kernel/game.h"

namespace {
namespace standin {

#define TRACK_STANDIN(Name)             \
    class Name : public rt::Instance {  \
        RT_OBJECT(Name, rt::Instance)   \
    };
TRACK_STANDIN(charachers_collect)  // until the rescue panel's own class is built
#undef TRACK_STANDIN

// until the citizens' own class is built; the level gives each citizen its kind
class special_charcher : public rt::Instance {
    RT_OBJECT(special_charcher, rt::Instance)
public:
    rt::Value type_charcher;
    static void declare_fields(rt::Fields<special_charcher>& f) {
        f.add("type_charcher", &special_charcher::type_charcher);
    }
};

template <class T>
void add_unless_known(rt::Game& game) {
    if (!game.classes().find(T::static_class().name)) game.classes().add<T>();
}

}  // namespace standin
}  // namespace

void register_race_standins(rt::Game& game) {
    using namespace standin;
    add_unless_known<charachers_collect>(game);
    add_unless_known<special_charcher>(game);
}
