// The protected map-file format of "game.data" and the record files.
//
// Players should not read or edit these files casually, and a damaged file must be told
// apart from a good one. Layout (all numbers little-endian):
//
//   offset  size  field
//   0       4     magic "TGMF"
//   4       2     format version (1)
//   6       2     flags (0)
//   8       4     payload length n
//   12      4     salt: a mix of the payload, so equal maps give equal files
//   16      4     CRC-32 (IEEE) of bytes 0..15 followed by the n stored payload bytes
//   20      n     payload, XORed with a xorshift32 keystream seeded by the salt
//
// The payload is the value in a tagged binary form: 'Z' none; 'N' + 8-byte double;
// 'S' + u32 length + bytes; 'L' + u32 count + values; 'M' + u32 count + (u32 key length +
// key bytes + value) per entry, in the map's order.
//
// The XOR only keeps the text from being read or edited by hand: it is not encryption and
// has no secret. The CRC catches truncation, bit rot and hand edits.
#pragma once

#include "runtime/data/value.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rt {

inline constexpr int map_file_version = 1;

std::string map_file_encode(const Value& v);
// Header, obfuscation and checksum around an already encoded payload (tests build damaged
// payloads with it).
std::string map_file_wrap(std::string_view payload);

struct MapFileDecode {
    std::optional<Value> value;
    std::string error;  // what was wrong; empty on success
    explicit operator bool() const { return value.has_value(); }
};
MapFileDecode map_file_decode(std::string_view bytes);

inline constexpr std::size_t map_file_header_size = 20;
// What is wrong with a file of `file_size` bytes that starts with `head` (its first
// map_file_header_size bytes, or all of a shorter file); empty when the header fits it.
std::string map_file_check_header(std::string_view head, std::uintmax_t file_size);

std::uint32_t crc32(std::string_view bytes, std::uint32_t crc = 0);

}  // namespace rt
