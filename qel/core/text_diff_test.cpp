#include "qel/core/text_diff.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <vector>

namespace qel {
namespace {

struct DiffCase {
  const char* before;
  const char* after;
  const char* diff;
};

// The outputs are those of GNU diff -u for the same texts.
const DiffCase kCases[] = {
    {"a\nb\n", "a\nb\n", ""},
    {"", "x\ny\n", "--- a\n+++ b\n@@ -0,0 +1,2 @@\n+x\n+y\n"},
    {"x\ny\n", "", "--- a\n+++ b\n@@ -1,2 +0,0 @@\n-x\n-y\n"},
    {"a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl\n", "a\nB\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl\nm",
     "--- a\n+++ b\n@@ -1,5 +1,5 @@\n a\n-b\n+B\n c\n d\n e\n@@ -10,3 +10,4 @@\n j\n k\n l\n+m\n"
     "\\ No newline at end of file\n"},
    // Two changes six unchanged lines apart share one hunk.
    {"1\n2\n3\n4\n5\n6\n7\n8\n", "0\n2\n3\n4\n5\n6\n7\n9\n",
     "--- a\n+++ b\n@@ -1,8 +1,8 @@\n-1\n+0\n 2\n 3\n 4\n 5\n 6\n 7\n-8\n+9\n"},
    {"one", "two", "--- a\n+++ b\n@@ -1 +1 @@\n-one\n\\ No newline at end of file\n+two\n\\ No newline at end of file\n"},
};

TEST(UnifiedDiff, WritesWhatDiffWrites) {
  for (const DiffCase& c : kCases) EXPECT_EQ(UnifiedDiff(c.before, c.after, "a", "b"), c.diff) << c.before << "|" << c.after;
}

// Applies a unified diff as patch does, trusting its line numbers.
std::string applyDiff(const std::string& before, const std::string& diff) {
  std::vector<std::string> lines;
  std::istringstream in(before);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::vector<std::string> out;
  std::size_t next = 0;  // the next line of `before` not yet copied
  std::istringstream patch(diff);
  std::string line;
  // Skips the two label lines. For an empty diff both reads fail, no hunk is read and the whole
  // text is copied at the end.
  std::getline(patch, line);
  std::getline(patch, line);
  while (std::getline(patch, line)) {
    if (line.rfind("@@ -", 0) == 0) {
      // std::stoul stops at the first character that is no digit, so "10,3 +10,4 @@" gives 10.
      const std::size_t first = std::stoul(line.substr(4));
      const std::size_t comma = line.find(',');
      // The comma must come before the blank that ends the first range: in "@@ -1 +1,2 @@" it
      // belongs to the second one. An empty range names the line before it, so "-0,0" starts at
      // index 0, while "-10,3" starts at index 9.
      const bool empty = comma != std::string::npos && comma < line.find(' ', 4) && line.substr(comma, 3) == ",0 ";
      const std::size_t start = empty ? first : first - 1;
      while (next < start) out.push_back(lines[next++]);
    } else if (line[0] == ' ') {
      // A wrong line number shows up here as a mismatch, or as an exception from at() when the
      // hunk runs past the text.
      EXPECT_EQ(lines.at(next), line.substr(1));
      out.push_back(lines[next++]);
    } else if (line[0] == '-') {
      EXPECT_EQ(lines.at(next), line.substr(1));
      ++next;
    } else if (line[0] == '+') {
      out.push_back(line.substr(1));
    }
  }
  while (next < lines.size()) out.push_back(lines[next++]);
  std::string text;
  for (const std::string& l : out) text += l + "\n";
  return text;
}

TEST(UnifiedDiff, PatchingTheBeforeTextGivesTheAfterText) {
  // The fixed seed gives the same texts in each run, so a failure can be repeated.
  std::mt19937 random(7);
  for (int round = 0; round < 200; ++round) {
    std::string before, after;
    const int count = static_cast<int>(random() % 40);
    for (int i = 0; i < count; ++i) {
      // With only four different lines many are equal, which gives the search many competing
      // matches.
      const std::string line = std::string(1, static_cast<char>('a' + random() % 4)) + "\n";
      before += line;
      switch (random() % 4) {
        case 0: break;  // removed
        case 1: after += line + "new\n"; break;
        default: after += line;
      }
    }
    EXPECT_EQ(applyDiff(before, UnifiedDiff(before, after, "a", "b")), after) << before << "|" << after;
  }
}

TEST(UnifiedDiff, TextsDifferentEverywhereStillGetACorrectDiff) {
  std::string before, after;
  // No line is common to both texts, so a script needs 6000 edits. That is beyond kMaxEdits, and
  // the diff comes from the branch that removes and adds the middle whole.
  for (int i = 0; i < 3000; ++i) before += "a" + std::to_string(i) + "\n", after += "b" + std::to_string(i) + "\n";
  EXPECT_EQ(applyDiff(before, UnifiedDiff(before, after, "a", "b")), after);
}

}  // namespace
}  // namespace qel
