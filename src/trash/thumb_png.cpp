// SPDX-License-Identifier: GPL-3.0-or-later
#include "trash/thumb_png.h"

#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

namespace brim {
namespace {

// Read by hand on purpose: Qt's image reader (QImageReader::text) decodes the whole picture,
// loads image plugins and trusts the file more than a cache that anyone's program writes into
// should be trusted. Here only the first 4 KiB, chunk headers beyond them and small text chunks
// are read, and the walk stops after a fixed number of chunks.
constexpr size_t kMaxChunks = 1024;
constexpr uint32_t kMaxTextChunk = 64 * 1024;
constexpr size_t kMaxUri = 64 * 1024;
constexpr size_t kHead = 4096;

bool ReadAt(int fd, void* buf, size_t n, off_t off) {
  size_t done = 0;
  while (done < n) {
    ssize_t r = pread(fd, static_cast<char*>(buf) + done, n - done, off + static_cast<off_t>(done));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    done += static_cast<size_t>(r);
  }
  return true;
}

uint32_t BigEndian32(const unsigned char* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// zlib data of a zTXt or iTXt chunk, inflated to at most `cap` bytes.
bool Inflate(std::string_view in, std::string& out, size_t cap) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  out.assign(cap + 1, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int rc = inflate(&z, Z_FINISH);
  const size_t produced = out.size() - z.avail_out;
  inflateEnd(&z);
  if (rc != Z_STREAM_END || produced > cap) return false;
  out.resize(produced);
  return true;
}

// Reads a PNG's chunks in order: the first 4 KiB in one read (writers put their text chunks
// before the picture data), and anything beyond them a read of its own.
class ChunkReader {
 public:
  ChunkReader(int fd, off_t size) : fd_(fd), size_(size) {
    have_ = size > 0 ? static_cast<size_t>(std::min<off_t>(size, off_t{kHead})) : 0;
    cached_ = ReadAt(fd, head_, have_, 0);
  }

  bool Read(void* buf, size_t n, off_t off) const {
    // Served from the head only when all of it lies inside what was read.
    if (cached_ && off >= 0 && static_cast<size_t>(off) <= have_ && n <= have_ - size_t(off)) {
      std::memcpy(buf, head_ + off, n);
      return true;
    }
    return ReadAt(fd_, buf, n, off);
  }

  bool Signature() const {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    unsigned char sig[8];
    return Read(sig, 8, 0) && std::memcmp(sig, kSignature, 8) == 0;
  }

  // The next chunk's header; false at IEND, at the end of the file, after kMaxChunks or at a
  // length the file cannot hold.
  bool Next(PngChunk& chunk) {
    if (count_++ >= kMaxChunks || off_ + 12 > size_) return false;
    unsigned char h[8];
    if (!Read(h, 8, off_)) return false;
    chunk.length = BigEndian32(h);
    std::memcpy(chunk.type, h + 4, 4);
    chunk.data = off_ + 8;
    if (chunk.length > 0x7fffffffu || off_ + 12 + static_cast<off_t>(chunk.length) > size_)
      return false;
    if (chunk.is("IEND")) return false;
    off_ += 12 + static_cast<off_t>(chunk.length);
    return true;
  }

 private:
  int fd_;
  off_t size_;
  off_t off_ = 8;
  size_t count_ = 0;
  size_t have_ = 0;
  bool cached_ = false;
  char head_[kHead];
};

enum class Key { None, Uri, MTime, Size };

Key KeyOf(std::string_view keyword) {
  if (keyword == "Thumb::URI") return Key::Uri;
  if (keyword == "Thumb::MTime") return Key::MTime;
  if (keyword == "Thumb::Size") return Key::Size;
  return Key::None;
}

// The keys are short: a keyword longer than this (and its NUL) is none of them.
constexpr size_t kKeyPeek = 16;

std::optional<int64_t> Number(std::string_view text) {
  int64_t v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty() || v < 0)
    return std::nullopt;
  return v;
}

}  // namespace

std::optional<PngText> ParsePngText(const PngChunk& chunk, std::string_view data, size_t maxText) {
  const size_t nul = data.find('\0');
  if (nul == std::string_view::npos || nul == 0 || nul > 79) return std::nullopt;
  PngText out;
  out.keyword = data.substr(0, nul);
  std::string_view rest = data.substr(nul + 1);
  if (chunk.is("tEXt")) {
    if (rest.size() > maxText) return std::nullopt;
    out.text.assign(rest);
    return out;
  }
  if (chunk.is("zTXt")) {
    if (rest.empty() || rest[0] != 0) return std::nullopt;  // method 0: zlib
    if (!Inflate(rest.substr(1), out.text, maxText)) return std::nullopt;
    return out;
  }
  if (!chunk.is("iTXt")) return std::nullopt;
  // iTXt: compression flag and method, then language tag and translated keyword.
  if (rest.size() < 2) return std::nullopt;
  const bool compressed = rest[0] != 0;
  if (compressed && rest[1] != 0) return std::nullopt;
  rest.remove_prefix(2);
  for (int skip = 0; skip < 2; ++skip) {
    const size_t end = rest.find('\0');
    if (end == std::string_view::npos) return std::nullopt;
    rest.remove_prefix(end + 1);
  }
  if (!compressed) {
    if (rest.size() > maxText) return std::nullopt;
    out.text.assign(rest);
    return out;
  }
  if (!Inflate(rest, out.text, maxText)) return std::nullopt;
  return out;
}

ThumbTextTag ReadThumbText(int fd, off_t size, ThumbText& out) {
  out = {};
  ChunkReader reader(fd, size);
  if (!reader.Signature()) return ThumbTextTag::NotPng;
  std::string data;
  PngChunk chunk;
  while (reader.Next(chunk)) {
    // Text that comes after the picture data is only looked through for the URI.
    if (chunk.is("IDAT") && out.uri) break;
    if (!chunk.is("tEXt") && !chunk.is("zTXt") && !chunk.is("iTXt")) continue;
    // The keyword first, to learn whether this chunk matters.
    char peek[kKeyPeek];
    const size_t n = std::min<size_t>(chunk.length, sizeof peek);
    if (!reader.Read(peek, n, chunk.data)) return ThumbTextTag::Unreadable;
    const std::string_view head(peek, n);
    const size_t nul = head.find('\0');
    if (nul == std::string_view::npos) continue;
    const Key key = KeyOf(head.substr(0, nul));
    if (key == Key::None) continue;
    if (chunk.length > kMaxTextChunk) return ThumbTextTag::Unreadable;
    data.resize(chunk.length);
    if (!reader.Read(data.data(), chunk.length, chunk.data)) return ThumbTextTag::Unreadable;
    std::optional<PngText> text = ParsePngText(chunk, data, kMaxUri);
    if (!text) return ThumbTextTag::Unreadable;
    switch (key) {
      case Key::Uri:
        if (!out.uri) out.uri = std::move(text->text);
        break;
      case Key::MTime:
        if (!out.mtime) out.mtime = Number(text->text);
        break;
      case Key::Size:
        if (!out.size) out.size = Number(text->text);
        break;
      case Key::None:
        break;
    }
    if (out.uri && out.mtime && out.size) break;
  }
  return ThumbTextTag::Read;
}

}  // namespace brim
