#include "qel/compilers/project_sources.h"

#include <algorithm>
#include <vector>

#include "qel/core/format.h"
#include "qel/core/paths.h"
#include "qel/core/text.h"
#include "qel/resources/compilers.h"

namespace qel {

namespace {

constexpr std::size_t npos = std::string::npos;

// The quoted directives' values start at their opening quote, the last character of the prefix.
constexpr std::string_view kDescriptionDirective = "{$DESCRIPTION '";
constexpr std::string_view kLibSuffixDirective = "{$LIBSUFFIX '";
constexpr std::string_view kRunOnlyDirective = "{$RUNONLY}";
constexpr std::string_view kExtensionDirective = "{$E ";

bool hasExtension(std::string_view fileName, std::string_view extension) {
  return SameText(ExtractFileExt(fileName), extension);
}

std::vector<std::string> sourceLines(const std::string& fileName, Platform& platform) {
  return platform.GetFileSystem().LoadTextFile(fileName).lines;
}

// A directive line from `from` up to, not including, its last character (the closing
// brace); empty when the line ends before that, as a line that is only the directive's
// opening does.
std::string directiveArgument(std::string_view line, std::size_t from) {
  if (line.size() <= from + 1) return {};
  return std::string(line.substr(from, line.size() - 1 - from));
}

std::string quotedDirectiveValue(std::string_view line, std::string_view prefix) {
  return directiveArgument(line, prefix.size() - 1);
}

// Whether the line begins with the keyword (letter case ignored) as a word of its own: the
// end of the line, a blank or a comment follows it, so that a comment line such as
// "Programmer: ..." or a name such as "Libraryfile" decides nothing.
bool startsWithKeyword(std::string_view line, std::string_view keyword) {
  if (!StrIHasPrefix(line, keyword)) return false;
  const std::string_view rest = line.substr(keyword.size());
  return rest.empty() || rest[0] == ' ' || rest[0] == '\t' || rest[0] == '{' || StrHasPrefix(rest, "(*") ||
         StrHasPrefix(rest, "//");
}

// ---- the C++Builder files ----

// An entry of a C++Builder file gathered across lines: from its tag through the end of the
// first line (from the tag on) that holds a ">", or to the end of the file; as positions in
// the file's lines joined without separators, which is how an entry's lines are put together.
struct Span {
  std::size_t begin, end;
};

// Searches one text for a fixed string from positions that do not go back: a search from
// between the last start and the last hit finds that hit again without scanning, so all the
// searches over a file together scan it about once, however many entries there are.
class ForwardSearch {
 public:
  ForwardSearch(std::string_view text, std::string_view needle) : text_(text), needle_(needle) {}

  // The first hit at or after `from` that lies wholly before `end`, else npos.
  std::size_t FindIn(std::size_t from, std::size_t end) {
    if (!searched_ || from < lastFrom_ || from > lastHit_) {
      searched_ = true;
      lastFrom_ = from;
      lastHit_ = text_.find(needle_, from);
    }
    return lastHit_ != npos && lastHit_ + needle_.size() <= end ? lastHit_ : npos;
  }

 private:
  std::string_view text_, needle_;
  bool searched_ = false;
  std::size_t lastFrom_ = 0, lastHit_ = npos;
};

class JoinedLines {
 public:
  explicit JoinedLines(const std::vector<std::string>& lines) {
    lineStarts_.reserve(lines.size());
    for (const std::string& line : lines) {
      lineStarts_.push_back(text_.size());
      text_ += line;
    }
  }

  const std::string& Text() const { return text_; }

  // Every entry that `tag` opens, top to bottom.
  std::vector<Span> Entries(std::string_view tag) const {
    std::vector<Span> entries;
    ForwardSearch closer(text_, ">");
    for (std::size_t line = 0; line < lineStarts_.size(); ++line) {
      const std::size_t found = lineText(line).find(tag);
      if (found == npos) continue;
      const std::size_t begin = lineStarts_[line] + found;
      const std::size_t close = closer.FindIn(begin, text_.size());
      entries.push_back({begin, close == npos ? text_.size() : lineEnd(close)});
    }
    return entries;
  }

 private:
  std::string_view lineText(std::size_t line) const {
    const std::size_t end = line + 1 < lineStarts_.size() ? lineStarts_[line + 1] : text_.size();
    return std::string_view(text_).substr(lineStarts_[line], end - lineStarts_[line]);
  }
  // The end of the line that holds the position.
  std::size_t lineEnd(std::size_t pos) const {
    const auto next = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), pos);
    return next == lineStarts_.end() ? text_.size() : *next;
  }

  std::string text_;
  std::vector<std::size_t> lineStarts_;
};

// <PROJECT value="NAME" ...>: the text between the entry's first two double quotes.
void readProjectEntries(const JoinedLines& joined, std::string& binaryFileName) {
  const std::string& text = joined.Text();
  ForwardSearch openingQuote(text, "\""), closingQuote(text, "\"");
  for (const Span& entry : joined.Entries("<PROJECT ")) {
    const std::size_t open = openingQuote.FindIn(entry.begin, entry.end);
    if (open == npos) continue;
    const std::size_t close = closingQuote.FindIn(open + 1, entry.end);
    if (close != npos) binaryFileName = text.substr(open + 1, close - open - 1);
  }
}

// <LFLAGS value="-D&quot;TEXT&quot; ... -Gpr ...">: the description is what follows the first
// ";" after "-D" (the end of the escaped quote) up to the next "&"; -Gpr makes a run-only package.
void readLinkerEntries(const JoinedLines& joined, bool* runOnly, std::string* description) {
  const std::string& text = joined.Text();
  ForwardSearch runOnlyOption(text, "-Gpr"), descriptionOption(text, "-D"), semicolon(text, ";"), ampersand(text, "&");
  for (const Span& entry : joined.Entries("<LFLAGS ")) {
    if (runOnly && runOnlyOption.FindIn(entry.begin, entry.end) != npos) *runOnly = true;
    if (!description) continue;
    const std::size_t option = descriptionOption.FindIn(entry.begin, entry.end);
    if (option == npos) continue;
    const std::size_t open = semicolon.FindIn(option, entry.end);
    if (open == npos) continue;
    const std::size_t close = ampersand.FindIn(open + 1, entry.end);
    if (close != npos) *description = text.substr(open + 1, close - open - 1);
  }
}

void readBcbFile(const std::string& fileName, bool* runOnly, std::string* binaryFileName, std::string* description,
                 Platform& platform) {
  const JoinedLines joined(sourceLines(fileName, platform));
  if (binaryFileName) readProjectEntries(joined, *binaryFileName);
  if (runOnly || description) readLinkerEntries(joined, runOnly, description);
}

void clear(std::string* value) {
  if (value) value->clear();
}

// A ".dpr"'s {$E cpl} names the extension without its dot, as the compiler takes it; the
// name joins it with a dot, as the compiler writes the file.
std::string withLeadingDot(const std::string& extension) {
  return extension.empty() || extension.front() == '.' ? extension : "." + extension;
}

// The binary's name, without folder, by the kind of project.
std::string binaryName(const std::string& projectFileName, Platform& platform) {
  const std::string baseName = PathExtractFileNameNoExt(projectFileName);
  std::string libSuffix, binary;
  bool runOnly = false;
  if (IsDelphiPackage(projectFileName)) {
    GetDPKFileInfo(projectFileName, runOnly, &libSuffix, nullptr, platform);
    return baseName + libSuffix + ".bpl";
  }
  if (IsDelphiProject(projectFileName)) {
    std::string extension;
    GetDPRFileInfo(projectFileName, extension, &libSuffix, platform);
    return baseName + libSuffix + withLeadingDot(extension);
  }
  if (IsBCBPackage(projectFileName) || IsBCBProject(projectFileName)) {
    if (IsBCBPackage(projectFileName)) GetBPKFileInfo(projectFileName, runOnly, &binary, nullptr, platform);
    else GetBPRFileInfo(projectFileName, binary, nullptr, platform);
    // Without a project entry the build names no binary; the output folder is none.
    if (binary.empty()) throw EQelCompilerUtilsException(Format(RsENoBinaryFileName, {projectFileName}));
    return binary;
  }
  throw EQelCompilerUtilsException(Format(RsEUnknownProjectExtension, {ExtractFileExt(projectFileName)}));
}

}  // namespace

bool IsDelphiPackage(std::string_view fileName) { return hasExtension(fileName, ".dpk"); }
bool IsDelphiProject(std::string_view fileName) { return hasExtension(fileName, ".dpr"); }
bool IsBCBPackage(std::string_view fileName) { return hasExtension(fileName, ".bpk"); }
bool IsBCBProject(std::string_view fileName) { return hasExtension(fileName, ".bpr"); }

void GetDPKFileInfo(const std::string& dpkFileName, bool& runOnly, std::string* libSuffix, std::string* description,
                    Platform& platform) {
  runOnly = false;
  clear(libSuffix);
  clear(description);
  for (const std::string& sourceLine : sourceLines(dpkFileName, platform)) {
    const std::string line = TrimRight(sourceLine);
    if (description && StrHasPrefix(line, kDescriptionDirective))
      *description = quotedDirectiveValue(line, kDescriptionDirective);
    else if (libSuffix && StrHasPrefix(line, kLibSuffixDirective))
      *libSuffix = StrTrimQuotes(quotedDirectiveValue(line, kLibSuffixDirective));
    else if (StrHasPrefix(line, kRunOnlyDirective))
      runOnly = true;
  }
}

void GetDPRFileInfo(const std::string& dprFileName, std::string& binaryExtension, std::string* libSuffix,
                    Platform& platform) {
  binaryExtension.clear();
  clear(libSuffix);
  for (const std::string& sourceLine : sourceLines(dprFileName, platform)) {
    const std::string line = TrimRight(sourceLine);
    if (startsWithKeyword(line, "program") && binaryExtension.empty()) binaryExtension = ".exe";
    if (startsWithKeyword(line, "library") && binaryExtension.empty()) binaryExtension = ".dll";
    if (StrIHasPrefix(line, kExtensionDirective))
      binaryExtension = StrTrimQuotes(directiveArgument(line, kExtensionDirective.size()));
    if (libSuffix && StrIHasPrefix(line, kLibSuffixDirective))
      *libSuffix = StrTrimQuotes(quotedDirectiveValue(line, kLibSuffixDirective));
  }
}

void GetBPKFileInfo(const std::string& bpkFileName, bool& runOnly, std::string* binaryFileName, std::string* description,
                    Platform& platform) {
  runOnly = false;
  clear(binaryFileName);
  clear(description);
  readBcbFile(bpkFileName, &runOnly, binaryFileName, description, platform);
}

void GetBPRFileInfo(const std::string& bprFileName, std::string& binaryFileName, std::string* description,
                    Platform& platform) {
  binaryFileName.clear();
  clear(description);
  readBcbFile(bprFileName, nullptr, &binaryFileName, description, platform);
}

std::string BinaryFileName(const std::string& outputPath, const std::string& projectFileName, Platform& platform) {
  return PathAddSeparator(outputPath) + binaryName(projectFileName, platform);
}

std::string pascalStringValue(std::string_view literal) {
  if (literal.size() < 2 || literal.front() != '\'' || literal.back() != '\'') return std::string(literal);
  return StringReplace(StrTrimQuotes(literal), "''", "'", {TReplaceFlag::rfReplaceAll});
}

}  // namespace qel
