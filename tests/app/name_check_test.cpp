// The name check: every class, field and global that the code names by text (lookups by class
// name, fields by name on instances, tween targets, globals by name) must be registered,
// declared or bound in the whole game, so that a misspelt name fails here and not in a race.
#include "app/whole_game.h"
#include "common/source_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The cast matters: std::isalnum is undefined for a negative char, which a byte outside ASCII can
// be.
bool name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// One name found in the code and what it must be.
struct Use {
    // The kind decides the test in problems(): a class must be registered, a field declared, a
    // global that is read must be bound or written somewhere, and a global that is written must
    // not be read-only.
    enum Kind { class_name, field, global_read, global_write } kind;
    std::string name;
    std::string owner;  // field: the class it is asked of, "" when the code does not say
    std::string where;  // file:line
};

// A call around a literal argument: the function's name, what it is called on, its arguments.
struct Call {
    std::string fn;
    std::string receiver;  // identifier before "." or "->" ("globals" for globals().set), or ""
    // Where the receiver's text starts: the search for its declaration runs back from here, and a
    // receiving call is cut out from here.
    std::size_t receiver_at = 0;
    std::vector<std::string> args;  // as written, trimmed
    std::size_t open = 0;           // position of its "("
};

std::string trim(const std::string& s) {
    std::size_t a = s.find_first_not_of(" \t\n"), b = s.find_last_not_of(" \t\n");
    // All-blank text has no first character to keep, so it gives "" before the subtraction could
    // use npos.
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// The literal's text when `arg` is one whole identifier-like literal.
std::string literal(const std::string& arg) {
    // Fewer than three characters cannot hold a quoted name. A text with any other character in
    // it, such as "a b", also gives "", which the callers take as nothing to check.
    if (arg.size() < 3 || arg.front() != '"' || arg.back() != '"') return "";
    const std::string in = arg.substr(1, arg.size() - 2);
    return std::all_of(in.begin(), in.end(), name_char) ? in : "";
}

// Takes and returns a position one past a character, so the character found is t[result - 1], and
// 0 means that nothing but space came before.
std::size_t skip_space_back(const std::string& t, std::size_t i) {  // i: one past
    while (i > 0 && std::isspace(static_cast<unsigned char>(t[i - 1]))) --i;
    return i;
}

// Gives "" with `start` equal to `end` when no name character stands right before `end`.
std::string ident_before(const std::string& t, std::size_t end, std::size_t* start = nullptr) {
    std::size_t i = end;
    while (i > 0 && name_char(t[i - 1])) --i;
    if (start) *start = i;
    return t.substr(i, end - i);
}

// The call whose argument list is open at `open`.
Call call_at(const std::string& t, std::size_t open) {
    // Reads backwards from the "(" for the function and its receiver, then forwards for the
    // arguments. For G.globals().set("x", f(1, 2)) the function is set, the receiver is globals()
    // and the arguments are "x", with its quotes, and f(1, 2).
    Call c;
    c.open = open;
    std::size_t fn_start = 0;
    std::size_t e = skip_space_back(t, open);
    if (e > 0 && t[e - 1] == '>') {  // create<T>(...): skip the template arguments
        // Counting the brackets finds the outer "<" of nested arguments: create<std::vector<int>>(
        // must end at create, not at vector.
        int depth = 0;
        for (std::size_t i = e; i > 0; --i) {
            if (t[i - 1] == '>') ++depth;
            else if (t[i - 1] == '<' && --depth == 0) {
                e = i - 1;
                break;
            }
        }
    }
    c.fn = ident_before(t, e, &fn_start);
    std::size_t r = skip_space_back(t, fn_start);
    bool member = false;
    if (r >= 1 && t[r - 1] == '.') member = true, --r;
    else if (r >= 2 && t[r - 2] == '-' && t[r - 1] == '>') member = true, r -= 2;
    if (member) {
        r = skip_space_back(t, r);
        if (r > 0 && t[r - 1] == ')') {  // globals().set(...), first_of(G, "x")->set(...)
            // Walks back to the "(" that matches the receiver's last ")", so calls nested in its
            // arguments are stepped over.
            int depth = 0;
            std::size_t i = r;
            for (; i > 0; --i) {
                if (t[i - 1] == ')') ++depth;
                else if (t[i - 1] == '(' && --depth == 0) break;
            }
            c.receiver = ident_before(t, skip_space_back(t, i - 1), &c.receiver_at);
            // The "()" lets classify() tell a receiving call from a variable, and globals() from a
            // variable named globals.
            c.receiver += "()";
        } else {
            c.receiver = ident_before(t, r, &c.receiver_at);
        }
    }
    int depth = 0;
    std::string cur;
    for (std::size_t i = open + 1; i < t.size(); ++i) {
        const char ch = t[i];
        if (ch == '"') {  // a literal, whole
            // Copied in one go so that a comma or bracket inside the text neither splits the
            // argument nor changes the depth. A backslash skips the character after it, which
            // keeps an escaped quote from ending the literal.
            std::size_t j = i + 1;
            while (j < t.size() && t[j] != '"' && t[j] != '\n') j += t[j] == '\\' ? 2 : 1;
            cur += t.substr(i, j - i + 1);
            i = j;
            continue;
        }
        if (ch == '(' || ch == '{' || ch == '[') ++depth;
        if (ch == ')' || ch == '}' || ch == ']') {
            // A closing bracket at depth 0 belongs to the call itself and ends the list.
            if (depth == 0) break;
            --depth;
        }
        // Only a comma outside inner brackets separates arguments: f(a(1, 2), "x") has two.
        if (ch == ',' && depth == 0) {
            c.args.push_back(trim(cur));
            cur.clear();
        } else {
            cur += ch;
        }
    }
    // The last argument has no comma after it. An empty list therefore still gives one argument,
    // "".
    c.args.push_back(trim(cur));
    return c;
}

// The type the identifier `name` was declared with before `at` in this file ("" unknown), and
// for "auto" the text of its initialiser.
std::pair<std::string, std::string> declared_type(const std::string& t, const std::string& name, std::size_t at) {
    // Goes from the use back to the start of the text, so the nearest earlier declaration wins. It
    // matches text only and knows no scopes. The test for pos > 0 keeps pos - 1 from wrapping
    // round.
    for (std::size_t pos = t.rfind(name, at); pos != std::string::npos && pos > 0; pos = t.rfind(name, pos - 1)) {
        const std::size_t end = pos + name.size();
        // Whole words only: a search for hud must not stop inside hud_x.
        if (name_char(t[pos - 1]) || (end < t.size() && name_char(t[end]))) continue;
        std::size_t i = skip_space_back(t, pos);
        // "a && b" is a condition, not a declaration of b.
        if (i >= 2 && t[i - 1] == '&' && t[i - 2] == '&') continue;
        while (i > 0 && (t[i - 1] == '*' || t[i - 1] == '&')) i = skip_space_back(t, i - 1);
        std::size_t type_start = 0;
        std::string type = ident_before(t, i, &type_start);
        // For `Foo const& x` the word before the name is const and the type stands one further
        // back.
        if (type == "const") type = ident_before(t, skip_space_back(t, type_start), &type_start);
        // With no type in front this is a use of the name, not its declaration, so the search goes
        // on.
        if (type.empty() || type == "return" || type == "else" || type == "case") continue;
        std::size_t eq = t.find_first_not_of(" \t\n", end);
        const bool init = eq != std::string::npos && t[eq] == '=';
        // An auto without "=", such as the variable of a range-for, says nothing about its class.
        if (type == "auto" && !init) continue;
        // The initialiser runs from the "=" up to the next ";", which is the text
        // instance_source() reads.
        return {type, init ? t.substr(eq, t.find(';', eq) - eq) : ""};
    }
    return {"", ""};
}

// The class an initialiser or a receiving call names: first_of(G, "x"), G.first<x>(),
// create_by_name("x"); "" when it makes or finds an instance of a class it does not name, and
// nothing when it is not an instance at all.
std::optional<std::string> instance_source(const std::string& init) {
    // The first entry of this list that occurs anywhere in the text decides, not the one that
    // stands first in the text.
    for (const char* f : {"first_of(", "create_named(", "create_by_name(", "truck_of(", "by_id(",
                          "find(", "first<", "create<", "copy_instance("}) {
        const std::size_t p = init.find(f);
        if (p == std::string::npos) continue;
        // Entries ending in "<" carry the class as a template argument, without its namespace:
        // first<race::hud>() gives hud. The others carry it as a literal.
        if (f[std::string(f).size() - 1] == '<') {
            const std::size_t close = init.find('>', p);
            std::string cls = init.substr(p + std::string(f).size(), close - p - std::string(f).size());
            if (const std::size_t colon = cls.rfind(':'); colon != std::string::npos) cls = cls.substr(colon + 1);
            return cls;
        }
        const std::size_t q = init.find('"', p);
        // The literal has to come before the first ")". In first_of(G, name) there is none, so the
        // result is "": an instance, but of a class the text does not tell.
        const std::size_t comma_or_close = init.find_first_of(")", p);
        if (q != std::string::npos && q < comma_or_close) return init.substr(q + 1, init.find('"', q + 1) - q - 1);
        return std::string();
    }
    return std::nullopt;
}

struct Scanner {
    std::vector<Use> uses;

    // Looks at each literal in turn. One compared with class_name() is a class name; one inside a
    // call is judged by classify() from the whole call. Results add up in `uses` over several
    // scans, so that a global written in one file can excuse a read in another.
    void scan(const std::string& file, const std::string& text) {
        const std::string t = source_text::strip_comments(text);
        // A call is classified as a whole, so its second literal, like the field in field_num(G,
        // "a", "b"), must not report it again.
        std::set<std::size_t> seen_calls;
        auto line_of = [&](std::size_t p) {
            // Lines are counted in the stripped text, so they match the source only as long as
            // strip_comments keeps the line breaks.
            return file + ":" + std::to_string(1 + std::count(t.begin(), t.begin() + p, '\n'));
        };
        for (std::size_t i = 0; i < t.size(); ++i) {
            if (t[i] != '"') continue;
            std::size_t j = i + 1;
            while (j < t.size() && t[j] != '"' && t[j] != '\n') j += t[j] == '\\' ? 2 : 1;
            const std::size_t lit_start = i;
            // Moves on to the closing quote, or it would be taken for the start of another
            // literal.
            i = j;
            // class_name() == "x"
            std::size_t b = skip_space_back(t, lit_start);
            if (b >= 2 && (t.compare(b - 2, 2, "==") == 0 || t.compare(b - 2, 2, "!=") == 0)) {
                const std::size_t c = skip_space_back(t, b - 2);
                // The text looked for is 12 characters long; the check of c comes first because c
                // - 12 would wrap on a shorter prefix.
                if (c >= 12 && t.compare(c - 12, 12, "class_name()") == 0) {
                    const std::string name = literal(t.substr(lit_start, j - lit_start + 1));
                    if (!name.empty()) uses.push_back({Use::class_name, name, "", line_of(lit_start)});
                }
                // A literal on the right of a comparison is no call argument, whatever it is
                // compared with.
                continue;
            }
            // The "(" this literal is an argument of.
            int depth = 0;
            // Searching back, a closing bracket opens a level to step over, so finished calls
            // before the literal are passed by. A "[", "{" or ";" at depth 0 means that no call
            // directly holds the literal: the names in a table such as {"mass", ...} are left out
            // this way.
            std::size_t open = std::string::npos;
            for (std::size_t k = lit_start; k > 0; --k) {
                const char ch = t[k - 1];
                if (ch == ')' || ch == ']' || ch == '}') ++depth;
                else if (ch == '[' || ch == '{' || ch == ';') {
                    if (depth == 0) break;
                    --depth;
                } else if (ch == '(') {
                    if (depth == 0) {
                        open = k - 1;
                        break;
                    }
                    --depth;
                }
            }
            if (open == std::string::npos || !seen_calls.insert(open).second) continue;
            classify(t, call_at(t, open), line_of(lit_start));
        }
    }

    // The function's name tells which argument holds which kind of name. For set, get, num, has
    // and has_field it does not, as globals, instances and plain maps share them, so the receiver
    // settles it. Functions not listed, bind among them, add nothing.
    void classify(const std::string& t, const Call& c, const std::string& where) {
        // A missing argument or one that is not a plain literal gives "", and `add` drops that, so
        // names put together at run time are not checked.
        auto arg = [&](std::size_t n) { return n < c.args.size() ? literal(c.args[n]) : std::string(); };
        auto add = [&](Use::Kind k, const std::string& name, const std::string& owner = "") {
            if (!name.empty()) uses.push_back({k, name, owner, where});
        };
        const std::string& fn = c.fn;
        if (fn == "create_by_name" || fn == "count_by_name" || (fn == "find" && c.receiver == "classes()")) {
            add(Use::class_name, arg(0));
        } else if (fn == "create_named" || fn == "first_of" || fn == "each_of" || fn == "exists_of" ||
                   fn == "is_class" || (fn == "exists" && c.receiver == "race")) {
            add(Use::class_name, arg(1));
        } else if (fn == "field_num" || fn == "set_field") {
            // Gives two uses: the class itself, and the field as asked of that class.
            add(Use::class_name, arg(1));
            add(Use::field, arg(2), arg(1));
        } else if (fn == "num_of" || (fn == "num" && c.receiver == "race") || fn == "create_tween") {
            // These calls do not tell the instance's class, so any class that declares the field
            // will do.
            add(Use::field, arg(1));
        } else if (fn == "gnum") {
            add(Use::global_read, arg(1));
        } else if (fn == "set" || fn == "get" || fn == "num" || fn == "has" || fn == "has_field") {
            const std::string name = arg(0);
            if (name.empty()) return;
            const bool write = fn == "set";
            if (c.receiver == "globals()") return add(write ? Use::global_write : Use::global_read, name);
            if (c.receiver.empty() || c.receiver == "this") {
                // A bare or this-> call is taken as one on the object's own fields, but num and
                // has are left alone there.
                if (fn != "num" && fn != "has") add(Use::field, name);
                return;
            }
            if (fn == "num" || fn == "has") {
                // num and has are checked only on a variable declared as Globals; on other
                // receivers the name may be a key of a map.
                if (declared_type(t, c.receiver, c.receiver_at).first == "Globals") add(Use::global_read, name);
                return;
            }
            // Three outcomes: a class name checks the field against that class, "" checks it
            // against all classes, and no value leaves the call out.
            std::optional<std::string> cls;
            if (c.receiver.back() == ')') {
                cls = instance_source(t.substr(c.receiver_at, c.open - c.receiver_at));
            } else {
                const auto [type, init] = declared_type(t, c.receiver, c.receiver_at);
                if (type == "Globals") return add(write ? Use::global_write : Use::global_read, name);
                if (type == "auto") cls = instance_source(init);
                else if (type == "Instance") cls = instance_source(init).value_or("");
                else if (!type.empty() && known_type(type)) cls = type;
            }
            // A receiver of an unregistered type, such as an rt::Value used as a map, ends here
            // without a class and is not checked.
            if (cls) add(Use::field, name, *cls);
        }
    }

    // Must be set before scan(): calling an empty std::function throws. NameCheck::scanner() does
    // it.
    std::function<bool(const std::string&)> known_type;
};

// Every class registered and every global bound, in the race room of level 1.
class NameCheck : public WholeGame {
protected:
    std::map<std::string, const rt::ClassInfo*> classes;
    std::map<std::string, std::vector<const rt::ClassInfo*>> declared_by;  // field -> classes

    void SetUp() override {
        start_race_room();
        if (HasFatalFailure()) return;
        // The walk up the parents also takes in a base class that is not among the registered
        // names.
        for (const std::string& n : game.classes().names())
            for (const rt::ClassInfo* c = game.classes().find(n); c; c = c->parent) classes[c->name] = c;
        for (const auto& [name, c] : classes)
            for (const rt::FieldAccessor& f : c->fields.entries()) declared_by[f.name].push_back(c);
    }

    bool declares(const rt::ClassInfo& c, const std::string& field) const {
        // Failing a direct hit, the field may belong to a class derived from `c`, since is_a is
        // asked of each class that declares it.
        if (c.find_field(field)) return true;
        // A lookup of a parent class may reach a field of the child it finds.
        auto it = declared_by.find(field);
        if (it == declared_by.end()) return false;
        return std::any_of(it->second.begin(), it->second.end(), [&](const rt::ClassInfo* d) { return d->is_a(c); });
    }

    // Each name that is neither registered, declared nor bound: its key ("class x", "field x",
    // "field c.x", "global x") and the line that says where and what.
    std::vector<std::pair<std::string, std::string>> problems(const std::vector<Use>& uses) const {
        // Collected over all uses first, so a read may come before the write in scan order.
        std::set<std::string> written;
        for (const Use& u : uses)
            if (u.kind == Use::global_write) written.insert(u.name);
        const rt::ValueMap live = game.globals().snapshot();
        std::vector<std::pair<std::string, std::string>> out;
        for (const Use& u : uses) {
            switch (u.kind) {
                case Use::class_name:
                    if (!classes.count(u.name))
                        out.emplace_back("class " + u.name, u.where + ": no class \"" + u.name + "\" is registered");
                    break;
                case Use::field: {
                    auto c = classes.find(u.owner);
                    // A known owner is held to its own class family. With an empty or unregistered
                    // owner, one declaring class anywhere is enough; the unregistered name itself
                    // is reported as a class where the scan added it as one.
                    if (c != classes.end() ? declares(*c->second, u.name) : declared_by.count(u.name) > 0) break;
                    if (u.owner.empty())
                        out.emplace_back("field " + u.name, u.where + ": no class declares field \"" + u.name + "\"");
                    else
                        out.emplace_back("field " + u.owner + "." + u.name,
                                         u.where + ": class \"" + u.owner + "\" declares no field \"" + u.name + "\"");
                    break;
                }
                case Use::global_read:
                    // Either is enough: the global exists in the running race room, or some
                    // scanned code writes it.
                    if (!live.contains(u.name) && !written.count(u.name))
                        out.emplace_back("global " + u.name,
                                         u.where + ": global \"" + u.name + "\" is neither bound nor written");
                    break;
                case Use::global_write:
                    // Writing a name that nothing binds is no problem here; only a read-only
                    // global is.
                    if (game.globals().read_only(u.name))
                        out.emplace_back("global " + u.name, u.where + ": global \"" + u.name + "\" is read-only");
                    break;
            }
        }
        return out;
    }

    // The scanner's callback points back to this fixture, so it must not outlive the test.
    Scanner scanner() const {
        Scanner s;
        s.known_type = [this](const std::string& type) { return classes.count(type) > 0; };
        return s;
    }
};

// The names of classes that later work builds are listed in names_to_come.txt, as the asset
// check lists the art still to come; the list must match what the code still lacks.
TEST_F(NameCheck, EveryNameTheCodeUsesIsRegisteredDeclaredOrBound) {
    Scanner s = scanner();
    const fs::path src = fs::path(GAME_SOURCE_DIR) / "src";
    for (const auto& e : fs::recursive_directory_iterator(src)) {
        const std::string ext = e.path().extension().string();
        if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        s.scan(fs::relative(e.path(), GAME_SOURCE_DIR).string(), testing_support::read_bytes(e.path()));
    }
    // Guards the test itself: a scan that stopped matching one kind of call would report no
    // problem of that kind and seem to pass.
    std::set<Use::Kind> kinds;
    for (const Use& u : s.uses) kinds.insert(u.kind);
    EXPECT_EQ(kinds.size(), 4u) << "the scan no longer finds every kind of name";

    std::set<std::string> to_come;
    std::istringstream list(testing_support::source_text("tests/app/names_to_come.txt"));
    for (std::string l; std::getline(list, l);)
        if (!l.empty() && l[0] != '#') to_come.insert(l);
    std::set<std::string> found;
    std::string unknown;
    for (const auto& [key, line] : problems(s.uses)) {
        // Noted whether listed or not, because the check for stale entries below needs the keys
        // that are still lacking.
        found.insert(key);
        if (!to_come.count(key)) unknown += "\n" + line;
    }
    EXPECT_TRUE(unknown.empty()) << "names that nothing registers, declares or binds (misspelt? or add the "
                                    "class's name to tests/app/names_to_come.txt):" << unknown;
    // A listed key that no longer turns up as a problem has to go, or it would hide the same
    // mistake later.
    std::string stale;
    for (const std::string& key : to_come)
        if (!found.count(key)) stale += "\n" + key;
    EXPECT_TRUE(stale.empty()) << "known now: take these out of tests/app/names_to_come.txt:" << stale;
}

// The scan on a small source with each kind of mistake.
TEST_F(NameCheck, FindsMisspeltNamesInEachShape) {
    Scanner s = scanner();
    s.scan("a.cpp", R"(
        void f(rt::Game& G, rt::Instance& inst, truckRace_* truck, rt::Globals& vars) {
            G.create_by_name("truckRace_");
            G.create_by_name("truckRase_");                    // class
            if (inst.class_name() == "race_new_rod") {}         // class
            truck->set("started", 1);
            truck->set("startd", 1);                           // field of a typed receiver
            auto* hud = first_of(G, "car_destroying_indicator");
            hud->get("array_drw");                             // field of a class found by name
            inst.set("image_alpah", 0);                        // field of any class
            create_tween(inst, "image_alpha", 0, 1);
            field_num(G, "truckRace_", "helth");               // field of a class by name
            G.globals().get("car_pos_x");
            G.globals().get("car_pos_z");                      // global never bound or written
            vars.set("car_destroy_precent_list", 0);           // read-only global
            rt::Value m = rt::Value::map();
            m.set("not_a_field", 1);                           // a map: not checked
            rt::Instance* gar = race::first_of(G, "main_draw_garage");
            if (gar && gar->has_field("cars")) return int(gar->get("cars").num(1));  // behind a condition
        }
    )");
    const auto p = problems(s.uses);
    std::string all;
    for (const auto& [key, line] : p) all += "\n" + line;
    for (const char* want : {"a.cpp:4: no class \"truckRase_\"", "a.cpp:5: no class \"race_new_rod\"",
                             "a.cpp:7: class \"truckRace_\" declares no field \"startd\"",
                             "a.cpp:9: class \"car_destroying_indicator\" declares no field \"array_drw\"",
                             "a.cpp:10: no class declares field \"image_alpah\"",
                             "a.cpp:12: class \"truckRace_\" declares no field \"helth\"",
                             "a.cpp:14: global \"car_pos_z\" is neither bound nor written",
                             "a.cpp:15: global \"car_destroy_precent_list\" is read-only",
                             "a.cpp:19: class \"main_draw_garage\" declares no field \"cars\""})
        EXPECT_NE(all.find(want), std::string::npos) << want << all;
    EXPECT_EQ(p.size(), 10u) << all;
}

}  // namespace
