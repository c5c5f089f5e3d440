// SPDX-License-Identifier: GPL-3.0-or-later
// Thumbnails of what an empty deletes: URIs as GLib writes them, and the purge on a real cache
// beside real trashes (home and volume), driven through the shell's empty.
#include <zlib.h>

#include <QCoreApplication>
#include <QProcess>

#include <atomic>
#include <cctype>
#include <chrono>
#include <fstream>
#include <map>
#include <thread>

#include "platform/linux_shell.h"
#include "trash/thumbnails.h"
#include "trash_test_support.h"

namespace {

using namespace trash_test;
using brim::FileUri;
using brim::ThumbnailName;

constexpr const char* kPython = "/usr/bin/python3";

// The exit status is 0 only when the import works; the error text is dropped so that a skipped run
// stays quiet.
bool HaveGLibPython() {
  return std::system(
             (std::string(kPython) + " -c 'from gi.repository import GLib' 2>/dev/null").c_str()) ==
         0;
}

// Sends one list of paths through both FileUri and GLib and compares line by line, so GLib itself
// is the reference and no expected URIs are written down here.
TEST(FileUri, SameAsGLib) {
  if (!HaveGLibPython()) GTEST_SKIP() << "python3-gi is missing";
  const std::vector<std::string> paths = {
      "/home/u/plain-name_1.txt",
      "/home/u/with space.jpg",
      "/home/u/caf\xc3\xa9 \xc3\xb1 \xe6\x97\xa5\xe6\x9c\xac.png",
      "/p/100%.txt",
      "/p/a#b?c;d=e+f&g.txt",
      "/p/!$'()*,-.:@_~",
      "/p/\"<>[]\\^`{|}",
      std::string("/p/ctl\x01\x1f\x7f", 9),
      "/p/latin1-\xe9\xff",
      "/p//double/./dot/../x",
      "/",
  };
  ScratchDir scratch;
  const std::string list = scratch.path() + "/paths";
  {
    // The inner block closes the stream, so the list is fully on disk before python reads it. NUL
    // ends each path because it is the one byte a path cannot hold; the script drops the empty
    // piece after the last NUL.
    std::ofstream out(list, std::ios::binary);
    for (const auto& p : paths) out << p << '\0';
  }
  const std::string script =
      "import sys\n"
      "from gi.repository import GLib\n"
      "for p in open(sys.argv[1], 'rb').read().split(b'\\0')[:-1]:\n"
      "    print(GLib.filename_to_uri(p, None))\n";
  QProcess py;
  py.start(kPython, {"-c", QString::fromStdString(script), QString::fromStdString(list)});
  ASSERT_TRUE(py.waitForFinished(30000));
  ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
  // The output ends in a newline, so the split yields one empty piece more than there are paths;
  // hence the check below is "at least".
  const QList<QByteArray> lines = py.readAllStandardOutput().split('\n');
  ASSERT_GE(lines.size(), static_cast<qsizetype>(paths.size()));
  for (size_t i = 0; i < paths.size(); ++i)
    EXPECT_EQ(FileUri(paths[i]), lines[static_cast<qsizetype>(i)].toStdString()) << paths[i];
}

TEST(FileUri, NamesCanonicalPathsDecodesTrashInfo) {
  // The thumbnail specification's own example.
  EXPECT_EQ(ThumbnailName("file:///home/jens/photos/me.png"),
            "c6ee772d9e49320e97ec29a7eb5b1697.png");
  EXPECT_EQ(FileUri("/a b/%/\xc3\xa9"), "file:///a%20b/%25/%C3%A9");

  // Dot segments are resolved in the text alone, as these paths need not exist. In
  // "/a/b/../../../c" two steps up remove b and a, the third has nothing left to remove, and "/c"
  // remains. Exactly two leading slashes are kept, while three shrink to one.
  const std::pair<const char*, const char*> canonical[] = {
      {"/a//b/./c/", "/a/b/c"},
      {"/a/b/../../../c", "/c"},
      {"///x", "/x"},
      {"//net/x", "//net/x"},
      {"/", "/"},
      {"/a/..", "/"},
  };
  for (auto [in, out] : canonical) EXPECT_EQ(brim::CanonicalPath(in), out) << in;

  // Hex digits count in either case, and "+" stays a plus instead of turning into a space.
  EXPECT_EQ(brim::PercentDecode("caf%C3%a9%20x+y"), "caf\xc3\xa9 x+y");
  // Refused are an escape without digits, with one digit, with letters that are not hex, and one
  // that would put a NUL into a path.
  for (const char* bad : {"50%", "%4", "%zz", "a%00b"})
    EXPECT_EQ(brim::PercentDecode(bad), std::nullopt) << bad;
}

// ---------------------------------------------------------------------------------------------
// A cache on disk.

enum class Text { None, Plain, Compressed, International };

// PNG stores its numbers with the highest byte first: 1 becomes 00 00 00 01.
std::string Be32(uint32_t v) { return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }

// The length field counts the data alone, while the checksum covers type and data. An empty IEND
// is therefore 12 bytes long with a length of 0.
std::string Chunk(const std::string& type, const std::string& data) {
  std::string body = type + data;
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
  return Be32(static_cast<uint32_t>(data.size())) + body + Be32(static_cast<uint32_t>(crc));
}

// The buffer starts at zlib's worst case; compress writes the real length back into size, and the
// string is cut to it.
std::string Deflate(const std::string& in) {
  uLongf size = compressBound(in.size());
  std::string out(size, '\0');
  compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(in.data()),
           in.size());
  out.resize(size);
  return out;
}

// A 1x1 grey PNG, with Thumb::URI in the given kind of text chunk, and Thumb::MTime (and
// Thumb::Size when given) of the file it pictures.
std::string Png(const std::string& uri, Text text, const std::string& mtime = "1700000000",
                const std::string& size = "") {
  std::string png("\x89PNG\r\n\x1a\n", 8);
  png += Chunk("IHDR", Be32(1) + Be32(1) + std::string("\x08\x00\x00\x00\x00", 5));
  const std::string key("Thumb::URI\0", 11);
  png += Chunk("tEXt", std::string("Thumb::MTime\0", 13) + mtime);
  if (!size.empty()) png += Chunk("tEXt", std::string("Thumb::Size\0", 12) + size);
  switch (text) {
    case Text::None:
      break;
    case Text::Plain:
      png += Chunk("tEXt", key + uri);
      break;
    case Text::Compressed:
      png += Chunk("zTXt", key + std::string(1, '\0') + Deflate(uri));
      break;
    case Text::International:
      png += Chunk("iTXt", key + std::string("\1\0en\0\0", 6) + Deflate(uri));
      break;
  }
  png += Chunk("IDAT", Deflate(std::string("\0\x80", 2)));
  png += Chunk("IEND", "");
  return png;
}

// One thumbnail the test writes, and whether an empty must delete it.
struct Thumb {
  // Shown when the expectation for this row fails.
  const char* what;
  std::string folder;  // below the cache
  std::string of;      // the file it pictures
  bool gone;
  Text text = Text::Plain;
  std::string uri = {};  // Thumb::URI when not the file's own
};

class Purge : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ = scratch_.path();
    trash_ = home_ + "/.local/share/Trash";
    cache_ = home_ + "/.cache/thumbnails";
    vol_ = home_ + "/vol";
    uid_ = std::to_string(getuid());
    MkDirs(cache_);
    MkDirs(trash_ + "/files");
    MkDirs(trash_ + "/info");
  }

  // The name is derived from the pictured file, not from the uri field. A row with a foreign uri
  // thus lands on the name of its own file, which is how a name collision is made.
  std::string ThumbPath(const Thumb& t) {
    return cache_ + "/" + t.folder + "/" + ThumbnailName(FileUri(t.of));
  }
  void Write(const Thumb& t) {
    MkDirs(Parent(ThumbPath(t)));
    WriteFile(ThumbPath(t), Png(t.uri.empty() ? FileUri(t.of) : t.uri, t.text));
  }
  static std::string Parent(const std::string& p) { return p.substr(0, p.rfind('/')); }

  // Puts `path` into the home trash with gio, as a desktop would.
  void GioTrash(const std::string& path) {
    // gio picks its trash by XDG_DATA_HOME, so this makes it use the same folder as trash_.
    trash_test::Run("XDG_DATA_HOME=" + Quote(home_ + "/.local/share") + " gio trash " +
                    Quote(path));
  }

  // An item in a trash with a .trashinfo written as given (Path still escaped).
  void TrashByHand(const std::string& trash, const std::string& name, const std::string& escaped,
                   bool folder = false) {
    MkDirs(trash + "/files");
    MkDirs(trash + "/info");
    // A folder item gets one nested file, sub/f.txt, so that there is something inside whose
    // thumbnail can be looked for.
    if (folder) MkDirs(trash + "/files/" + name + "/sub");
    WriteFile(folder ? trash + "/files/" + name + "/sub/f.txt" : trash + "/files/" + name);
    WriteFile(trash + "/info/" + name + ".trashinfo",
              "[Trash Info]\nPath=" + escaped + "\nDeletionDate=2024-01-01T10:00:00\n");
  }

  int32_t EmptyEverything() {
    const std::string table = home_ + "/mountinfo";
    std::ofstream(table) << "40 1 0:77 / " << vol_ << " rw,relatime - ext4 /dev/sdz1 rw\n";
    brim::LinuxShell::Environment env;
    env.trash.homeTrash = trash_;
    env.trash.mountInfo = table;
    env.trash.uid = getuid();
    env.thumbnailCache = cache_;
    env.recent.home = QString::fromStdString(home_);  // sandboxed applications' caches
    env.confirm = [](QWidget*, int64_t) { return true; };
    env.report = [](QWidget*, const brim::EmptyResult&) {};
    env.playSound = [] {};
    brim::LinuxShell shell(env);
    return shell.SHEmptyRecycleBinA(nullptr, "",
                                    brim::SHERB_NOCONFIRMATION | brim::SHERB_NOPROGRESSUI);
  }

  // A home of the test's own: it holds the trash, the cache and the volume.
  trash_test::ScratchDir scratch_;
  std::string home_, trash_, cache_, vol_, uid_;
};

// Fills three trashes, the home one and both kinds on the volume, puts wanted and unwanted
// thumbnails side by side, empties once and then checks each row.
TEST_F(Purge, DeletesThePicturesOfWhatWasEmptiedAndNothingElse) {
  const std::string pics = home_ + "/pics";
  for (const char* f : {"photo.jpg", "with space.jpg", "caf\xc3\xa9 \xc3\xb1.jpg", "broken.jpg",
                        "collide.jpg", "linked.jpg", "kept.jpg", "album/inner/pic.png"}) {
    MkDirs(Parent(pics + "/" + f));
    WriteFile(pics + "/" + f, "picture");
  }
  // The folder album goes as a whole, taking inner/pic.png with it; kept.jpg is left out on
  // purpose.
  for (const char* f : {"photo.jpg", "with space.jpg", "caf\xc3\xa9 \xc3\xb1.jpg", "broken.jpg",
                        "collide.jpg", "linked.jpg", "album"})
    GioTrash(pics + "/" + f);
  // Relative Paths: from the home trash's parent, and from a volume's top for its trashes.
  TrashByHand(trash_, "rel.jpg", "docs/rel%20one.jpg");
  const std::string own = vol_ + "/.Trash-" + uid_;
  TrashByHand(own, "vol.jpg", "docs/vol%20x.jpg");
  TrashByHand(own, "volfolder", "docs/volfolder", /*folder=*/true);
  // The trash specification asks for the sticky bit on a .Trash shared between users, hence the
  // leading 1 in the mode.
  MkDirs(vol_ + "/.Trash", 01777);
  const std::string shared = vol_ + "/.Trash/" + uid_;
  TrashByHand(shared, "shared.jpg", "/absolute/shared%20one.jpg");

  // A link in the cache, and a size folder that is one: neither is followed.
  const std::string outside = home_ + "/outside";
  MkDirs(outside + "/xx");
  const std::string linkedName = ThumbnailName(FileUri(pics + "/linked.jpg"));
  WriteFile(outside + "/target.png", Png(FileUri(pics + "/linked.jpg"), Text::Plain));
  MkDirs(cache_ + "/normal");
  // The link bears exactly the name that the emptied linked.jpg leads to, so only its being a link
  // can spare it.
  ASSERT_EQ(symlink((outside + "/target.png").c_str(), (cache_ + "/normal/" + linkedName).c_str()),
            0);
  const std::string photoName = ThumbnailName(FileUri(pics + "/photo.jpg"));
  // The same check one level up: photo.jpg is emptied, and its thumbnail name would match here if
  // the linked size folder were entered.
  WriteFile(outside + "/xx/" + photoName, Png(FileUri(pics + "/photo.jpg"), Text::Plain));
  ASSERT_EQ(symlink((outside + "/xx").c_str(), (cache_ + "/xx-large").c_str()), 0);

  // Locations follow from the Path lines above: "docs/vol%20x.jpg" in the volume's trash means
  // vol_ + "/docs/vol x.jpg", so the same relative place under home_ must survive. A thumbnail
  // without a URI goes by its name alone, while one that names another file stays.
  const std::vector<Thumb> thumbs = {
      {"photo, normal size", "normal", pics + "/photo.jpg", true},
      {"photo, large size", "large", pics + "/photo.jpg", true, Text::None},
      {"photo browsed in the trash", "large", trash_ + "/files/photo.jpg", true},
      {"name with a space", "normal", pics + "/with space.jpg", true},
      {"non-ASCII name", "x-large", pics + "/caf\xc3\xa9 \xc3\xb1.jpg", true, Text::International},
      {"failure marker only", "fail/gnome-thumbnail-factory", pics + "/broken.jpg", true},
      {"folder itself", "normal", pics + "/album", true},
      {"file inside a folder", "normal", pics + "/album/inner/pic.png", true, Text::Compressed},
      {"file inside, browsed in the trash", "large", trash_ + "/files/album/inner/pic.png", true},
      {"relative Path of the home trash", "normal", home_ + "/.local/share/docs/rel one.jpg", true},
      {"volume trash .Trash-uid", "normal", vol_ + "/docs/vol x.jpg", true},
      {"file in a folder on the volume", "large", vol_ + "/docs/volfolder/sub/f.txt", true},
      {"volume trash browsed", "normal", own + "/files/vol.jpg", true},
      {"volume trash .Trash/uid, absolute Path", "normal", "/absolute/shared one.jpg", true},
      {"not trashed", "normal", pics + "/kept.jpg", false},
      {"not trashed, failure marker", "fail/gnome-thumbnail-factory", pics + "/kept.jpg", false},
      {"colliding name, other Thumb::URI", "normal", pics + "/collide.jpg", false, Text::Plain,
       "file:///somewhere/else.jpg"},
      {"same place on another volume", "normal", home_ + "/docs/vol x.jpg", false},
  };
  for (const Thumb& t : thumbs) Write(t);
  // None of these is the thumbnail name of an emptied file; the long one even has 32 hex digits,
  // but in upper case, where ThumbnailName writes lower case.
  const std::vector<std::string> unrelated = {
      cache_ + "/normal/README", cache_ + "/normal/notes.png",
      cache_ + "/large/0123456789ABCDEF0123456789ABCDEF.png", cache_ + "/fail/other/x.txt"};
  for (const auto& f : unrelated) {
    MkDirs(Parent(f));
    WriteFile(f, "keep");
  }

  ASSERT_EQ(EmptyEverything(), brim::S_OK);

  for (const Thumb& t : thumbs) EXPECT_EQ(Exists(ThumbPath(t)), !t.gone) << t.what;
  for (const auto& f : unrelated) EXPECT_TRUE(Exists(f)) << f;
  EXPECT_TRUE(Exists(cache_ + "/normal/" + linkedName)) << "the link itself";
  EXPECT_TRUE(Exists(outside + "/target.png")) << "a link's target";
  EXPECT_TRUE(Exists(outside + "/xx/" + photoName)) << "a linked size folder's content";
  // Shows that the thumbnails went along with a complete empty of all three trashes.
  EXPECT_EQ(brim::CountTrashItems({trash_, own, shared}), 0);
}

// The purge as the engine drives it: an item that stays keeps its pictures.
TEST_F(Purge, ItemLeftBehindKeepsItsThumbnails) {
  // Nothing is removed from the trash in this test; the purge is merely told so. The .trashinfo
  // files must exist all the same, since they link an item to its place under /pics.
  TrashByHand(trash_, "kept-folder", "/pics/kept-folder", true);
  TrashByHand(trash_, "gone-folder", "/pics/gone-folder", true);
  const std::vector<Thumb> thumbs = {
      {"inner file of an item that stays", "normal", "/pics/kept-folder/sub/f.txt", false},
      {"item that stays", "normal", "/pics/kept-folder", false},
      {"inner file of an item that went", "normal", "/pics/gone-folder/sub/f.txt", true},
      {"item that went", "large", trash_ + "/files/gone-folder", true},
  };
  for (const Thumb& t : thumbs) Write(t);
  // Opened after the thumbnails are written, because a cache without any yields no purge.
  auto purge = brim::ThumbnailPurge::Open(cache_, trash_);
  ASSERT_TRUE(purge);
  // Reported from two deleting threads at once, as the engine does for folders.
  std::vector<std::thread> threads;
  for (std::string item : {"kept-folder", "gone-folder"}) {
    // item is copied because the loop variable ends before the thread may have run; purge and
    // trash_ can be shared by reference since the threads are joined below.
    threads.emplace_back([&, item] {
      const bool whole = item == "gone-folder";
      purge->itemBegins(trash_, item);
      // Contents are reported before the folder holding them, and the empty path stands for the
      // item itself. kept-folder reports the same contents but never itself and ends with false,
      // and even the picture of its removed inner file must then stay.
      purge->entryRemoved(trash_, item, "sub/f.txt");
      purge->entryRemoved(trash_, item, "sub");
      if (whole) purge->entryRemoved(trash_, item, "");
      purge->itemEnds(trash_, item, whole);
    });
  }
  // Both items must have ended before the disk and the counter are looked at.
  for (auto& t : threads) t.join();
  for (const Thumb& t : thumbs) EXPECT_EQ(Exists(ThumbPath(t)), !t.gone) << t.what;
  // The two rows of gone-folder: its inner file and the folder as browsed in the trash.
  EXPECT_EQ(purge->thumbnailsDeleted(), 2u);
}

TEST_F(Purge, NoCacheOrAnEmptyOneMeansNoPurgeAndNoError) {
  EXPECT_FALSE(brim::ThumbnailPurge::Open(home_ + "/missing", trash_));
  EXPECT_FALSE(brim::ThumbnailPurge::Open("", trash_));
  MkDirs(cache_ + "/normal");
  MkDirs(cache_ + "/fail/prog");
  // Ends in .png but is not a thumbnail name, so the cache still counts as empty.
  WriteFile(cache_ + "/normal/not-a-thumbnail.png");
  EXPECT_FALSE(brim::ThumbnailPurge::Open(cache_, trash_));
  // A cache that is a link is not followed.
  WriteFile(cache_ + "/normal/" + ThumbnailName("file:///x"), Png("file:///x", Text::Plain));
  // Proves that the cache opens by its real path now, so the refusal through the link below can
  // only come from the link.
  ASSERT_TRUE(brim::ThumbnailPurge::Open(cache_, trash_));
  ASSERT_EQ(symlink(cache_.c_str(), (home_ + "/cache-link").c_str()), 0);
  EXPECT_FALSE(brim::ThumbnailPurge::Open(home_ + "/cache-link", trash_));
  // Root passes permission bits, so the refusal could not be seen there.
  if (!IsRoot()) {
    chmod(cache_.c_str(), 0);
    EXPECT_FALSE(brim::ThumbnailPurge::Open(cache_, trash_));
    // The rest of the test works below the cache and needs to enter it again.
    chmod(cache_.c_str(), 0700);
  }

  // An empty with an unreadable cache still empties the trash.
  TrashByHand(trash_, "a.txt", "/pics/a.txt");
  chmod((cache_ + "/normal").c_str(), 0);
  EXPECT_EQ(EmptyEverything(), brim::S_OK);
  chmod((cache_ + "/normal").c_str(), 0700);
  EXPECT_EQ(brim::CountTrashItems({trash_}), 0);
}

// Damaged or hostile PNGs with a matching name: never a crash, and kept unless plainly ours.
TEST_F(Purge, DamagedPngsAreHandledSafely) {
  const std::string uri = FileUri("/pics/x.jpg");
  const std::string good = Png(uri, Text::Plain);
  std::string hugeLength = good.substr(0, 33) + Be32(0x7ffffff0) + "tEXt" + "Thumb::URI";
  // A private chunk after the header pushes the text chunks past the first read of the file.
  const std::string foreign = Png(FileUri("/pics/other.jpg"), Text::Plain);
  auto padded = [](const std::string& png, size_t n) {
    return png.substr(0, 33) + Chunk("prVt", std::string(n, 'x')) + png.substr(33);
  };
  std::string bomb =
      std::string("\x89PNG\r\n\x1a\n", 8) +
      Chunk("zTXt", std::string("Thumb::URI\0\0", 12) + Deflate(std::string(1 << 20, 'a')));
  struct Case {
    const char* what;
    std::string bytes;
    bool gone;
  } cases[] = {
      {"not a PNG", "GIF89a....", false},
      {"empty file", "", false},
      {"truncated after the signature", good.substr(0, 20), true},
      {"length beyond the file", hugeLength, true},
      {"URI inflating past any bound", bomb, false},
      {"well-formed", good, true},
      {"another file's URI beyond the first 4 KiB", padded(foreign, 5000), false},
      {"keyword across the first 4 KiB's end", padded(good, 4000), true},
      {"URI across the first 4 KiB's end", padded(good, 3990), true},
  };
  {
    // The second case is laid out so that the keyword lies inside the first 4 KiB and the URI
    // reaches past it: a read that only checks where it starts copies from beyond the head.
    const std::string across = padded(good, 3990);
    const size_t at = across.find(std::string("Thumb::URI\0", 11) + uri);
    ASSERT_NE(at, std::string::npos);
    ASSERT_LT(at + 11, 4096u);
    ASSERT_GT(at + 11 + uri.size(), 4096u);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = cache_ + "/normal/" + ThumbnailName(uri);
    MkDirs(cache_ + "/normal");
    WriteFile(file, c.bytes);
    auto purge = brim::ThumbnailPurge::Open(cache_, "/nowhere");
    ASSERT_TRUE(purge);
    purge->itemBegins("/pics-trash", "x.jpg");  // no such trash: only the given location counts
    purge->entryRemoved("/pics-trash", "x.jpg", "");
    purge->itemEnds("/pics-trash", "x.jpg", true);
    // "x.jpg" in the trash has no .trashinfo: its original place is unknown.
    EXPECT_TRUE(Exists(file));
    purge.reset();
    purge = brim::ThumbnailPurge::Open(cache_, "/nowhere");
    ASSERT_TRUE(purge);
    MkDirs(home_ + "/t/info");
    WriteFile(home_ + "/t/info/x.jpg.trashinfo", "[Trash Info]\nPath=/pics/x.jpg\n");
    purge->itemBegins(home_ + "/t", "x.jpg");
    purge->entryRemoved(home_ + "/t", "x.jpg", "");
    purge->itemEnds(home_ + "/t", "x.jpg", true);
    EXPECT_EQ(Exists(file), !c.gone);
    unlink(file.c_str());
  }
}

// A file made anew where a trashed one was, with thumbnails of its own: they stay, while the
// trashed file's own ones (its time or size) go. Thumb::URI is compared as the path it names,
// however its writer escaped it.
TEST_F(Purge, ALiveFilesThumbnailsStayAndUrisCompareDecoded) {
  const std::string pics = home_ + "/pics";
  const std::string doc = pics + "/doc.txt";
  MkDirs(pics);
  WriteFile(doc, "old text");
  struct timespec old[2] = {{1600000000, 0}, {1600000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, doc.c_str(), old, 0), 0);
  GioTrash(doc);
  WriteFile(doc, "the new document");
  struct stat st;
  ASSERT_EQ(stat(doc.c_str(), &st), 0);
  const std::string mtime = std::to_string(st.st_mtim.tv_sec);
  const std::string size = std::to_string(st.st_size);

  const std::string ete = pics + "/\xc3\xa9t\xc3\xa9.jpg";  // "été.jpg"
  WriteFile(ete, "picture");
  GioTrash(ete);
  std::string lower = FileUri(ete);  // %C3%A9 as GLib writes it, and in lower case
  for (size_t i = lower.find('%'); i != std::string::npos; i = lower.find('%', i + 1))
    for (size_t k = i + 1; k < i + 3; ++k) lower[k] = static_cast<char>(std::tolower(lower[k]));
  ASSERT_NE(lower, FileUri(ete));

  struct Case {
    const char* what;
    std::string folder, uri, mtime, size;
    bool gone;
  } cases[] = {
      {"the new file's, normal", "normal", FileUri(doc), mtime, size, false},
      {"the new file's, large, no size recorded", "large", FileUri(doc), mtime, "", false},
      {"the trashed file's time", "x-large", FileUri(doc), "1600000000", "", true},
      {"the new file's time but another size", "xx-large", FileUri(doc), mtime, "3", true},
      {"escaped in upper case", "normal", FileUri(ete), "1700000000", "", true},
      {"escaped in lower case", "large", lower, "1700000000", "", true},
      {"not escaped", "x-large", "file://" + ete, "1700000000", "", true},
      {"escaped, another file", "xx-large", "file://" + pics + "/%C3%A9t%C3%A9.png", "1", "",
       false},
  };
  auto path = [&](const Case& c) {
    const bool ofDoc = c.uri == FileUri(doc);
    return cache_ + "/" + c.folder + "/" + ThumbnailName(FileUri(ofDoc ? doc : ete));
  };
  for (const Case& c : cases) {
    MkDirs(cache_ + "/" + c.folder);
    WriteFile(path(c), Png(c.uri, Text::Plain, c.mtime, c.size));
  }
  ASSERT_EQ(EmptyEverything(), brim::S_OK);
  for (const Case& c : cases) EXPECT_EQ(Exists(path(c)), !c.gone) << c.what;
  EXPECT_EQ(ReadFile(doc), "the new document");
}

// A trashed file's old place may be on a network mount whose server is gone since: the look at
// that place, to learn whether a file lives there now, must not hold up the empty. What cannot
// be looked at is taken as no file, so the trashed one's picture goes.
TEST_F(Purge, AnOldPlaceOnAMountThatNeverAnswersDoesNotHoldUpTheEmpty) {
  if (!trash_test::IsRoot()) GTEST_SKIP() << "needs root to mount";
  const std::string dead = home_ + "/dead";
  MkDirs(dead);
  trash_test::DeadFuse fuse(scratch_, dead);
  if (!fuse.why.empty()) GTEST_SKIP() << fuse.why;
  std::vector<std::string> thumbs;
  for (int i = 0; i < 3; ++i) {
    const std::string name = "doc" + std::to_string(i) + ".pdf";
    TrashByHand(trash_, name, dead + "/" + name);
    thumbs.push_back(cache_ + "/normal/" + ThumbnailName(FileUri(dead + "/" + name)));
    MkDirs(cache_ + "/normal");
    WriteFile(thumbs.back(), Png(FileUri(dead + "/" + name), Text::Plain));
  }
  // Should the empty block, the mount goes after a while, which releases it.
  std::atomic<bool> done{false};
  std::thread watchdog([&] {
    for (int waited = 0; !done && waited < 5000; waited += 10) usleep(10 * 1000);
    fuse.Abort();
  });
  const auto t0 = std::chrono::steady_clock::now();
  const int32_t status = EmptyEverything();
  const bool inTime = std::chrono::steady_clock::now() - t0 < std::chrono::seconds(4);
  done = true;
  watchdog.join();
  ASSERT_TRUE(inTime) << "the empty blocked on the dead mount";
  EXPECT_EQ(status, brim::S_OK);
  for (const std::string& t : thumbs) EXPECT_FALSE(Exists(t)) << t;
}

// A sandboxed application's own cache (~/.var/app/<id>/cache/thumbnails) is purged as the
// desktop's is, every size folder and fail/ included; links there are not entered.
TEST_F(Purge, SandboxedApplicationsCachesArePurged) {
  const std::string pics = home_ + "/pics";
  MkDirs(pics);
  WriteFile(pics + "/trashed.jpg", "picture");
  WriteFile(pics + "/kept.jpg", "picture");
  GioTrash(pics + "/trashed.jpg");
  const std::string app = home_ + "/.var/app/org.example.Viewer/cache/thumbnails";
  const std::string outside = home_ + "/outside";
  const std::string trashedName = ThumbnailName(FileUri(pics + "/trashed.jpg"));
  std::vector<std::pair<std::string, bool>> thumbs;  // path, whether the empty deletes it
  for (const char* folder :
       {"normal", "large", "x-large", "xx-large", "fail/gnome-thumbnail-factory"}) {
    thumbs.push_back({app + "/" + folder + "/" + trashedName, true});
    thumbs.push_back(
        {app + "/" + folder + "/" + ThumbnailName(FileUri(pics + "/kept.jpg")), false});
  }
  // The same kind of cache reached through a link: an application folder, a cache folder.
  for (const char* where : {"/linked-app/cache/thumbnails", "/linked-cache/thumbnails"})
    thumbs.push_back({outside + where + "/normal/" + trashedName, false});
  for (const auto& [file, gone] : thumbs) {
    MkDirs(file.substr(0, file.rfind('/')));
    const bool ofTrashed = file.find(trashedName) != std::string::npos;
    WriteFile(file, Png(FileUri(pics + (ofTrashed ? "/trashed.jpg" : "/kept.jpg")), Text::Plain));
  }
  ASSERT_EQ(
      symlink((outside + "/linked-app").c_str(), (home_ + "/.var/app/org.example.Linked").c_str()),
      0);
  MkDirs(home_ + "/.var/app/org.example.Cache");
  ASSERT_EQ(symlink((outside + "/linked-cache").c_str(),
                    (home_ + "/.var/app/org.example.Cache/cache").c_str()),
            0);

  ASSERT_EQ(EmptyEverything(), brim::S_OK);
  for (const auto& [file, gone] : thumbs) EXPECT_EQ(Exists(file), !gone) << file;
}

}  // namespace
