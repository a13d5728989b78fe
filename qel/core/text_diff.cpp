#include "qel/core/text_diff.h"

#include <algorithm>
#include <vector>

namespace qel {

namespace {

// Lines with their line breaks, so that a missing last break is seen.
std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
    lines.push_back(text.substr(start, next - start));
    start = next;
  }
  return lines;
}

enum class Op { kKeep, kRemove, kAdd };

// Past this many edits the shortest script costs too much memory to find; the middle is
// then removed and added whole.
constexpr int kMaxEdits = 1000;

// Myers' shortest edit script between a and b (greedy, O((N+M)D)), as one Op per line of
// the result, or nothing when it needs more than kMaxEdits edits.
std::vector<Op> shortestScript(const std::vector<std::string_view>& a, const std::vector<std::string_view>& b) {
  const int n = static_cast<int>(a.size());
  const int m = static_cast<int>(b.size());
  const int limit = std::min(n + m, kMaxEdits);
  const int offset = limit + 1;
  std::vector<int> v(2 * offset + 1, 0);
  // trace[d]: the furthest x of each diagonal -d..d before step d, for the way back.
  std::vector<std::vector<int>> trace;
  int found = -1;
  for (int d = 0; d <= limit && found < 0; ++d) {
    trace.emplace_back(v.begin() + offset - d, v.begin() + offset + d + 1);
    for (int k = -d; k <= d; k += 2) {
      int x = (k == -d || (k != d && v[offset + k - 1] < v[offset + k + 1])) ? v[offset + k + 1] : v[offset + k - 1] + 1;
      int y = x - k;
      while (x < n && y < m && a[x] == b[y]) ++x, ++y;
      v[offset + k] = x;
      if (x >= n && y >= m) {
        found = d;
        break;
      }
    }
  }
  if (found < 0) return {};
  std::vector<Op> script;
  int x = n, y = m;
  for (int d = found; d > 0; --d) {
    const std::vector<int>& before = trace[d];
    const auto at = [&](int diagonal) { return before[diagonal + d]; };
    const int k = x - y;
    const bool down = k == -d || (k != d && at(k - 1) < at(k + 1));
    const int previousK = down ? k + 1 : k - 1;
    const int previousX = at(previousK);
    const int previousY = previousX - previousK;
    while (x > previousX && y > previousY) script.push_back(Op::kKeep), --x, --y;
    script.push_back(down ? Op::kAdd : Op::kRemove);
    x = previousX, y = previousY;
  }
  while (x > 0 && y > 0) script.push_back(Op::kKeep), --x, --y;
  std::reverse(script.begin(), script.end());
  return script;
}

std::vector<Op> editScript(const std::vector<std::string_view>& a, const std::vector<std::string_view>& b) {
  // The common ends cost nothing and leave the search only the part that differs.
  std::size_t head = 0;
  while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
  std::size_t tail = 0;
  while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) ++tail;
  const std::vector<std::string_view> midA(a.begin() + head, a.end() - tail);
  const std::vector<std::string_view> midB(b.begin() + head, b.end() - tail);
  std::vector<Op> middle = shortestScript(midA, midB);
  if (middle.empty() && !(midA.empty() && midB.empty())) {
    middle.assign(midA.size(), Op::kRemove);
    middle.insert(middle.end(), midB.size(), Op::kAdd);
  }
  std::vector<Op> script(head, Op::kKeep);
  script.insert(script.end(), middle.begin(), middle.end());
  script.insert(script.end(), tail, Op::kKeep);
  return script;
}

// "-3,2": the first line of a range (the line before it when empty) and its length.
std::string rangeText(std::size_t first, std::size_t count) {
  std::string text = std::to_string(count == 0 ? first : first + 1);
  if (count != 1) text += "," + std::to_string(count);
  return text;
}

void appendLine(std::string& out, char mark, std::string_view line) {
  out += mark;
  out += line;
  if (line.empty() || line.back() != '\n') out += "\n\\ No newline at end of file\n";
}

}  // namespace

std::string UnifiedDiff(std::string_view before, std::string_view after, std::string_view beforeLabel,
                        std::string_view afterLabel, int context) {
  if (before == after) return {};
  const std::vector<std::string_view> a = splitLines(before);
  const std::vector<std::string_view> b = splitLines(after);
  const std::vector<Op> script = editScript(a, b);
  const std::size_t keep = static_cast<std::size_t>(std::max(context, 0));

  std::string out = "--- " + std::string(beforeLabel) + "\n+++ " + std::string(afterLabel) + "\n";
  std::size_t i = 0;
  // Line positions in a and b at each point of the script.
  std::vector<std::size_t> atA(script.size() + 1), atB(script.size() + 1);
  for (std::size_t s = 0; s < script.size(); ++s) {
    atA[s + 1] = atA[s] + (script[s] != Op::kAdd);
    atB[s + 1] = atB[s] + (script[s] != Op::kRemove);
  }
  while (i < script.size()) {
    if (script[i] == Op::kKeep) {
      ++i;
      continue;
    }
    // A hunk: from `keep` lines before this change to `keep` lines after the last change
    // that lies closer than 2 * keep unchanged lines to the one before it.
    const std::size_t start = i >= keep ? i - keep : 0;
    std::size_t end = i;
    std::size_t unchanged = 0;
    for (std::size_t s = i; s < script.size(); ++s) {
      if (script[s] != Op::kKeep) {
        end = s + 1;
        unchanged = 0;
      } else if (++unchanged > 2 * keep) {
        break;
      }
    }
    const std::size_t stop = std::min(script.size(), end + keep);
    out += "@@ -" + rangeText(atA[start], atA[stop] - atA[start]) + " +" + rangeText(atB[start], atB[stop] - atB[start]) +
           " @@\n";
    for (std::size_t s = start; s < stop; ++s) {
      if (script[s] == Op::kAdd) appendLine(out, '+', b[atB[s]]);
      else appendLine(out, script[s] == Op::kKeep ? ' ' : '-', a[atA[s]]);
    }
    i = stop;
  }
  return out;
}

}  // namespace qel
