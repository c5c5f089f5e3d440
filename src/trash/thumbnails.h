// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The freedesktop thumbnail cache: how a file's thumbnails are named, and a purge that deletes
// the thumbnails of whatever an empty of the trash removed for good.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "trash/trash.h"

namespace brim {

// "file://" and the path with every byte outside the unreserved and path characters
// percent-encoded, byte for byte as GLib's g_filename_to_uri writes it (the URI that desktops
// hash for thumbnail names). `absolutePath` is taken as it is.
std::string FileUri(std::string_view absolutePath);

// A path as GIO's files carry it: repeated slashes and "." dropped, ".." applied.
std::string CanonicalPath(std::string_view absolutePath);

// The cache's file name for a URI: lowercase hex MD5 of it and ".png".
std::string ThumbnailName(std::string_view uri);

// %XX escapes decoded, as a .trashinfo Path holds them; nothing for a malformed or NUL escape.
std::optional<std::string> PercentDecode(std::string_view text);

// $XDG_CACHE_HOME/thumbnails (an absolute XDG_CACHE_HOME only), else ~/.cache/thumbnails.
std::string ThumbnailCacheDir();

// Deletes the thumbnails of what an empty removes. Made per empty: it reads the names in each
// size folder (normal, large, x-large, xx-large) and each fail/<program>/ folder once, then
// matches every removed location in memory and deletes only matching files, and only once their
// item is wholly gone. A thumbnail that names another file in its Thumb::URI stays, and so does
// one whose Thumb::MTime (and Thumb::Size) describe the file that is at its place now.
class ThumbnailPurge final : public EmptyObserver {
 public:
  // Null when the cache is missing, unreadable or holds no thumbnail: then there is nothing to do
  // and the empty need not report to anyone. `homeTrash` is the trash whose relative Paths are
  // taken from its parent folder; other trashes named .Trash-UID or .Trash/UID take theirs from
  // the volume's top folder. With `sandboxHome`, each sandboxed application's own cache under
  // it (~/.var/app/<id>/cache/thumbnails) is purged the same way.
  static std::unique_ptr<ThumbnailPurge> Open(const std::string& cacheDir,
                                              const std::string& homeTrash,
                                              const std::string& sandboxHome = {});
  ~ThumbnailPurge() override;

  void itemBegins(const std::string& trashDir, const std::string& item) override;
  void entryRemoved(const std::string& trashDir, const std::string& item,
                    const std::string& relativePath) override;
  void itemEnds(const std::string& trashDir, const std::string& item, bool whollyRemoved) override;

  uint64_t thumbnailsDeleted() const;

  struct Impl;

 private:
  explicit ThumbnailPurge(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace brim
