// Scripts that data may run by name (level sensors). Only the game's own functions are in it,
// so a name read from a file can never reach anything else.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace rt {

class Game;

class ScriptRegistry {
public:
    using Script = std::function<void(Game&)>;
    void add(std::string name, Script s) { scripts_[std::move(name)] = std::move(s); }
    bool has(std::string_view name) const { return scripts_.find(std::string(name)) != scripts_.end(); }
    // Runs the script; false (and nothing done) when no script has that name.
    bool run(std::string_view name, Game& game) const {
        auto it = scripts_.find(std::string(name));
        if (it == scripts_.end()) return false;
        it->second(game);
        return true;
    }

private:
    std::map<std::string, Script, std::less<>> scripts_;
};

}  // namespace rt
