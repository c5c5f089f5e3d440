// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/linux_shell.h"

#include "base/error_text.h"
#include "dialogs/empty_dialogs.h"
#include "dialogs/message_box.h"
#include "platform/sound.h"
#include "trash/trash_dir.h"
#include "tray/tray_icon.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

namespace brim {

// A count of the trash before the question, run on its own thread: a trash on a mount that
// stopped answering blocks it in the kernel, and the window must not block with it.
struct CountJob {
  std::atomic<bool> finished{false};
  int64_t items = -1;      // written before `finished`
  bool oneFolder = false;  // the one item is a folder; written before `finished` too
};

// Whether the first item found in the trash directories is a folder: asked when they hold one.
bool FirstItemIsFolder(const std::vector<std::string>& dirs) {
  for (const std::string& dir : dirs) {
    DIR* files = ::opendir((dir + "/files").c_str());
    if (!files) continue;
    while (const dirent* e = ::readdir(files)) {
      if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
      struct stat st {};
      const bool folder = ::fstatat(::dirfd(files), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                          S_ISDIR(st.st_mode);
      ::closedir(files);
      return folder;
    }
    ::closedir(files);
  }
  return false;
}

struct LinuxShell::Impl {
  explicit Impl(Environment e)
      : env(std::move(e)), homeCounter(env.trash.homeTrash, env.pollWaitMs) {
    if (!env.confirm)
      env.confirm = [this](QWidget* owner, int64_t items) {
        return AskEmptyTrash(owner, items, count && count->finished && count->oneFolder);
      };
    if (!env.report) env.report = ReportEmptyFailures;
    if (!env.playSound)
      env.playSound = [] {
        // The sound's description is what a screen reader or sound log says for it.
        const QByteArray text = QCoreApplication::translate("LinuxShell", "Trash emptied").toUtf8();
        PlayEventSound("trash-empty", text.constData());
      };
    if (!env.count) env.count = [](const auto& dirs) { return CountTrashItems(dirs); };
    if (!env.empty)
      env.empty = [](const auto& dirs, const auto& c) { return EmptyTrashDirectories(dirs, c); };
    // What an earlier copy left hidden when it ended mid-empty is listed again. Off this thread:
    // it reads every trash's files/, and a mount may not answer.
    try {
      std::thread([paths = env.trash] {
        try {
          for (const std::string& dir : FindTrashDirectories(paths)) (void)RestoreLeftovers(dir);
        } catch (const std::exception&) {
        }
      }).detach();
    } catch (const std::system_error&) {
    }
  }

  int32_t emptyBins(QWidget* owner, const std::vector<std::string>& dirs, uint32_t flags);
  std::optional<int64_t> countItems(const std::vector<std::string>& dirs);
  EmptyResult runDeletion(QWidget* owner, const std::vector<std::string>& dirs, int64_t total,
                          bool showProgress);
  void record(const EmptyRecord& r) {
    outcomes.lastEmpty = r;
    ++outcomes.emptyCalls;
  }

  Environment env;
  TrashCounter homeCounter;
  TrayIcons tray;
  int lastError = 0;
  std::shared_ptr<int> alive = std::make_shared<int>(0);  // for reports that come later
  bool emptying = false;
  std::function<void()> stopDeletion;  // set while a deletion runs
  std::shared_ptr<CountJob> count;     // the last count, kept while it may still be stuck
  EmptyRecord current;                 // the empty under way
  Outcomes outcomes;
};

LinuxShell::LinuxShell() : LinuxShell(Environment{}) {}
LinuxShell::LinuxShell(Environment environment)
    : impl_(std::make_unique<Impl>(std::move(environment))) {}
LinuxShell::~LinuxShell() = default;

void LinuxShell::SHAddToRecentDocs(uint32_t flags, const void* path) {
  // Only the "empty the list" form is served; adding a document is never asked for.
  if (flags != SHARD_PATHA || path) return;
  impl_->outcomes.lastRecent = ClearRecentFiles(impl_->env.recent);
  // The call has no result of its own: a list that could not be cleared shows in lastError()
  // and, whole, in outcomes() for the command line's report.
  const RecentClearResult& recent = impl_->outcomes.lastRecent;
  impl_->lastError = recent.failures.empty() ? 0 : recent.failures[0].error;
  (void)ClearActivityManagerStats(impl_->env.recent.busTimeoutMs);
  ++impl_->outcomes.recentCalls;
}

namespace {

// "C:\" is the home trash; the letter's case and the backslash are not insisted on.
bool IsDriveC(const char* root) {
  return root && (std::strcmp(root, "C:\\") == 0 || std::strcmp(root, "c:\\") == 0 ||
                  std::strcmp(root, "C:") == 0 || std::strcmp(root, "c:") == 0);
}

}  // namespace

int32_t LinuxShell::SHQueryRecycleBinA(const char* rootPath, SHQUERYRBINFO* info) {
  if (!info || info->cbSize != sizeof(SHQUERYRBINFO)) return E_INVALIDARG;
  // Only drive C, the home trash, is answered: the query runs every few seconds and must never
  // wait on another mount.
  if (!IsDriveC(rootPath)) return E_INVALIDARG;
  // A trash that was never created counts as empty; one that cannot be read, or that has not
  // answered yet, fails the query. No look of its own here: the trash may be on a mount that
  // never answers.
  const int64_t items = impl_->homeCounter.count();
  if (items < 0) return E_FAIL;
  // The total size is not worked out, nor a count beyond TrashCounter::kCountLimit: the poll
  // asks only whether the trash holds anything, and either would cost a walk of the whole trash
  // on this thread. The question's count is exact, and runs off it.
  info->i64Size = 0;
  info->i64NumItems = items;
  return S_OK;
}

int32_t LinuxShell::SHEmptyRecycleBinA(QWidget* owner, const char* rootPath, uint32_t flags) {
  // A request that arrives through a nested loop while one is under way (a minute tick during
  // the question, a tray double-click during the deletion) is dropped, so questions and workers
  // never pile up.
  if (impl_->emptying) {
    EmptyRecord busy;
    busy.status = E_BUSY;
    impl_->record(busy);
    return E_BUSY;
  }
  std::vector<std::string> dirs;
  if (!rootPath || !*rootPath) {
    dirs = FindTrashDirectories(impl_->env.trash);
  } else if (IsDriveC(rootPath)) {
    if (std::string home =
            HomeTrashDirectory(impl_->env.trash.homeTrash, impl_->env.trash.probeTimeoutMs);
        !home.empty())
      dirs.push_back(std::move(home));
  } else {
    return E_INVALIDARG;
  }
  impl_->emptying = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{impl_->emptying};
  impl_->current = EmptyRecord{};
  impl_->current.status = impl_->emptyBins(owner, dirs, flags);
  impl_->record(impl_->current);
  return impl_->current.status;
}

int32_t LinuxShell::Impl::emptyBins(QWidget* owner, const std::vector<std::string>& dirs,
                                    uint32_t flags) {
  const bool ask = !(flags & SHERB_NOCONFIRMATION);
  const bool showProgress = !(flags & SHERB_NOPROGRESSUI);
  // Nothing to empty: no question, no window, no sound.
  const std::optional<int64_t> counted = dirs.empty() ? 0 : countItems(dirs);
  if (!counted) return E_ABORT;  // the program is ending
  const int64_t total = *counted;
  if (total == 0) return S_OK;
  QPointer<QWidget> guardedOwner(owner);
  if (ask && !env.confirm(owner, total)) {
    current.declined = true;
    return E_ABORT;
  }
  if (owner && !guardedOwner) owner = nullptr;

  const EmptyResult result = runDeletion(owner, dirs, total, showProgress);
  current.result = result;
  if (owner && !guardedOwner) owner = nullptr;

  if (!(flags & SHERB_NOSOUND) && result.itemsRemoved > 0) env.playSound();
  const bool failed = result.itemsFailed > 0 || !result.failures.empty();
  // The report belongs to the shell's windows: with neither question nor progress allowed the
  // caller asked for silence.
  if (failed && (ask || showProgress)) env.report(owner, result);
  if (result.cancelled) return E_ABORT;
  return failed ? E_FAIL : S_OK;
}

// The count runs on a thread while this one runs a nested loop for at most countTimeoutMs. A
// late answer is "not known" (-1) and the question says so; the stuck thread is left alone, and
// while it is stuck no further count starts. Nothing when the program's loops were told to end.
std::optional<int64_t> LinuxShell::Impl::countItems(const std::vector<std::string>& dirs) {
  if (count && !count->finished.load()) return -1;
  auto job = std::make_shared<CountJob>();
  count = job;
  QEventLoop loop;
  try {
    std::thread([job, dirs, countFn = env.count, target = QPointer<QObject>(&loop)] {
      int64_t n = -1;
      try {
        n = countFn(dirs);
        if (n == 1) job->oneFolder = FirstItemIsFolder(dirs);
      } catch (const std::exception&) {
      }
      job->items = n;
      job->finished.store(true);
      // The loop may be gone by now; a queued call to a dead QPointer does nothing.
      if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app,
            [target] {
              if (target) static_cast<QEventLoop*>(target.data())->quit();
            },
            Qt::QueuedConnection);
    }).detach();
  } catch (const std::system_error&) {
    count.reset();
    return env.count(dirs);
  }
  QTimer bound;
  bool late = false;
  bound.setSingleShot(true);
  QObject::connect(&bound, &QTimer::timeout, &loop, [&] {
    late = true;
    loop.quit();
  });
  bound.start(env.countTimeoutMs);
  if (!job->finished.load()) loop.exec();
  if (job->finished.load()) return job->items;
  if (!late) return std::nullopt;
  qCInfo(lcTrash) << "the item count did not answer in time";
  return -1;
}

// The deletion runs on a worker thread while this thread waits in a nested event loop, so the
// program's timers, tray and menus keep working however long it takes. This holds without the
// progress window too: the caller still gets control back only when the trash is empty.
namespace {

// What the deletion's worker shares with the waiting thread. Held by both, so that a worker
// left behind (see below) never touches anything that is gone.
struct DeletionJob {
  std::atomic<bool> cancel{false};
  std::atomic<bool> done{false};
  std::atomic<uint64_t> itemsDone{0};
  std::atomic<uint64_t> entries{0};  // files and folders removed so far
  std::atomic<uint64_t> bytes{0};    // what the wholly removed items held, where known
  std::atomic<bool> bytesUnknown{false};
  EmptyResult result;  // the worker's until `done`
  std::mutex mutex;
  std::condition_variable ended;

  void finish(EmptyResult r) {
    result = std::move(r);
    std::lock_guard<std::mutex> lock(mutex);
    done = true;
    ended.notify_all();
  }
  bool waitFor(int ms) {
    std::unique_lock<std::mutex> lock(mutex);
    return ended.wait_for(lock, std::chrono::milliseconds(ms), [this] { return done.load(); });
  }
};

// After a stop, how long the worker may take to end before it is left behind. The engine looks
// at the stop every few dozen entries, so only a call held in the kernel by a mount that stopped
// answering (a dead network server) lasts this long; the process's end takes such a thread along.
constexpr int kLeaveBehindMs = 1500;

// Up to this many items, their sizes are read before the deletion (one lstat each, a few
// milliseconds in all); a bigger trash is not walked for it.
constexpr size_t kSizedItems = 10000;

// Counts what an empty removes on its way to the observer that needs it (the thumbnail purge).
// Sizes are only what costs no walk: a plain item's own size, a folder's from the trash's
// directorysizes record; past that, the space freed is not known.
class RemovalCounter final : public EmptyObserver {
 public:
  RemovalCounter(EmptyObserver* inner, DeletionJob& job) : inner_(inner), job_(job) {}

  // Reads the sizes of up to kSizedItems items before the deletion; past that, sizes are not
  // tracked at all (the space freed is then not known) so the count costs nearly nothing.
  void readSizes(const std::vector<std::string>& trashDirs) {
    size_t seen = 0;
    for (const std::string& dir : trashDirs) {
      DIR* files = ::opendir((dir + "/files").c_str());
      if (!files) continue;
      while (const dirent* e = ::readdir(files)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        if (++seen > kSizedItems) {
          ::closedir(files);
          sizes_.clear();
          sizing_ = false;
          job_.bytesUnknown = true;
          return;
        }
        struct stat st {};
        std::optional<uint64_t> size;
        if (::fstatat(::dirfd(files), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0)
          size = S_ISDIR(st.st_mode) ? RecordedFolderSize(dir, name) : uint64_t(st.st_size);
        std::string key = dir;
        key += '\0';
        key += name;
        sizes_[std::move(key)] = size;
      }
      ::closedir(files);
    }
  }

  void itemBegins(const std::string& trashDir, const std::string& item) override {
    if (inner_) inner_->itemBegins(trashDir, item);
    if (!sizing_) return;
    const std::string key = trashDir + '\0' + item;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (sizes_.count(key)) return;
    }
    // Trashed after the sizes were read: measured now, while it is still there.
    std::optional<uint64_t> size;
    struct stat st {};
    if (::lstat((trashDir + "/files/" + item).c_str(), &st) == 0)
      size = S_ISDIR(st.st_mode) ? RecordedFolderSize(trashDir, item) : uint64_t(st.st_size);
    std::lock_guard<std::mutex> lock(mutex_);
    sizes_[key] = size;
  }
  void entryRemoved(const std::string& trashDir, const std::string& item,
                    const std::string& relativePath) override {
    job_.entries.fetch_add(1, std::memory_order_relaxed);
    if (inner_) inner_->entryRemoved(trashDir, item, relativePath);
  }
  void itemEnds(const std::string& trashDir, const std::string& item, bool whollyRemoved) override {
    if (inner_) inner_->itemEnds(trashDir, item, whollyRemoved);
    if (!sizing_) return;
    std::optional<uint64_t> size;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      const auto it = sizes_.find(trashDir + '\0' + item);
      if (it != sizes_.end()) {
        size = it->second;
        sizes_.erase(it);
      }
    }
    if (!whollyRemoved) return;
    if (size)
      job_.bytes.fetch_add(*size, std::memory_order_relaxed);
    else
      job_.bytesUnknown = true;
  }

 private:
  // The directorysizes line for `item` ("size mtime percent-encoded-name"), read once per trash.
  std::optional<uint64_t> RecordedFolderSize(const std::string& trashDir, const std::string& item) {
    std::lock_guard<std::mutex> lock(folderMutex_);
    auto [it, fresh] = folderSizes_.try_emplace(trashDir);
    if (fresh) {
      QFile file(QFile::decodeName(QByteArray::fromStdString(trashDir + "/directorysizes")));
      // A record bigger than this is not one the desktop wrote.
      if (file.open(QIODevice::ReadOnly) && file.size() < (16 << 20)) {
        for (const QByteArray& line : file.readAll().split('\n')) {
          const QList<QByteArray> words = line.split(' ');
          bool ok = false;
          const qulonglong bytes = words.value(0).toULongLong(&ok);
          if (words.size() == 3 && ok)
            it->second[QByteArray::fromPercentEncoding(words[2]).toStdString()] = bytes;
        }
      }
    }
    const auto found = it->second.find(item);
    if (found == it->second.end()) return std::nullopt;
    return found->second;
  }

  EmptyObserver* inner_;
  DeletionJob& job_;
  bool sizing_ = true;  // set before the deletion starts, read by its threads
  std::mutex mutex_;    // guards sizes_
  std::unordered_map<std::string, std::optional<uint64_t>> sizes_;
  std::mutex folderMutex_;  // guards folderSizes_
  std::unordered_map<std::string, std::unordered_map<std::string, uint64_t>> folderSizes_;
};

}  // namespace

EmptyResult LinuxShell::Impl::runDeletion(QWidget* owner, const std::vector<std::string>& dirs,
                                          int64_t total, bool showProgress) {
  auto job = std::make_shared<DeletionJob>();
  QEventLoop loop;
  QTimer leaveBehind;
  leaveBehind.setSingleShot(true);
  leaveBehind.setInterval(kLeaveBehindMs);
  QObject::connect(&leaveBehind, &QTimer::timeout, &loop, &QEventLoop::quit);
  const auto stop = [job, &leaveBehind] {
    job->cancel = true;
    if (!leaveBehind.isActive()) leaveBehind.start();
  };

  std::unique_ptr<EmptyProgressWindow> window;
  if (showProgress) {
    window = std::make_unique<EmptyProgressWindow>(
        owner, total,
        [&stop, &window] {
          stop();
          if (window) window->setCancelling();
        },
        env.progressShowDelayMs);
  }
  stopDeletion = [&stop, &window] {
    stop();
    if (window) window->cancel();
  };
  QTimer tick;
  tick.setInterval(100);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    if (window && !job->cancel)
      window->setDone(job->itemsDone.load(), job->entries.load(),
                      job->bytesUnknown ? -1 : int64_t(job->bytes.load()));
  });
  tick.start();

  // The worker holds copies of all it uses: it may outlive this call.
  std::thread worker([job, dirs, empty = env.empty, cache = env.thumbnailCache,
                      home = env.trash.homeTrash,
                      sandboxes = QFile::encodeName(env.recent.home).toStdString(),
                      target = QPointer<QEventLoop>(&loop)] {
    EmptyControl control;
    control.cancel = &job->cancel;
    control.progress = [job](uint64_t n) { job->itemsDone.store(n); };
    EmptyResult result;
    // Nothing may escape a thread: it would end the program in the middle of an empty.
    try {
      // Only a cache with thumbnails in it gets told about every removed entry.
      std::unique_ptr<ThumbnailPurge> purge = ThumbnailPurge::Open(cache, home, sandboxes);
      RemovalCounter counter(purge.get(), *job);
      counter.readSizes(dirs);
      control.observer = &counter;
      result = empty(dirs, control);
    } catch (const std::exception& e) {
      qCInfo(lcTrash) << "emptying stopped:" << e.what();
      result.failures.push_back({dirs.empty() ? std::string() : dirs.front(), ENOMEM});
    } catch (...) {
      result.failures.push_back({dirs.empty() ? std::string() : dirs.front(), EIO});
    }
    job->finish(std::move(result));
    // The loop may be gone by now; a queued call to a dead QPointer does nothing.
    if (QCoreApplication* app = QCoreApplication::instance())
      QMetaObject::invokeMethod(
          app,
          [target] {
            if (target) target->quit();
          },
          Qt::QueuedConnection);
  });
  if (!job->done) loop.exec();
  // The loop also ends when the application quits: the engine stops within its walk. After a
  // stop whose bound has run out, the worker is not waited for again.
  const int waitMs =
      leaveBehind.isActive() ? leaveBehind.remainingTime() : (job->cancel ? 0 : kLeaveBehindMs);
  job->cancel = true;
  EmptyResult result;
  if (job->done || job->waitFor(waitMs)) {
    worker.join();
    result = std::move(job->result);
  } else {
    qCInfo(lcTrash) << "the deletion did not stop in time (a mount that does not answer?);"
                       " it is left to end on its own";
    worker.detach();
    result.cancelled = true;
  }
  stopDeletion = nullptr;
  tick.stop();
  window.reset();
  current.entries = job->entries.load();
  current.bytes = job->bytes.load();
  current.bytesKnown = !job->bytesUnknown.load();
  return result;
}

bool LinuxShell::Shell_NotifyIconA(uint32_t message, NOTIFYICONDATA* data) {
  return data && impl_->tray.notify(message, *data);
}

intptr_t LinuxShell::ShellExecuteA(QWidget* owner, const char* verb, const char* file, const char*,
                                   const char*, int) {
  int error = 0;
  // A handler that starts and then fails (xdg-open finds no program for the link) is reported
  // when it ends, in the plain message box over the window that asked.
  auto failed = [impl = std::weak_ptr<int>(impl_->alive), data = impl_.get(),
                 owner = QPointer<QWidget>(owner)](int late) {
    if (impl.expired()) return;
    data->lastError = late;
    if (data->env.openFailed) {
      data->env.openFailed(owner, late);
      return;
    }
    const ScopedMessageOwner messageOwner(owner);
    ShowPlainMessage(SystemErrorText(late));
  };
  if (verb && std::strcmp(verb, "open") != 0)
    error = EINVAL;
  else if (!file)
    error = ENOENT;
  else
    error = OpenWithDefaultHandler(QString::fromLocal8Bit(file), impl_->env.launch, failed);
  impl_->lastError = error;
  if (error == 0) return 42;
  // Failure values stay within 1..32 whatever the code, as callers test "32 or less".
  return error > 0 && error <= 32 ? error : 32;
}

int LinuxShell::lastError() const { return impl_->lastError; }

bool LinuxShell::CancelEmpty() {
  if (!impl_->stopDeletion) return false;
  impl_->stopDeletion();
  return true;
}

bool LinuxShell::emptying() const { return impl_->emptying; }

const LinuxShell::Outcomes& LinuxShell::outcomes() const { return impl_->outcomes; }

}  // namespace brim
