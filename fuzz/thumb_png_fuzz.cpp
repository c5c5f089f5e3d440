// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target for the thumbnail text reader: the bytes are a file in the thumbnail cache,
// which any program of the user can write. Whatever they hold, the reader must return, read
// nothing outside the file or its buffers, and keep every text within its bound.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "trash/thumb_png.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A real descriptor, so the reads beyond the first 4 KiB go through pread as in the purge.
  static const int fd = memfd_create("thumb", MFD_CLOEXEC);
  if (fd < 0) std::abort();
  if (ftruncate(fd, 0) != 0) std::abort();
  for (size_t done = 0; done < size;) {
    const ssize_t n = pwrite(fd, data + done, size - done, static_cast<off_t>(done));
    if (n <= 0) std::abort();
    done += static_cast<size_t>(n);
  }
  brim::ThumbText text;
  const brim::ThumbTextTag tag = brim::ReadThumbText(fd, static_cast<off_t>(size), text);
  // What is not a PNG gives no answers.
  if (tag == brim::ThumbTextTag::NotPng && (text.uri || text.mtime || text.size)) std::abort();
  if (text.uri && text.uri->size() > 64 * 1024) std::abort();
  if ((text.mtime && *text.mtime < 0) || (text.size && *text.size < 0)) std::abort();
  return 0;
}
