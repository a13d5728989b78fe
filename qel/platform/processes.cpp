/*
 * Turns command lines into arguments and back, and raw program output into UTF-8 lines. Splitting
 * and quoting mirror each other's backslash rules, so a change to one needs the same change in the
 * other. Output passes from Feed through the pending line to the handler, and Finish must come
 * last to deliver what is still held.
 */
#include "qel/platform/processes.h"

#include "qel/core/text.h"
#include "qel/core/textfile.h"

namespace qel {

// An unobtainable list stays std::nullopt, distinct from a list with no processes.
std::optional<std::vector<std::string>> RunningProcessPaths(const std::optional<std::vector<TRunningProcess>>& running) {
  if (!running) return std::nullopt;
  std::vector<std::string> paths;
  for (const TRunningProcess& process : *running) paths.push_back(process.path);
  return paths;
}

std::optional<std::uint32_t> Processes::ProcessIdOf(std::string_view) { return std::nullopt; }

// With several processes of the same executable, the first in the list wins.
std::optional<std::uint32_t> ProcessIdIn(const std::vector<TRunningProcess>& running, std::string_view executable) {
  for (const TRunningProcess& process : running)
    if (AnsiSameText(process.path, executable)) return process.pid;
  return std::nullopt;
}

std::vector<std::string> SplitWindowsCommandLine(std::string_view line) {
  std::vector<std::string> args;
  std::size_t pos = 0;
  const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
  while (pos < line.size() && isBlank(line[pos])) ++pos;
  if (pos >= line.size()) return args;
  // The program name: quoted without escapes, or up to the first blank.
  std::string program;
  if (line[pos] == '"') {
    const std::size_t close = line.find('"', pos + 1);
    // Without a closing quote the name takes the rest of the line.
    program = std::string(line.substr(pos + 1, close == std::string_view::npos ? std::string_view::npos : close - pos - 1));
    pos = close == std::string_view::npos ? line.size() : close + 1;
  }
  while (pos < line.size() && !isBlank(line[pos])) program += line[pos++];
  args.push_back(std::move(program));

  while (true) {
    while (pos < line.size() && isBlank(line[pos])) ++pos;
    if (pos >= line.size()) break;
    std::string arg;
    bool quoted = false;
    while (pos < line.size() && (quoted || !isBlank(line[pos]))) {
      const char c = line[pos];
      if (c == '\\') {
        std::size_t count = 0;
        while (pos < line.size() && line[pos] == '\\') ++count, ++pos;
        // Three backslashes and a quote add one backslash and a literal quote; after two, the
        // quote stays unread and toggles quoting on the next turn.
        if (pos < line.size() && line[pos] == '"') {
          arg.append(count / 2, '\\');
          if (count % 2 == 1) {
            arg += '"';
            ++pos;
          }
        } else {
          arg.append(count, '\\');
        }
      } else if (c == '"') {
        // Takes both quotes as one literal and leaves quoting on.
        if (quoted && pos + 1 < line.size() && line[pos + 1] == '"') {
          arg += '"';
          pos += 2;
        } else {
          quoted = !quoted;
          ++pos;
        }
      } else {
        arg += c;
        ++pos;
      }
    }
    args.push_back(std::move(arg));
  }
  return args;
}

std::string QuoteWindowsArgument(std::string_view argument) {
  // An empty argument needs quotes, or splitting would lose it.
  if (!argument.empty() && argument.find_first_of(" \t\"") == std::string_view::npos) return std::string(argument);
  std::string out = "\"";
  std::size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // The quote needs its own backslash besides the doubled ones: one before it becomes three.
    if (c == '"') out.append(backslashes * 2 + 1, '\\');
    else out.append(backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  // Doubled so that the closing quote is not read as a literal one.
  out.append(backslashes * 2, '\\');
  return out + "\"";
}

// A run of carriage returns before a line feed ends one line: programs that write CR LF
// through a text-mode stream put out CR CR LF. Carriage returns without a line feed
// each end a line.
void LineSplitter::Feed(std::string_view chunk) {
  for (char c : chunk) {
    switch (c) {
      case '\r':
        // Delivers the line without waiting for the next chunk; further carriage returns are only
        // counted, since a line feed may still absorb them.
        if (pendingCRs_++ == 0) emit();
        break;
      case '\n':
        if (pendingCRs_ == 0) emit();
        pendingCRs_ = 0;
        break;
      default:
        flushCRs();
        pending_ += c;
    }
  }
}

void LineSplitter::flushCRs() {
  // The first carriage return has already ended its line, so three held ones give two empty lines.
  for (; pendingCRs_ > 1; --pendingCRs_) emit();
  pendingCRs_ = 0;
}

void LineSplitter::Finish() {
  flushCRs();
  if (!pending_.empty()) emit();
}

void LineSplitter::emit() {
  // Converting whole lines keeps a character split between chunks intact.
  if (handler_) handler_(OutputToUtf8(pending_));
  pending_.clear();
}

std::string OutputToUtf8(std::string_view bytes) {
  return IsValidUtf8(bytes) ? std::string(bytes) : Windows1252ToUtf8(bytes);
}

}  // namespace qel
