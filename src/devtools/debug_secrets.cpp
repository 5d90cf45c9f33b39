/*
 * Checks a typed gesture and password against salted hashes read from a JSON text, and makes such
 * a text. The maker and the two match functions share the same hash helpers, so a change of
 * algorithm or hash size there makes existing texts stop matching. The gesture goes through a fast
 * keyed hash, the password through a deliberately slow one whose cost settings are stored beside
 * it.
 */
#include "devtools/debug_secrets.h"

#include <nlohmann/json.hpp>
#include <sodium.h>

#include <stdexcept>

namespace {

constexpr std::size_t hash_bytes = 32;

bool sodium_ready() { return sodium_init() >= 0; }

std::string to_hex(const std::vector<unsigned char>& bytes) {
    // sodium_bin2hex also writes a closing zero: 32 bytes need 65 characters, and the last is
    // dropped again.
    std::string out(bytes.size() * 2 + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), bytes.data(), bytes.size());
    out.pop_back();
    return out;
}

bool from_hex(const std::string& hex, std::size_t want, std::vector<unsigned char>& out) {
    out.assign(want, 0);
    std::size_t len = 0;
    // Too many digits fail inside sodium_hex2bin because out is full, and too few are caught by
    // the length check. With no end pointer given, a stray character fails as well.
    return sodium_hex2bin(out.data(), out.size(), hex.c_str(), hex.size(), nullptr, &len, nullptr) == 0 &&
           len == want;
}

std::vector<unsigned char> gesture_hash(const std::vector<unsigned char>& salt, std::string_view digits) {
    std::vector<unsigned char> out(hash_bytes);
    crypto_generichash(out.data(), out.size(), reinterpret_cast<const unsigned char*>(digits.data()), digits.size(),
                       salt.data(), salt.size());
    return out;
}

// False means the hash could not be computed, typically for lack of memory. The same salt, ops and
// mem must be given again to get the same hash.
bool password_hash(const std::vector<unsigned char>& salt, std::string_view pw, unsigned long long ops,
                   std::size_t mem, std::vector<unsigned char>& out) {
    out.assign(hash_bytes, 0);
    return crypto_pwhash(out.data(), out.size(), pw.data(), pw.size(), salt.data(), ops, mem,
                         crypto_pwhash_ALG_ARGON2ID13) == 0;
}

// Empty hashes never match. sodium_memcmp takes the same time wherever the first difference lies.
bool same(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    return a.size() == b.size() && !a.empty() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

bool read_debug_secrets(std::string_view text, debug_secrets& out, std::string& error) {
    out = debug_secrets{};
    // With exceptions off, broken JSON yields a discarded value, which the object check below
    // refuses; that check must come before value(), which throws on anything but an object.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    auto bad = [&](const std::string& what) {
        error = what;
        out = debug_secrets{};
        return false;
    };
    if (!j.is_object()) return bad("not a JSON object");
    const auto& g = j.value("gesture", nlohmann::json());
    const auto& p = j.value("password", nlohmann::json());
    if (!g.is_object() || !p.is_object()) return bad("\"gesture\" and \"password\" must be objects");
    // The type is tested through value() first, because operator[] on a const object needs the key
    // to exist. Negative and fractional lengths are not unsigned and are refused.
    if (!g.value("length", nlohmann::json()).is_number_unsigned() || g["length"].get<std::size_t>() == 0 ||
        g["length"].get<std::size_t>() > 256)
        return bad("gesture \"length\" must be 1 to 256");
    out.gesture_length = g["length"].get<std::size_t>();
    auto hex = [](const nlohmann::json& o, const char* key) {
        const auto& v = o.value(key, nlohmann::json());
        return v.is_string() ? v.get<std::string>() : std::string();
    };
    if (!from_hex(hex(g, "salt"), crypto_generichash_KEYBYTES, out.gesture_salt) ||
        !from_hex(hex(g, "hash"), hash_bytes, out.gesture_hash))
        return bad("gesture \"salt\" or \"hash\" is not hex of the right size");
    if (!from_hex(hex(p, "salt"), crypto_pwhash_SALTBYTES, out.password_salt) ||
        !from_hex(hex(p, "hash"), hash_bytes, out.password_hash))
        return bad("password \"salt\" or \"hash\" is not hex of the right size");
    const auto& ops = p.value("ops", nlohmann::json());
    const auto& mem = p.value("mem", nlohmann::json());
    if (!ops.is_number_unsigned() || !mem.is_number_unsigned()) return bad("password \"ops\" and \"mem\" must be numbers");
    out.password_ops = ops.get<unsigned long long>();
    out.password_mem = mem.get<std::size_t>();
    // The cost must lie within libsodium's own limits, so a mistyped number cannot ask for more
    // memory than its highest preset.
    if (out.password_ops < crypto_pwhash_OPSLIMIT_MIN || out.password_ops > crypto_pwhash_OPSLIMIT_SENSITIVE ||
        out.password_mem < crypto_pwhash_MEMLIMIT_MIN || out.password_mem > crypto_pwhash_MEMLIMIT_SENSITIVE)
        return bad("password cost out of range");
    return true;
}

bool gesture_matches(const debug_secrets& s, std::string_view digits) {
    if (!s.usable() || digits.size() != s.gesture_length || !sodium_ready()) return false;
    return same(gesture_hash(s.gesture_salt, digits), s.gesture_hash);
}

bool password_matches(const debug_secrets& s, std::string_view typed) {
    if (!s.usable() || !sodium_ready()) return false;
    std::vector<unsigned char> h;
    const bool ok = password_hash(s.password_salt, typed, s.password_ops, s.password_mem, h) && same(h, s.password_hash);
    // The computed hash is wiped whether or not it matched.
    sodium_memzero(h.data(), h.size());
    return ok;
}

// A 0 for ops or mem picks the interactive preset. The gesture must be 1 to 256 digits long and
// the costs within range, or read_debug_secrets will refuse the result.
std::string make_debug_secrets_json(std::string_view gesture, std::string_view password, unsigned long long ops,
                                    std::size_t mem) {
    if (!sodium_ready()) throw std::runtime_error("libsodium did not start");
    if (ops == 0) ops = crypto_pwhash_OPSLIMIT_INTERACTIVE;
    if (mem == 0) mem = crypto_pwhash_MEMLIMIT_INTERACTIVE;
    std::vector<unsigned char> gsalt(crypto_generichash_KEYBYTES), psalt(crypto_pwhash_SALTBYTES);
    // The salts are drawn anew on each call, so the same gesture and password give a different
    // text when run again.
    randombytes_buf(gsalt.data(), gsalt.size());
    randombytes_buf(psalt.data(), psalt.size());
    std::vector<unsigned char> ph;
    if (!password_hash(psalt, password, ops, mem, ph)) throw std::runtime_error("password hash failed (out of memory?)");
    nlohmann::json j;
    j["gesture"] = {{"length", gesture.size()}, {"salt", to_hex(gsalt)}, {"hash", to_hex(gesture_hash(gsalt, gesture))}};
    j["password"] = {{"salt", to_hex(psalt)}, {"hash", to_hex(ph)}, {"ops", ops}, {"mem", mem}};
    return j.dump(2) + "\n";
}
