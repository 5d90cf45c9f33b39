/*
 * Turns a Value into the bytes of a map file and back. Encoding builds the tagged payload first;
 * wrapping then takes a salt from it, writes the header, scrambles the payload and fills in the
 * CRC last. Decoding goes the other way: header, CRC, unscrambling, parsing, and it gives a value
 * only when the parse uses up the whole payload. The header check stands alone so that a caller
 * can judge a file by its first 20 bytes and its size.
 */
#include "runtime/data/map_file.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace rt {
namespace {

constexpr char magic[4] = {'T', 'G', 'M', 'F'};
constexpr std::size_t header_size = map_file_header_size;
constexpr int max_depth = 256;  // as for JSON; the save map itself is three deep

// Built on the first call and kept. Each entry is the effect of one byte worked out bit by bit,
// low bit first, so crc32 needs one lookup per byte. Entry 128 shifts down to 1 in seven rounds
// and the eighth turns it into 0xEDB88320.
const std::array<std::uint32_t, 256>& crc_table() {
    static const std::array<std::uint32_t, 256> t = [] {
        std::array<std::uint32_t, 256> out{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            out[i] = c;
        }
        return out;
    }();
    return t;
}

// Shifts rather than copies memory, so the file is the same whatever the machine's byte order: 300
// goes out as 2C 01 00 00.
void put_u32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void put_u16(std::string& out, std::uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}
std::uint32_t get_u32(const char* p) {
    std::uint32_t v = 0;
    // The cast matters where char is signed: a byte of 0x80 or more would otherwise widen to a
    // negative number and set the higher bits.
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[i]);
    return v;
}
std::uint16_t get_u16(const char* p) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(p[0]) |
                                      (static_cast<unsigned char>(p[1]) << 8));
}

void put_text(std::string& out, std::string_view s) {
    put_u32(out, static_cast<std::uint32_t>(s.size()));
    out.append(s);
}

void encode(std::string& out, const Value& v) {
    switch (v.type()) {
        case Value::Type::none: out += 'Z'; break;
        case Value::Type::number: {
            out += 'N';
            const double d = v.num();
            std::uint64_t bits;
            // Copies the bit pattern, so the double comes back exactly, with no rounding through
            // text.
            std::memcpy(&bits, &d, sizeof bits);
            for (int i = 0; i < 8; ++i) out += static_cast<char>((bits >> (8 * i)) & 0xFF);
            break;
        }
        case Value::Type::text:
            out += 'S';
            put_text(out, v.text());
            break;
        case Value::Type::list:
            out += 'L';
            put_u32(out, static_cast<std::uint32_t>(v.list_ptr()->size()));
            for (const Value& e : *v.list_ptr()) encode(out, e);
            break;
        case Value::Type::map:
            out += 'M';
            put_u32(out, static_cast<std::uint32_t>(v.map_ptr()->size()));
            // The order of the entries is part of the output: the same entries in another order
            // give other bytes, and so another salt and CRC.
            for (const auto& [k, e] : *v.map_ptr()) {
                put_text(out, k);
                encode(out, e);
            }
            break;
    }
}

// A cursor over the unscrambled payload. pos never passes in.size(), because each read asks need
// first; the subtractions below rely on that not to wrap around.
struct Reader {
    std::string_view in;
    std::size_t pos = 0;
    std::string error;

    // Keeps the first message only, so the innermost cause survives while the callers pass false
    // upwards.
    bool fail(std::string msg) {
        if (error.empty()) error = std::move(msg) + " at payload byte " + std::to_string(pos);
        return false;
    }
    // Compares with what is left instead of adding n to pos, so a huge length from a damaged file
    // cannot overflow the sum.
    bool need(std::size_t n) { return in.size() - pos >= n ? true : fail("payload ends early"); }
    bool u32(std::uint32_t& v) {
        if (!need(4)) return false;
        v = get_u32(in.data() + pos);
        pos += 4;
        return true;
    }
    bool text(std::string& s) {
        std::uint32_t n = 0;
        if (!u32(n) || !need(n)) return false;
        s.assign(in.substr(pos, n));
        pos += n;
        return true;
    }
    // Calls itself for the contents of lists and maps. The outermost value has depth 0, so depth
    // 256 still reads and 257 is refused, which bounds the stack a file can use.
    bool value(Value& out, int depth) {
        if (depth > max_depth) return fail("nesting too deep");
        if (!need(1)) return false;
        const char tag = in[pos++];
        switch (tag) {
            case 'Z': out = Value(); return true;
            case 'N': {
                if (!need(8)) return false;
                std::uint64_t bits = 0;
                for (int i = 7; i >= 0; --i) bits = (bits << 8) | static_cast<unsigned char>(in[pos + i]);
                pos += 8;
                double d;
                std::memcpy(&d, &bits, sizeof d);
                out = Value(d);
                return true;
            }
            case 'S': {
                std::string s;
                if (!text(s)) return false;
                out = Value(std::move(s));
                return true;
            }
            case 'L': {
                std::uint32_t n = 0;
                if (!u32(n)) return false;
                // A value takes at least its tag byte, so a count above the bytes left must be
                // wrong. This has to come before reserve, or a damaged count could ask for
                // gigabytes.
                if (n > in.size() - pos) return fail("list longer than the file");
                ValueList l;
                l.reserve(n);
                for (std::uint32_t i = 0; i < n; ++i) {
                    Value e;
                    if (!value(e, depth + 1)) return false;
                    l.push_back(std::move(e));
                }
                out = Value(std::move(l));
                return true;
            }
            case 'M': {
                std::uint32_t n = 0;
                if (!u32(n)) return false;
                // A loose bound, since an entry needs at least five bytes (key length and tag);
                // text and value catch the rest as they read.
                if (n > in.size() - pos) return fail("map longer than the file");
                ValueMap m;
                for (std::uint32_t i = 0; i < n; ++i) {
                    std::string k;
                    Value e;
                    if (!text(k) || !value(e, depth + 1)) return false;
                    m.set(k, std::move(e));
                }
                out = Value(std::move(m));
                return true;
            }
            // Steps back so that the message gives the position of the tag itself.
            default: --pos; return fail("unknown value tag");
        }
    }
};

// Depends on the payload alone, so equal payloads give equal files. The result goes into the
// header because a reader needs it before it can see the plain payload.
std::uint32_t mix_salt(std::string_view payload) {
    std::uint32_t h = crc32(payload) ^ 0x9E3779B9u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    return h ? h : 1;  // xorshift32 must not start at 0
}

// XOR undoes itself, so the same call scrambles and unscrambles. A zero state would stay zero and
// change nothing, hence the fallback to 1, which also covers a zero salt read from a file. With
// salt 1 the first state is 0x42021, so the first byte is XORed with 0x21.
void scramble(std::string& bytes, std::size_t from, std::uint32_t salt) {
    std::uint32_t s = salt ? salt : 1;
    for (std::size_t i = from; i < bytes.size(); ++i) {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        bytes[i] = static_cast<char>(bytes[i] ^ static_cast<char>(s & 0xFF));
    }
}

}  // namespace

// The inversions at both ends cancel between chained calls: passing the CRC of one piece as `crc`
// for the next gives the CRC of both joined.
std::uint32_t crc32(std::string_view bytes, std::uint32_t crc) {
    const auto& t = crc_table();
    crc = ~crc;
    for (char ch : bytes) crc = t[(crc ^ static_cast<unsigned char>(ch)) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

std::string map_file_encode(const Value& v) {
    std::string payload;
    encode(payload, v);
    return map_file_wrap(payload);
}

std::string map_file_wrap(std::string_view payload) {
    const std::uint32_t salt = mix_salt(payload);
    std::string out;
    out.reserve(header_size + payload.size());
    out.append(magic, 4);
    put_u16(out, map_file_version);
    put_u16(out, 0);
    put_u32(out, static_cast<std::uint32_t>(payload.size()));
    put_u32(out, salt);
    put_u32(out, 0);  // CRC, filled below
    out += payload;
    scramble(out, header_size, salt);
    // Taken over the scrambled bytes, so it can be checked before unscrambling. It skips bytes 16
    // to 19, where it is stored itself.
    const std::uint32_t crc =
        crc32(std::string_view(out).substr(header_size), crc32(std::string_view(out).substr(0, 16)));
    for (int i = 0; i < 4; ++i) out[16 + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
    return out;
}

std::string map_file_check_header(std::string_view head, std::uintmax_t file_size) {
    if (head.size() < header_size || file_size < header_size)
        return "file too short (" + std::to_string(file_size) + " bytes)";
    if (std::memcmp(head.data(), magic, 4) != 0) return "not a map file (bad magic)";
    const std::uint16_t version = get_u16(head.data() + 4);
    if (version != map_file_version) return "unknown format version " + std::to_string(version);
    const std::uint32_t length = get_u32(head.data() + 8);
    // Must match exactly, so a file cut short and one with bytes added both fail: 120 bytes in all
    // need a length of 100. The size check above keeps the subtraction from wrapping.
    if (length != file_size - header_size)
        return "payload length " + std::to_string(length) + " does not match the file (" +
               std::to_string(file_size - header_size) + " bytes)";
    return {};
}

MapFileDecode map_file_decode(std::string_view bytes) {
    MapFileDecode r;
    r.error = map_file_check_header(bytes, bytes.size());
    if (!r.error.empty()) return r;
    const std::uint32_t stored_crc = get_u32(bytes.data() + 16);
    const std::uint32_t crc = crc32(bytes.substr(header_size), crc32(bytes.substr(0, 16)));
    if (crc != stored_crc) {
        r.error = "checksum mismatch";
        return r;
    }
    // A copy, because the input view cannot be changed in place. The reader's view points into it,
    // so it must live until parsing ends.
    std::string payload(bytes);
    scramble(payload, header_size, get_u32(bytes.data() + 12));
    Reader rd;
    rd.in = std::string_view(payload).substr(header_size);
    Value v;
    if (!rd.value(v, 0)) {
        r.error = rd.error;
        return r;
    }
    if (rd.pos != rd.in.size()) {
        r.error = "trailing bytes after the value";
        return r;
    }
    r.value = std::move(v);
    return r;
}

}  // namespace rt
