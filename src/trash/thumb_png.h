// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text a thumbnail carries about the file it pictures (Thumb::URI, Thumb::MTime,
// Thumb::Size), read from the PNG's tEXt, zTXt and iTXt chunks. Any program can write into the
// thumbnail cache, so every length is checked against the file and a bound.
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brim {

enum class ThumbTextTag { NotPng, Read, Unreadable };

struct ThumbText {
  std::optional<std::string> uri;
  std::optional<int64_t> mtime;  // seconds, as the thumbnailer read them from the file
  std::optional<int64_t> size;   // bytes; not every writer records it
};

// A PNG chunk's header: its data's length and type, and where its data starts.
struct PngChunk {
  uint32_t length = 0;
  char type[4] = {};
  off_t data = 0;
  bool is(const char (&t)[5]) const { return std::string_view(type, 4) == std::string_view(t, 4); }
};

// One text chunk's keyword and text (inflated when compressed). Nothing for a malformed chunk,
// a compression other than zlib or a text that inflates past `maxText`.
struct PngText {
  std::string_view keyword;
  std::string text;
};
std::optional<PngText> ParsePngText(const PngChunk& chunk, std::string_view data, size_t maxText);

// The thumbnail text of an open PNG of `size` bytes. Unreadable when a chunk that holds one of
// the keys cannot be read whole or decoded: then nothing may be concluded about the file.
ThumbTextTag ReadThumbText(int fd, off_t size, ThumbText& out);

}  // namespace brim
