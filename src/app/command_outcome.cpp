// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/command_outcome.h"

#include "app/command_line.h"
#include "base/error_text.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>

#include <algorithm>
#include <climits>

namespace brim {
namespace {

// The lines are read by people, so they follow the user's language like the windows do; a script
// that parses them runs with LC_ALL=C.
QString Tr(const char* text, int n = -1) {
  // With n at -1 no plural form is chosen. A count only selects the form: the texts hold %1 rather
  // than %n, so the caller still has to put the number in with arg().
  return QCoreApplication::translate("CommandOutcome", text, nullptr, n);
}

// Qt takes the plural count as an int. A plain cast could turn 3000000000 negative, so it is
// capped at 2147483647; the number printed comes from the uncapped value.
int PluralCount(uint64_t n) { return int(std::min<uint64_t>(n, INT_MAX)); }

// Names may hold any byte, newlines included: control characters are masked.
QString Printable(const std::string& path) {
  QString text = QFile::decodeName(QByteArray::fromStdString(path));
  // A file named "a", newline, "b" is shown as "a?b", so a name cannot break a problem over two
  // output lines.
  for (QChar& c : text)
    if (c.unicode() < 32 || c.unicode() == 127) c = u'?';
  return text;
}

// Must stay in the order of CommandOutcome::End: SendOutcome indexes it with the enum value and
// ReadOutcome casts the index back. The words themselves pass between two running copies, so
// changing one breaks the exchange with a copy that still uses the old word.
constexpr const char* kEndWords[] = {"done", "declined", "cancelled", "busy", "ending"};

QString ProblemText(const std::string& path, int error) {
  // SystemErrorText may have no text for a code; the line then ends in the bare number, such as
  // "error 1234".
  const QString reason = SystemErrorText(error);
  return Printable(path) + QStringLiteral(": ") +
         (reason.isEmpty() ? Tr(QT_TRANSLATE_NOOP("CommandOutcome", "error %1")).arg(error)
                           : reason);
}

CommandOutcome::End EndOf(const LinuxShell::EmptyRecord& r) {
  // E_FAIL counts as Done too: ProblemLines adds nothing for Done, so such a run shows its
  // failures through itemsFailed and the problem texts. The status is looked at before the flags,
  // so declined and cancelled matter only when it is none of these three codes.
  if (r.status == S_OK || r.status == E_FAIL) return CommandOutcome::End::Done;
  if (r.status == E_BUSY) return CommandOutcome::End::Busy;
  if (r.declined) return CommandOutcome::End::Declined;
  if (r.result.cancelled) return CommandOutcome::End::Cancelled;
  return CommandOutcome::End::Ending;  // stopped before it began: the program is ending
}

}  // namespace

// CarryOut uses this test to choose between an outcome and a plain "ok" as the reply, and
// SendToRunningCopy uses it to choose how to read the answer and whether to wait without limit.
// Both ends have to agree on it.
bool IsEmptyCommand(InstanceCommand command) {
  return command == InstanceCommand::EmptyRecent || command == InstanceCommand::EmptyBin ||
         command == InstanceCommand::EmptyBoth;
}

// Compares two snapshots of the shell's counters, taken before and after the command. The "last"
// records are trusted only if their counter has moved in between.
CommandOutcome OutcomeFrom(InstanceCommand command, const LinuxShell::Outcomes& before,
                           const LinuxShell::Outcomes& after) {
  CommandOutcome o;
  o.trash = command == InstanceCommand::EmptyBin || command == InstanceCommand::EmptyBoth;
  o.recent = command == InstanceCommand::EmptyRecent || command == InstanceCommand::EmptyBoth;
  if (o.trash) {
    // With emptyCalls at 3 in both snapshots no empty was begun, and lastEmpty would describe an
    // earlier one. At 4 the record belongs to this command.
    if (after.emptyCalls == before.emptyCalls) {
      o.end = CommandOutcome::End::Ending;
    } else {
      const LinuxShell::EmptyRecord& r = after.lastEmpty;
      o.end = EndOf(r);
      o.items = r.result.itemsRemoved;
      o.itemsFailed = r.result.itemsFailed;
      o.entries = r.entries;
      // Left unset when the size is not known, so that the summary omits the freed size instead of
      // claiming 0 bytes.
      if (r.bytesKnown) o.bytes = r.bytes;
      for (const EmptyFailure& f : r.result.failures) o.problems << ProblemText(f.path, f.error);
    }
  }
  // An unmoved counter leaves recentRan false, which ProblemLines turns into a problem and so into
  // a failing exit code.
  if (o.recent && after.recentCalls != before.recentCalls) {
    o.recentRan = true;
    o.recentLists = after.lastRecent.listsEmptied;
    o.recentEntries = after.lastRecent.entriesCleared;
    o.recentFailures = int(after.lastRecent.failures.size());
    for (const RecentFailure& f : after.lastRecent.failures)
      o.recentProblems << ProblemText(f.path, f.error);
  }
  return o;
}

void SendOutcome(InstanceReply& reply, const CommandOutcome& o) {
  // Percent-encoding keeps spaces, newlines and non-ASCII characters out of the reply's lines: "/a
  // b" travels as "%2Fa%20b". These lines go first, because finish() sends the closing one.
  for (const QString& problem : o.problems)
    reply.line("problem " + problem.toUtf8().toPercentEncoding());
  for (const QString& problem : o.recentProblems)
    reply.line("recent-problem " + problem.toUtf8().toPercentEncoding());
  QByteArray done = "done";
  // Appends " key=value", giving "done end=done items=3 ...". A value must not contain a space,
  // since ReadOutcome splits the line at spaces.
  const auto field = [&done](const char* key, const QByteArray& value) {
    done += ' ';
    done += key;
    done += '=';
    done += value;
  };
  field("end", kEndWords[int(o.end)]);
  field("items", QByteArray::number(o.items));
  field("items-failed", QByteArray::number(o.itemsFailed));
  field("entries", QByteArray::number(o.entries));
  field("bytes", o.bytes ? QByteArray::number(*o.bytes) : QByteArray("unknown"));
  field("recent-ran", o.recentRan ? "1" : "0");
  field("recent-lists", QByteArray::number(o.recentLists));
  field("recent-entries", QByteArray::number(o.recentEntries));
  field("recent-failures", QByteArray::number(o.recentFailures));
  reply.finish(done);
}

std::optional<CommandOutcome> ReadOutcome(InstanceCommand command, const SendResult& result) {
  // A bare "ok" ends up here as nullopt, which the caller reports as a command taken without an
  // outcome.
  if (result.kind != SendResult::Kind::Answered || !result.final.startsWith("done")) return {};
  CommandOutcome o;
  // What was asked for is taken from the command, not from the reply, so the reply only has to
  // carry the results.
  o.trash = command == InstanceCommand::EmptyBin || command == InstanceCommand::EmptyBoth;
  o.recent = command == InstanceCommand::EmptyRecent || command == InstanceCommand::EmptyBoth;
  const QList<QByteArray> words = result.final.split(' ');
  for (qsizetype i = 1; i < words.size(); ++i) {
    const qsizetype eq = words[i].indexOf('=');
    // Words without a key or without "=" are skipped, and a key that matches no branch below is
    // ignored, so a sender may add fields without upsetting this reader.
    if (eq <= 0) continue;
    const QByteArray key = words[i].left(eq), value = words[i].mid(eq + 1);
    // Gives 0 for text that is not a number, as for "end=done"; that branch uses the value itself,
    // not n.
    const qulonglong n = value.toULongLong();
    if (key == "end") {
      // A word that is not in the table leaves the end at its default.
      for (int e = 0; e < int(std::size(kEndWords)); ++e)
        if (value == kEndWords[e]) o.end = CommandOutcome::End(e);
    } else if (key == "items") {
      o.items = n;
    } else if (key == "items-failed") {
      o.itemsFailed = n;
    } else if (key == "entries") {
      o.entries = n;
    } else if (key == "bytes" && value != "unknown") {
      // "bytes=unknown" matches no branch and leaves the size unset, as OutcomeFrom had it.
      o.bytes = n;
    } else if (key == "recent-ran") {
      o.recentRan = n != 0;
    } else if (key == "recent-lists") {
      o.recentLists = value.toInt();
    } else if (key == "recent-entries") {
      o.recentEntries = n;
    } else if (key == "recent-failures") {
      o.recentFailures = value.toInt();
    }
  }
  // The offsets 8 and 15 are the lengths of the two prefixes with their trailing space; they have
  // to change together with the words in SendOutcome.
  for (const QByteArray& line : result.lines)
    if (line.startsWith("problem "))
      o.problems << QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(8)));
    else if (line.startsWith("recent-problem "))
      o.recentProblems << QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(15)));
  return o;
}

QString SummaryLine(const CommandOutcome& o) {
  const QLocale locale;
  QStringList parts;
  if (o.trash) {
    // One item has its own text, so that the English source reads correctly even with no catalogue
    // loaded to supply plural forms.
    QString text =
        o.items == 1 ? Tr(QT_TRANSLATE_NOOP("CommandOutcome", "removed 1 item from the trash"))
                     : Tr(QT_TRANSLATE_N_NOOP("CommandOutcome", "removed %1 items from the trash"),
                          PluralCount(o.items))
                           .arg(locale.toString(o.items));
    // With no entries the whole bracket is dropped, the size included. For 3 items, 12 entries and
    // 2048 bytes the C locale gives "Removed 3 items from the trash (12 files and folders, 2.0 KiB
    // freed)."
    if (o.entries > 0) {
      QString detail = o.entries == 1
                           ? Tr(QT_TRANSLATE_NOOP("CommandOutcome", "1 file or folder"))
                           : Tr(QT_TRANSLATE_N_NOOP("CommandOutcome", "%1 files and folders"),
                                PluralCount(o.entries))
                                 .arg(locale.toString(o.entries));
      if (o.bytes)
        detail += Tr(QT_TRANSLATE_NOOP("CommandOutcome", ", %1 freed"))
                      .arg(locale.formattedDataSize(qint64(*o.bytes), 1));
      text += Tr(QT_TRANSLATE_NOOP("CommandOutcome", " (%1)")).arg(detail);
    }
    parts << text;
  }
  if (o.recent) {
    // The + binds tighter than <<, so the lists and the entries form one part and no separator
    // comes between them.
    if (o.recentRan)
      parts << (o.recentLists == 1
                    ? Tr(QT_TRANSLATE_NOOP("CommandOutcome", "emptied 1 recent-documents list"))
                    : Tr(QT_TRANSLATE_N_NOOP("CommandOutcome", "emptied %1 recent-documents lists"),
                         o.recentLists)
                          .arg(o.recentLists)) +
                   (o.recentEntries == 1
                        ? Tr(QT_TRANSLATE_NOOP("CommandOutcome", " (1 entry cleared)"))
                        : Tr(QT_TRANSLATE_N_NOOP("CommandOutcome", " (%1 entries cleared)"),
                             PluralCount(o.recentEntries))
                              .arg(locale.toString(o.recentEntries)));
    else
      parts << Tr(QT_TRANSLATE_NOOP("CommandOutcome", "left the recent documents as they were"));
  }
  //: Between the trash's part and the recent documents' part of the summary line.
  const QString between = Tr(QT_TRANSLATE_NOOP("CommandOutcome", "; "));
  //: Ends the summary line.
  QString line = parts.join(between) + Tr(QT_TRANSLATE_NOOP("CommandOutcome", "."));
  // The parts start in lower case because either may come first; only the beginning of the
  // finished line is raised.
  if (!line.isEmpty()) line[0] = line[0].toUpper();
  return line;
}

// Whatever is added here also decides the exit code, through ExitCodeFor. A line that is mere
// information belongs in SummaryLine.
QStringList ProblemLines(const CommandOutcome& o) {
  QStringList lines;
  switch (o.end) {
    case CommandOutcome::End::Done:
      break;
    case CommandOutcome::End::Declined:
      lines << Tr(QT_TRANSLATE_NOOP("CommandOutcome",
                                    "the trash was not emptied: the question was answered No"));
      break;
    case CommandOutcome::End::Cancelled:
      lines << Tr(QT_TRANSLATE_NOOP(
          "CommandOutcome", "the empty was stopped before the end; the rest stays in the trash"));
      break;
    case CommandOutcome::End::Busy:
      lines << Tr(QT_TRANSLATE_NOOP("CommandOutcome",
                                    "an empty was already under way; the trash was not emptied"));
      break;
    case CommandOutcome::End::Ending:
      lines << Tr(
          QT_TRANSLATE_NOOP("CommandOutcome", "the program ended before it emptied the trash"));
      break;
  }
  // The total comes first, then a line for each failure that has a path and reason. The two are
  // carried separately, so the total does not depend on how many are named.
  if (o.itemsFailed > 0)
    lines << (o.itemsFailed == 1
                  ? Tr(QT_TRANSLATE_NOOP("CommandOutcome", "1 item could not be deleted"))
                  : Tr(QT_TRANSLATE_N_NOOP("CommandOutcome", "%1 items could not be deleted"),
                       PluralCount(o.itemsFailed))
                        .arg(o.itemsFailed));
  for (const QString& problem : o.problems)
    lines << Tr(QT_TRANSLATE_NOOP("CommandOutcome", "could not delete %1")).arg(problem);
  if (o.recent && !o.recentRan)
    lines << Tr(QT_TRANSLATE_NOOP("CommandOutcome",
                                  "the recent documents were not cleared: the program was ending"));
  if (o.recentFailures > 0)
    lines << Tr(QT_TRANSLATE_N_NOOP("CommandOutcome",
                                    "%1 recent-documents lists could not be cleared"),
                o.recentFailures)
                 .arg(o.recentFailures);
  for (const QString& problem : o.recentProblems)
    lines << Tr(QT_TRANSLATE_NOOP("CommandOutcome", "could not clear %1")).arg(problem);
  return lines;
}

int ExitCodeFor(const CommandOutcome& o) {
  // Success means there is nothing to complain about: 5 items removed and 1 failed gives
  // kExitFailure, and so does a question answered No. An empty that found nothing to remove and
  // met no problem gives kExitOk.
  return ProblemLines(o).isEmpty() ? kExitOk : kExitFailure;
}

}  // namespace brim
