// SPDX-License-Identifier: GPL-3.0-or-later
// The tray icon behind Shell_NotifyIconA: adding and removing, the tip, and how Qt's activations
// become classic mouse messages on each kind of panel. The StatusNotifierItem cases need an X
// server and a private session bus; tests/e2e/tray_sni.sh provides both and runs them.
#include "tray/tray_icon.h"
#include "shell/shell.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <tuple>
#include <vector>

namespace {

using brim::TrayBackend;
using brim::TrayIcons;

struct Message {
  uint32_t message;
  uintptr_t wParam;
  intptr_t lParam;
  bool operator==(const Message&) const = default;
};

struct RecordingWindow : brim::TrayWindow {
  std::vector<Message> got;
  void trayMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override {
    got.push_back({message, wParam, lParam});
  }
};

// The record the options window fills.
struct IconRecord {
  RecordingWindow window;
  QIcon picture{QPixmap(32, 32)};
  QMenu menu;
  brim::NOTIFYICONDATA data;
  IconRecord() {
    data.hWnd = &window;
    data.uID = 0;
    data.uFlags = brim::NIF_MESSAGE | brim::NIF_ICON | brim::NIF_TIP;
    data.uCallbackMessage = brim::WM_TRAYICON;
    data.hIcon = &picture;
    std::strncpy(data.szTip, "Brimvale 2.0", sizeof data.szTip);
    data.hostMenu = &menu;
    menu.addAction("&Options");
    menu.addAction("E&xit");
  }
};

struct MappingRow {
  const char* name;
  QSystemTrayIcon::ActivationReason reason;
  TrayBackend backend;
  intptr_t expected;
};

class TrayMapping : public ::testing::TestWithParam<MappingRow> {};

TEST_P(TrayMapping, ActivationBecomesMouseMessage) {
  const MappingRow& row = GetParam();
  EXPECT_EQ(TrayIcons::MouseMessage(row.reason, row.backend), row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, TrayMapping,
    ::testing::Values(
        // XEmbed: a double-click arrives as Trigger then DoubleClick; a single click as Trigger.
        MappingRow{"XEmbedDoubleClick", QSystemTrayIcon::DoubleClick, TrayBackend::XEmbed,
                   brim::WM_LBUTTONDBLCLK},
        MappingRow{"XEmbedSingleClickIgnored", QSystemTrayIcon::Trigger, TrayBackend::XEmbed, 0},
        MappingRow{"XEmbedRightButton", QSystemTrayIcon::Context, TrayBackend::XEmbed,
                   brim::WM_RBUTTONDOWN},
        MappingRow{"XEmbedMiddleIgnored", QSystemTrayIcon::MiddleClick, TrayBackend::XEmbed, 0},
        MappingRow{"XEmbedUnknownIgnored", QSystemTrayIcon::Unknown, TrayBackend::XEmbed, 0},
        // StatusNotifierItem: Activate is the one primary action; the panel draws the menu.
        MappingRow{"SniActivate", QSystemTrayIcon::Trigger, TrayBackend::StatusNotifier,
                   brim::WM_LBUTTONDBLCLK},
        MappingRow{"SniContextMenuLeftToPanel", QSystemTrayIcon::Context,
                   TrayBackend::StatusNotifier, 0},
        MappingRow{"SniSecondaryIgnored", QSystemTrayIcon::MiddleClick, TrayBackend::StatusNotifier,
                   0}),
    [](const auto& info) { return std::string(info.param.name); });

// Offscreen there is no panel and no bus: the icon is still made and behaves as XEmbed.
class TrayIconsTest : public ::testing::Test {
 protected:
  IconRecord rec;
  TrayIcons tray;
};

TEST_F(TrayIconsTest, AddShowsTheIconWithTheTipAndDeleteRemovesIt) {
  ASSERT_TRUE(tray.notify(brim::NIM_ADD, rec.data));
  ASSERT_NE(tray.icon(), nullptr);
  EXPECT_EQ(tray.icon()->toolTip(), "Brimvale 2.0");
  EXPECT_FALSE(tray.icon()->icon().isNull());
  EXPECT_TRUE(tray.icon()->isVisible());
  EXPECT_EQ(tray.backend(), TrayBackend::XEmbed);
  EXPECT_EQ(tray.icon()->contextMenu(), nullptr) << "on XEmbed the owner pops the menu, not Qt";

  EXPECT_FALSE(tray.notify(brim::NIM_ADD, rec.data)) << "one icon per owner";
  EXPECT_FALSE(tray.notify(1 /* NIM_MODIFY */, rec.data));

  ASSERT_TRUE(tray.notify(brim::NIM_DELETE, rec.data));
  EXPECT_EQ(tray.icon(), nullptr);
  EXPECT_EQ(tray.backend(), TrayBackend::None);
  EXPECT_FALSE(tray.notify(brim::NIM_DELETE, rec.data)) << "nothing left to remove";
  // Removed, it can be added again.
  EXPECT_TRUE(tray.notify(brim::NIM_ADD, rec.data));
}

TEST_F(TrayIconsTest, ActivationsReachTheOwnerAsTrayMessages) {
  ASSERT_TRUE(tray.notify(brim::NIM_ADD, rec.data));
  QSystemTrayIcon* icon = tray.icon();
  // A real XEmbed double-click, then a single click, a right press and a middle click.
  for (auto reason :
       {QSystemTrayIcon::Trigger, QSystemTrayIcon::DoubleClick, QSystemTrayIcon::Trigger,
        QSystemTrayIcon::Context, QSystemTrayIcon::MiddleClick})
    Q_EMIT icon->activated(reason);
  EXPECT_TRUE(rec.window.got.empty()) << "told inside Qt's mouse handler";
  // They arrive from the event loop, in order.
  (void)QTest::qWaitFor([&] { return rec.window.got.size() >= 2; }, 3000);
  QTest::qWait(50);  // and no more after them
  const std::vector<Message> want = {{brim::WM_TRAYICON, 0, brim::WM_LBUTTONDBLCLK},
                                     {brim::WM_TRAYICON, 0, brim::WM_RBUTTONDOWN}};
  EXPECT_EQ(rec.window.got, want);
  EXPECT_FALSE(tray.icon()->contextMenu());
}

TEST_F(TrayIconsTest, TipThatFillsTheWholeFieldIsCutAtItsEnd) {
  std::memset(rec.data.szTip, 'x', sizeof rec.data.szTip);  // no terminating zero
  ASSERT_TRUE(tray.notify(brim::NIM_ADD, rec.data));
  EXPECT_EQ(tray.icon()->toolTip(), QString(64, 'x'));
}

TEST_F(TrayIconsTest, DeleteOfAnotherRecordLeavesTheIcon) {
  ASSERT_TRUE(tray.notify(brim::NIM_ADD, rec.data));
  brim::NOTIFYICONDATA other = rec.data;
  other.uID = 7;
  EXPECT_FALSE(tray.notify(brim::NIM_DELETE, other));
  EXPECT_NE(tray.icon(), nullptr);
}

TEST_F(TrayIconsTest, OwnerGoneWithTheIconStillUpIsNoCrash) {
  auto* owned = new TrayIcons;
  ASSERT_TRUE(owned->notify(brim::NIM_ADD, rec.data));
  delete owned;
}

// ---- StatusNotifierItem on a private session bus, with the tests' own watcher --------------

bool sniEnvironment() {
  return QGuiApplication::platformName() == "xcb" && QDBusConnection::sessionBus().isConnected();
}

// The stand-in panel: tests/e2e/sni_watcher.py, run as a child process.
class Watcher {
 public:
  bool start() {
    QString script = qEnvironmentVariable("BRIMVALE_SNI_WATCHER");
    if (script.isEmpty())
      script = QFileInfo(QStringLiteral(__FILE__)).absolutePath() + "/e2e/sni_watcher.py";
    proc_.start(QStringLiteral("/usr/bin/python3"), {script});
    return nextLine(5000) == "ready";
  }
  // The next line the watcher prints (a registered item's bus name), or "" on timeout.
  QString nextLine(int ms) {
    (void)QTest::qWaitFor(
        [this] { return proc_.canReadLine() || proc_.state() == QProcess::NotRunning; }, ms);
    return proc_.canReadLine() ? QString::fromUtf8(proc_.readLine()).trimmed() : QString();
  }
  ~Watcher() {
    proc_.terminate();
    proc_.waitForFinished(3000);
  }

 private:
  QProcess proc_;
};

// gdbus from outside the program, as a panel would call; the event loop keeps running meanwhile
// so the item can answer.
QString gdbus(const QStringList& args) {
  QProcess p;
  p.start(QStringLiteral("gdbus"), QStringList{"call", "--session"} + args);
  EXPECT_TRUE(QTest::qWaitFor([&p] { return p.state() == QProcess::NotRunning; }, 10000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  return QString::fromUtf8(p.readAllStandardOutput());
}

class TraySni : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!sniEnvironment())
      GTEST_SKIP() << "needs an X server and a session bus (tests/e2e/tray_sni.sh)";
  }
  void activateRunsTheDoubleClickAndMenuIsOffered(TrayIcons& tray, IconRecord& rec,
                                                  const QString& self);
};

bool onBus(const QString& name) {
  return QDBusConnection::sessionBus().interface()->isServiceRegistered(name).value();
}

void TraySni::activateRunsTheDoubleClickAndMenuIsOffered(TrayIcons& tray, IconRecord& rec,
                                                         const QString& self) {
  ASSERT_FALSE(self.isEmpty()) << "the item never registered with the panel";
  ASSERT_EQ(tray.backend(), TrayBackend::StatusNotifier);
  EXPECT_EQ(tray.statusNotifierName(), self);
  EXPECT_EQ(tray.icon(), nullptr) << "no second icon in an XEmbed tray";

  const QStringList item{"-d", self, "-o", "/StatusNotifierItem", "-m"};
  const QString tip =
      gdbus({"-d", self, "-o", "/StatusNotifierItem", "-m", "org.freedesktop.DBus.Properties.Get",
             "org.kde.StatusNotifierItem", "ToolTip"});
  EXPECT_TRUE(tip.contains("Brimvale 2.0")) << tip.toStdString();

  gdbus(item + QStringList{"org.kde.StatusNotifierItem.Activate", "10", "10"});
  (void)QTest::qWaitFor([&rec] { return !rec.window.got.empty(); }, 3000);
  const std::vector<Message> once = {{brim::WM_TRAYICON, 0, brim::WM_LBUTTONDBLCLK}};
  EXPECT_EQ(rec.window.got, once);

  gdbus(item + QStringList{"org.kde.StatusNotifierItem.ContextMenu", "10", "10"});
  QTest::qWait(300);  // nothing may reach the owner in that time
  EXPECT_EQ(rec.window.got, once) << "the panel shows the menu; the owner pops nothing";

  const QString layout = gdbus({"-d", self, "-o", "/MenuBar", "-m",
                                "com.canonical.dbusmenu.GetLayout", "--", "0", "-1", "[]"});
  EXPECT_TRUE(layout.contains("Options")) << layout.toStdString();
  const auto exit = QRegularExpression(R"(\((\d+), \{[^}]*'label': <'E_xit'>)").match(layout);
  ASSERT_TRUE(exit.hasMatch()) << layout.toStdString();
  QSignalSpy chosen(rec.menu.actions().at(1), &QAction::triggered);
  gdbus({"-d", self, "-o", "/MenuBar", "-m", "com.canonical.dbusmenu.Event", "--", exit.captured(1),
         "clicked", "<int32 0>", "0"});
  EXPECT_TRUE(QTest::qWaitFor([&chosen] { return chosen.count() == 1; }, 3000));
  QTest::qWait(100);  // and no second time
  EXPECT_EQ(chosen.count(), 1);
}

TEST_F(TraySni, PanelFirstItemRegistersAndActivates) {
  Watcher watcher;
  ASSERT_TRUE(watcher.start());
  IconRecord rec;
  TrayIcons tray;
  ASSERT_TRUE(tray.notify(brim::NIM_ADD, rec.data));
  const QString item = watcher.nextLine(5000);
  activateRunsTheDoubleClickAndMenuIsOffered(tray, rec, item);
  EXPECT_EQ(watcher.nextLine(300), QString()) << "registered once";
  ASSERT_TRUE(tray.notify(brim::NIM_DELETE, rec.data));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !onBus(item); }, 3000))
      << "the item left the bus with the icon";
}

// The program starts with the session before the panel: the icon follows the panel.
TEST_F(TraySni, PanelLaterGetsTheIcon) {
  IconRecord rec;
  TrayIcons tray;
  ASSERT_TRUE(tray.notify(brim::NIM_ADD, rec.data));
  EXPECT_EQ(tray.backend(), TrayBackend::XEmbed);
  Watcher watcher;
  ASSERT_TRUE(watcher.start());
  activateRunsTheDoubleClickAndMenuIsOffered(tray, rec, watcher.nextLine(5000));
}

// The panel restarts: its new watcher gets the item again; without a panel Qt's icon is back.
TEST_F(TraySni, PanelRestartOrGoneKeepsTheIcon) {
  IconRecord rec;
  TrayIcons tray;
  auto watcher = std::make_unique<Watcher>();
  ASSERT_TRUE(watcher->start());
  ASSERT_TRUE(tray.notify(brim::NIM_ADD, rec.data));
  const QString item = watcher->nextLine(5000);
  ASSERT_FALSE(item.isEmpty());
  watcher.reset();
  EXPECT_TRUE(QTest::qWaitFor([&] { return tray.backend() == TrayBackend::XEmbed; }, 5000));
  EXPECT_NE(tray.icon(), nullptr);
  watcher = std::make_unique<Watcher>();
  ASSERT_TRUE(watcher->start());
  activateRunsTheDoubleClickAndMenuIsOffered(tray, rec, watcher->nextLine(5000));
}

// A click that arrives after the menu changed still reaches the item it was meant for.
TEST_F(TraySni, MenuIdsStayWithTheirItems) {
  Watcher watcher;
  ASSERT_TRUE(watcher.start());
  IconRecord rec;
  TrayIcons tray;
  ASSERT_TRUE(tray.notify(brim::NIM_ADD, rec.data));
  const QString self = watcher.nextLine(5000);
  ASSERT_FALSE(self.isEmpty());
  const QStringList menu{"-d", self, "-o", "/MenuBar", "-m"};
  const auto idOf = [&](const QString& label) {
    const QString layout =
        gdbus(menu + QStringList{"com.canonical.dbusmenu.GetLayout", "--", "0", "-1", "[]"});
    const auto m =
        QRegularExpression(QStringLiteral(R"(\((\d+), \{[^}]*'label': <'%1'>)").arg(label))
            .match(layout);
    return m.hasMatch() ? m.captured(1) : QString();
  };
  const QString exitId = idOf("E_xit");
  ASSERT_FALSE(exitId.isEmpty());

  // The panel's view is now stale: an item comes in at the top.
  QAction* added = new QAction("&New", &rec.menu);
  rec.menu.insertAction(rec.menu.actions().first(), added);
  QSignalSpy exitChosen(rec.menu.actions().last(), &QAction::triggered);
  QSignalSpy addedChosen(added, &QAction::triggered);
  gdbus(menu +
        QStringList{"com.canonical.dbusmenu.Event", "--", exitId, "clicked", "<int32 0>", "0"});
  EXPECT_TRUE(QTest::qWaitFor([&] { return exitChosen.count() == 1; }, 3000));
  EXPECT_EQ(addedChosen.count(), 0);
  EXPECT_EQ(idOf("E_xit"), exitId) << "ids never move";

  // A change to one item goes out as that item's properties, not as a whole new layout.
  QProcess monitor;
  monitor.start(QStringLiteral("gdbus"),
                {"monitor", "--session", "--dest", self, "--object-path", "/MenuBar"});
  QString seen;
  const auto read = [&](const QString& what) {
    return QTest::qWaitFor(
        [&] {
          seen += QString::fromUtf8(monitor.readAllStandardOutput());
          return seen.contains(what);
        },
        5000);
  };
  ASSERT_TRUE(read("Monitoring signals")) << seen.toStdString();
  // The monitor's match rule reaches the bus some time after it says so: change the item until
  // one change is seen.
  QAction* exitAction = rec.menu.actions().last();
  bool changed = false;
  for (int i = 0; i < 20 && !changed; ++i) {
    exitAction->setEnabled(!exitAction->isEnabled());
    changed = QTest::qWaitFor(
        [&] {
          seen += QString::fromUtf8(monitor.readAllStandardOutput());
          return seen.contains("ItemsPropertiesUpdated");
        },
        250);
  }
  ASSERT_TRUE(changed) << seen.toStdString();
  EXPECT_TRUE(seen.contains(QStringLiteral("[(%1, {").arg(exitId))) << seen.toStdString();
  EXPECT_TRUE(seen.contains(QStringLiteral("'enabled': <"))) << seen.toStdString();
  // The removed properties go out with the interface's type: GLib hosts drop the signal if not.
  EXPECT_TRUE(seen.contains(QStringLiteral("@a(ias) []"))) << seen.toStdString();
  EXPECT_FALSE(seen.contains(QStringLiteral("LayoutUpdated"))) << seen.toStdString();
  monitor.kill();
  monitor.waitForFinished();
}

// A host that opens the menu asks AboutToShow whether to read it again: yes once the menu
// changed since that host last read the layout, not before, whoever else read it meanwhile.
TEST_F(TraySni, AboutToShowAsksForANewReadAfterAChange) {
  Watcher watcher;
  ASSERT_TRUE(watcher.start());
  IconRecord rec;
  TrayIcons tray;
  ASSERT_TRUE(tray.notify(brim::NIM_ADD, rec.data));
  const QString self = watcher.nextLine(5000);
  ASSERT_FALSE(self.isEmpty());
  // The host: one connection of its own, called asynchronously (the item answers from this
  // thread).
  QDBusConnection host = QDBusConnection::sessionBus();
  const auto call = [&](const QString& method, const QVariantList& args) {
    QDBusMessage m =
        QDBusMessage::createMethodCall(self, "/MenuBar", "com.canonical.dbusmenu", method);
    m.setArguments(args);
    QDBusPendingCall pending = host.asyncCall(m, 5000);
    EXPECT_TRUE(QTest::qWaitFor([&] { return pending.isFinished(); }, 6000));
    const QDBusMessage reply = pending.reply();
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    return reply.arguments();
  };
  const auto layout = [&] {
    const QVariantList out = call("GetLayout", {0, -1, QStringList()});
    return out.isEmpty() ? 0u : out.at(0).toUInt();
  };
  const auto needUpdate = [&] {
    const QVariantList out = call("AboutToShow", {0});
    return !out.isEmpty() && out.at(0).toBool();
  };
  const uint first = layout();
  EXPECT_FALSE(needUpdate()) << "nothing changed since this host read the menu";
  rec.menu.actions().at(0)->setEnabled(false);
  gdbus({"-d", self, "-o", "/MenuBar", "-m", "com.canonical.dbusmenu.GetLayout", "--", "0", "-1",
         "[]"});  // another host reads it
  EXPECT_TRUE(needUpdate()) << "an item changed since this host read the menu";
  const uint second = layout();
  EXPECT_GT(second, first) << "the revision rises with each change";
  EXPECT_FALSE(needUpdate());
  rec.menu.addAction("&New");
  EXPECT_TRUE(needUpdate()) << "an item came in";
}

// ---- XEmbed: a real tray host (trayer) under an X server, driven by xdotool -----------------

void xdotool(const QStringList& args) {
  QProcess p;
  p.start(QStringLiteral("xdotool"), args);
  EXPECT_TRUE(QTest::qWaitFor([&p] { return p.state() == QProcess::NotRunning; }, 10000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

TEST(TrayXEmbed, OnlyDoubleClickAndRightPressReachTheOwner) {
  if (QGuiApplication::platformName() != "xcb" ||
      qEnvironmentVariableIsEmpty("BRIMVALE_XEMBED_TRAY"))
    GTEST_SKIP() << "needs an X server with a tray host (tests/e2e/tray_xembed.sh)";
  IconRecord rec;
  TrayIcons tray;
  ASSERT_TRUE(tray.notify(brim::NIM_ADD, rec.data));
  ASSERT_EQ(tray.backend(), TrayBackend::XEmbed);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return tray.icon()->geometry().isValid() && tray.icon()->geometry().width() > 1; },
      5000))
      << "the icon never embedded";
  QTest::qWait(
      300);  // the tray host may still move it about just after; nothing tells when it stops
  const QPoint at = tray.icon()->geometry().center();
  xdotool({"mousemove", QString::number(at.x()), QString::number(at.y())});

  xdotool({"click", "--repeat", "2", "--delay", "80", "1"});
  (void)QTest::qWaitFor([&] { return !rec.window.got.empty(); }, 3000);
  QTest::qWait(500);  // past the double-click time: the two clicks make no more
  const std::vector<Message> dbl = {{brim::WM_TRAYICON, 0, brim::WM_LBUTTONDBLCLK}};
  EXPECT_EQ(rec.window.got, dbl);

  xdotool({"click", "1"});
  QTest::qWait(700);  // past the double-click time: nothing may come of it
  EXPECT_EQ(rec.window.got, dbl) << "a single click does nothing";

  xdotool({"click", "3"});
  (void)QTest::qWaitFor([&] { return rec.window.got.size() > 1; }, 3000);
  QTest::qWait(300);  // and no more after it
  const std::vector<Message> both = {dbl[0], {brim::WM_TRAYICON, 0, brim::WM_RBUTTONDOWN}};
  EXPECT_EQ(rec.window.got, both);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the owner pops the menu, not Qt";
}

}  // namespace
