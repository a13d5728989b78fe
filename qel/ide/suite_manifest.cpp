// Reading suite manifests. nlohmann-json parses the text through its SAX interface into a
// small tree that keeps the line of every key and value (its own values keep none), so that
// each error can name the line as well as the key.
#include "qel/ide/suite_manifest.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <iterator>
#include <unordered_set>

#include "qel/core/format.h"
#include "qel/core/text.h"
#include "qel/resources/ide.h"

namespace qel {

namespace {

// One JSON value. For an object, keys[i] names items[i], so the two lists must grow together. A
// number keeps its kind but not its value, because no manifest key takes a number; the kind is
// enough to report a wrong type.
struct JsonNode {
  enum class Kind { Null, Boolean, Number, String, Array, Object };
  Kind kind = Kind::Null;
  int line = 1;
  bool boolean = false;
  std::string text;
  std::vector<JsonNode> items;    // array items, or the values of an object's members
  std::vector<std::string> keys;  // an object's member names, beside their values
};

// Reads the text for the parser and counts the line breaks it has read, so that the line
// of a key or value is known when the parser reports it.
class LineCountingIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  // Copies share the counter behind the pointer, so the text must be walked once only; advancing
  // two copies over the same break would count it twice.
  LineCountingIterator(const char* at, int* line) : FAt(at), FLine(line) {}
  reference operator*() const { return *FAt; }
  LineCountingIterator& operator++() {
    // A break is counted when the iterator moves past it, so the character itself still belongs to
    // the line it ends.
    if (*FAt == '\n') ++*FLine;
    ++FAt;
    return *this;
  }
  LineCountingIterator operator++(int) {
    LineCountingIterator before = *this;
    ++*this;
    return before;
  }
  bool operator==(const LineCountingIterator& other) const { return FAt == other.FAt; }

 private:
  const char* FAt;
  int* FLine;
};

class ManifestError {
 public:
  explicit ManifestError(const std::string& fileName) : FFileName(fileName) {}
  // Because this does not return, callers can go on after a failed check as if it had passed, for
  // example by dereferencing a pointer they have just tested.
  [[noreturn]] void raise(int line, const std::string& text) const {
    throw EQelSuiteManifestError(Format(RsESuiteManifestAt, {FFileName, line, text}));
  }

 private:
  // Held by reference, so the name must outlive this object. ParseSuiteManifest ensures that by
  // keeping both within one call.
  const std::string& FFileName;
};

// The SAX handler that builds the tree; a syntax error is kept with its line.
class TreeBuilder {
 public:
  explicit TreeBuilder(const int& line) : FLine(line) {}

  // The pointer returned by add is not null, so it converts to true, which tells the parser to go
  // on.
  bool null() { return add(JsonNode::Kind::Null); }
  bool boolean(bool value) {
    add(JsonNode::Kind::Boolean)->boolean = value;
    return true;
  }
  bool number_integer(std::int64_t) { return add(JsonNode::Kind::Number); }
  bool number_unsigned(std::uint64_t) { return add(JsonNode::Kind::Number); }
  bool number_float(double, const std::string&) { return add(JsonNode::Kind::Number); }
  bool string(std::string& value) {
    add(JsonNode::Kind::String)->text = std::move(value);
    return true;
  }
  // JSON text has no binary values; the SAX interface requires the handler all the same.
  bool binary(nlohmann::json::binary_t&) { return add(JsonNode::Kind::Null); }
  bool start_object(std::size_t) { return open(JsonNode::Kind::Object); }
  bool key(std::string& name) {
    // The name waits here until the value's own event arrives and add stores the two together.
    FKey = std::move(name);
    FKeyLine = FLine;
    return true;
  }
  bool end_object() { return close(); }
  bool start_array(std::size_t) { return open(JsonNode::Kind::Array); }
  bool end_array() { return close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
    FErrorLine = FLine;
    FError = error.what();
    // The parser's text starts with its own position, in bytes; the line is ours.
    if (const std::size_t colon = FError.find(": "); FError.find("column") != std::string::npos && colon != std::string::npos)
      FError.erase(0, colon + 2);
    // False stops the parser and becomes the result of sax_parse, after which parseTree raises the
    // text and line kept here.
    return false;
  }

  JsonNode& root() { return FRoot; }
  const std::string& error() const { return FError; }
  int errorLine() const { return FErrorLine; }

 private:
  // The new node goes into the innermost open array or object (under the last key), or is
  // the root. Pointers to open nodes stay valid: only the innermost one grows.
  JsonNode* add(JsonNode::Kind kind) {
    JsonNode node;
    node.kind = kind;
    node.line = FLine;
    // With no container open, the value is the root of the document.
    if (FOpen.empty()) {
      FRoot = std::move(node);
      return &FRoot;
    }
    JsonNode& parent = *FOpen.back();
    if (parent.kind == JsonNode::Kind::Object) {
      // A member's value takes the line of its key, so an object whose brace stands on the next
      // line is still reported where its key is.
      node.line = FKeyLine;
      parent.keys.push_back(FKey);
    }
    // Growing this list may move the closed siblings in it, but no entry of FOpen points at those.
    // The pointer returned below holds only until the parent gets its next item.
    parent.items.push_back(std::move(node));
    return &parent.items.back();
  }
  // A manifest nests a few levels; a deep text is refused before the tree grows deep.
  bool open(JsonNode::Kind kind) {
    // Sixteen containers may be open at once; the seventeenth is refused. The parser does not call
    // parse_error when a handler returns false, so the line and text have to be set here.
    if (FOpen.size() == kMaxDepth) {
      FErrorLine = FLine;
      FError = Format(RsESuiteTooDeep, {static_cast<int>(kMaxDepth)});
      return false;
    }
    // The node is added before it counts as open, so it lands in its parent and not in itself.
    FOpen.push_back(add(kind));
    return true;
  }
  bool close() {
    FOpen.pop_back();
    return true;
  }

  static constexpr std::size_t kMaxDepth = 16;

  // A reference to the counter that the iterators advance, so each event reads the line reached at
  // that moment.
  const int& FLine;
  JsonNode FRoot;
  std::vector<JsonNode*> FOpen;
  // One pending key is enough despite nesting: the outer key is used up when its object is opened,
  // before an inner key overwrites it.
  std::string FKey;
  int FKeyLine = 1;
  std::string FError;
  int FErrorLine = 0;
};

JsonNode parseTree(std::string_view text, const ManifestError& errors) {
  // The iterators and the builder share this variable: the parser's reading raises it, and the
  // builder copies it into the nodes.
  int line = 1;
  TreeBuilder builder(line);
  const LineCountingIterator first(text.data(), &line);
  const LineCountingIterator last(text.data() + text.size(), &line);
  // A syntax error and a text nested too deep both end here, each with its line and message
  // already in the builder.
  if (!nlohmann::json::sax_parse(first, last, &builder))
    errors.raise(builder.errorLine(), Format(RsESuiteJson, {builder.error()}));
  // root() returns a reference, so without the move the whole tree would be copied.
  return std::move(builder.root());
}

// The members of one object, taken by name; what is left untaken is an unknown key.
class ObjectReader {
 public:
  ObjectReader(const JsonNode& node, std::string path, const ManifestError& errors)
      : FNode(node), FPath(std::move(path)), FErrors(errors), FTaken(node.keys.size(), false) {
    // displayPath reads FPath, because the parameter has already been moved from.
    if (node.kind != JsonNode::Kind::Object) errors.raise(node.line, Format(RsESuiteWrongType, {displayPath(), "an object"}));
    // Repeated keys are refused up front, because take would find the first one and finish would
    // then call the second one unknown.
    std::unordered_set<std::string_view> seen;
    for (std::size_t i = 0; i < node.keys.size(); ++i)
      if (!seen.insert(node.keys[i]).second)
        errors.raise(node.items[i].line, Format(RsESuiteDuplicateKey, {memberPath(node.keys[i])}));
  }

  // Null means that the key is absent. A key with the JSON value null is returned as a node of
  // kind Null, which the typed readers refuse as a wrong type.
  const JsonNode* take(std::string_view key) {
    for (std::size_t i = 0; i < FNode.keys.size(); ++i)
      if (FNode.keys[i] == key) {
        FTaken[i] = true;
        return &FNode.items[i];
      }
    return nullptr;
  }
  const JsonNode& require(std::string_view key) {
    const JsonNode* node = take(key);
    // A missing key has no line of its own, so the error names the line of the object that should
    // hold it.
    if (!node) FErrors.raise(FNode.line, Format(RsESuiteMissingKey, {memberPath(key)}));
    return *node;
  }
  // To be called after the last take: a key not asked for by then counts as unknown. An object
  // read without this call would accept misspelled optional keys in silence.
  void finish() const {
    for (std::size_t i = 0; i < FTaken.size(); ++i)
      if (!FTaken[i]) FErrors.raise(FNode.items[i].line, Format(RsESuiteUnknownKey, {memberPath(FNode.keys[i])}));
  }
  std::string memberPath(std::string_view key) const {
    // "folders" and "source" give "folders.source"; at the top level the key stands alone.
    return FPath.empty() ? std::string(key) : FPath + "." + std::string(key);
  }

 private:
  std::string displayPath() const { return FPath.empty() ? std::string("(top level)") : FPath; }

  const JsonNode& FNode;
  std::string FPath;
  const ManifestError& FErrors;
  std::vector<bool> FTaken;
};

// Turns the tree into a manifest. Each reader method takes a node with its path, and returns the
// typed value or raises an error; the path serves the messages alone.
class ManifestReader {
 public:
  explicit ManifestReader(const ManifestError& errors) : FErrors(errors) {}

  TSuiteManifest read(const JsonNode& root, const std::string& fileName) {
    TSuiteManifest manifest;
    manifest.FileName = fileName;
    ObjectReader top(root, "", FErrors);
    manifest.Name = string(top.require("name"), "name");
    manifest.Version = string(top.require("version"), "version");
    manifest.Releases = releases(top.require("releases"), "releases");
    if (const JsonNode* folders = top.take("folders")) readFolders(*folders, manifest);
    const JsonNode& packages = array(top.require("packages"), "packages");
    for (std::size_t i = 0; i < packages.items.size(); ++i)
      manifest.Packages.push_back(package(packages.items[i], "packages[" + std::to_string(i) + "]"));
    // Comes last, so a bad value is reported before an unknown top-level key.
    top.finish();
    return manifest;
  }

 private:
  void readFolders(const JsonNode& node, TSuiteManifest& manifest) {
    ObjectReader folders(node, "folders", FErrors);
    if (const JsonNode* source = folders.take("source")) manifest.SourceFolders = patterns(*source, "folders.source");
    if (const JsonNode* library = folders.take("library")) manifest.LibraryFolders = patterns(*library, "folders.library");
    folders.finish();
  }

  TSuitePackage package(const JsonNode& node, const std::string& path) {
    ObjectReader reader(node, path, FErrors);
    TSuitePackage package;
    package.Line = node.line;
    package.Name = string(reader.require("name"), reader.memberPath("name"));
    if (const JsonNode* designTime = reader.take("designtime"))
      package.DesignTime = boolean(*designTime, reader.memberPath("designtime"));
    // Without this key the set stays empty, which for a package means every release of the suite.
    if (const JsonNode* releasesNode = reader.take("releases")) package.Releases = releases(*releasesNode, reader.memberPath("releases"));
    package.Sources = sources(reader.require("source"), reader.memberPath("source"));
    package.Platforms.Include(TQelBDSPlatform::bpWin32);
    // A list replaces the Win32 default and does not extend it: ["Win64"] leaves Win32 out.
    // DesignTime is known by now whatever the order of keys in the text, since keys are taken by
    // name.
    if (const JsonNode* platformsNode = reader.take("platforms"))
      package.Platforms = platforms(*platformsNode, reader.memberPath("platforms"), package.DesignTime);
    reader.finish();
    return package;
  }

  // A pattern, or a list of {"releases": ..., "file": pattern}.
  std::vector<TSuiteSourceChoice> sources(const JsonNode& node, const std::string& path) {
    // A plain pattern becomes a single choice with an empty release set, so it applies to every
    // release.
    if (node.kind == JsonNode::Kind::String) return {TSuiteSourceChoice{{}, pattern(node, path)}};
    if (node.kind != JsonNode::Kind::Array || node.items.empty())
      FErrors.raise(node.line, Format(RsESuiteWrongType, {path, "a pattern or a non-empty list of {\"releases\", \"file\"}"}));
    std::vector<TSuiteSourceChoice> choices;
    for (std::size_t i = 0; i < node.items.size(); ++i) {
      ObjectReader choice(node.items[i], path + "[" + std::to_string(i) + "]", FErrors);
      TSuiteSourceChoice entry;
      entry.Releases = releases(choice.require("releases"), choice.memberPath("releases"));
      entry.Pattern = pattern(choice.require("file"), choice.memberPath("file"));
      choice.finish();
      choices.push_back(std::move(entry));
    }
    return choices;
  }

  TQelBDSPlatforms platforms(const JsonNode& node, const std::string& path, bool designTime) {
    TQelBDSPlatforms result;
    for (const JsonNode& item : array(node, path).items) {
      TQelBDSPlatform platform;
      if (!FindBDSPlatform(string(item, path), platform)) FErrors.raise(item.line, Format(RsESuitePlatform, {path, item.text}));
      // Design-time packages are loaded by the IDE itself, so other targets are refused here
      // rather than when a plan is made.
      if (designTime && platform != TQelBDSPlatform::bpWin32 && platform != TQelBDSPlatform::bpWin64)
        FErrors.raise(item.line, Format(RsESuiteDesignPlatform, {path}));
      result.Include(platform);
    }
    return result;
  }

  // A code, a range {"from", "to"}, or a list of them.
  TSuiteReleases releases(const JsonNode& node, const std::string& path) {
    TSuiteReleases result;
    if (node.kind != JsonNode::Kind::Array) {
      result.Add(releaseRange(node, path));
      return result;
    }
    // The index goes into the path, so an error in the second item names "releases[1]".
    for (std::size_t i = 0; i < node.items.size(); ++i) result.Add(releaseRange(node.items[i], path + "[" + std::to_string(i) + "]"));
    return result;
  }

  TSuiteReleaseRange releaseRange(const JsonNode& node, const std::string& path) {
    // A single code is a range with equal ends: "d7" gives prefix "d", from 7 to 7.
    if (node.kind == JsonNode::Kind::String) return code(node, path);
    if (node.kind != JsonNode::Kind::Object)
      FErrors.raise(node.line, Format(RsESuiteWrongType, {path, "a version code or {\"from\", \"to\"}"}));
    ObjectReader range(node, path, FErrors);
    const JsonNode* from = range.take("from");
    const JsonNode* to = range.take("to");
    // Done before the test for missing ends, so {"form": "d7"} is reported as an unknown key and
    // not as a missing "from".
    range.finish();
    if (!from && !to) FErrors.raise(node.line, Format(RsESuiteMissingKey, {range.memberPath("from")}));
    // The start values are the open ends: {"from": "d7"} keeps the upper limit and so covers d7
    // and all later "d" codes.
    TSuiteReleaseRange result{"", 0, INT32_MAX};
    if (from) {
      const TSuiteReleaseRange first = code(*from, range.memberPath("from"));
      result.Prefix = first.Prefix;
      result.From = first.From;
    }
    if (to) {
      const TSuiteReleaseRange last = code(*to, range.memberPath("to"));
      // Both ends need the same letters and must not be reversed, so "d7" to "c10" and "d9" to
      // "d7" fail, while "d7" to "d7" passes.
      if (from && (last.Prefix != result.Prefix || last.To < result.From))
        FErrors.raise(to->line, Format(RsESuiteRange, {path, from->text, to->text}));
      result.Prefix = last.Prefix;
      result.To = last.To;
    }
    return result;
  }

  // "d7": letters, then digits.
  TSuiteReleaseRange code(const JsonNode& node, const std::string& path) {
    const std::string text = LowerCase(string(node, path));
    // The position of the first character that is not a letter, which is also the length of the
    // prefix: 1 for "D29" once it is in lower case.
    const std::size_t digits = text.find_first_not_of("abcdefghijklmnopqrstuvwxyz");
    // Position 0 means no letters and npos means no digits. At most four digits are accepted, so
    // the number stays within 9999 and stoi cannot overflow.
    const bool valid = digits > 0 && digits != std::string::npos && text.size() - digits <= 4 &&
                       text.find_first_not_of("0123456789", digits) == std::string::npos;
    if (!valid) FErrors.raise(node.line, Format(RsESuiteCode, {path, node.text}));
    const int number = std::stoi(text.substr(digits));
    return TSuiteReleaseRange{text.substr(0, digits), number, number};
  }

  std::vector<std::string> patterns(const JsonNode& node, const std::string& path) {
    if (node.kind == JsonNode::Kind::String) return {pattern(node, path)};
    std::vector<std::string> result;
    for (const JsonNode& item : array(node, path).items) result.push_back(pattern(item, path));
    return result;
  }

  std::string pattern(const JsonNode& node, const std::string& path) {
    const std::string& text = string(node, path);
    std::string expanded;
    std::string unknown;
    // A trial run with empty values, made to find unknown names and lone braces while the line is
    // still known. The expansion is thrown away and the pattern returned as written, to be
    // expanded later with real values.
    if (!ExpandSuitePattern(text, TSuitePlaceholders{}, expanded, unknown))
      FErrors.raise(node.line, Format(RsESuitePlaceholder, {path, unknown}));
    return text;
  }

  const std::string& string(const JsonNode& node, const std::string& path) {
    if (node.kind != JsonNode::Kind::String) FErrors.raise(node.line, Format(RsESuiteWrongType, {path, "a string"}));
    // A reference into the tree, valid as long as the root is; what the manifest keeps is copied
    // from it.
    return node.text;
  }
  bool boolean(const JsonNode& node, const std::string& path) {
    if (node.kind != JsonNode::Kind::Boolean) FErrors.raise(node.line, Format(RsESuiteWrongType, {path, "true or false"}));
    return node.boolean;
  }
  const JsonNode& array(const JsonNode& node, const std::string& path) {
    if (node.kind != JsonNode::Kind::Array) FErrors.raise(node.line, Format(RsESuiteWrongType, {path, "a list"}));
    return node;
  }

  const ManifestError& FErrors;
};

// Null stands for an unknown name, while a known name with an empty value gives a pointer to an
// empty string. The trial run in pattern depends on that difference. Names must match in letter
// case.
const std::string* placeholderValue(std::string_view name, const TSuitePlaceholders& values) {
  if (name == "code") return &values.Code;
  if (name == "suffix") return &values.Suffix;
  if (name == "platform") return &values.Platform;
  if (name == "config") return &values.Config;
  if (name == "version") return &values.Version;
  return nullptr;
}

}  // namespace

bool TSuiteReleases::Contains(std::string_view versionCode) const {
  const std::string code = LowerCase(versionCode);
  const std::size_t digits = code.find_first_of("0123456789");
  // A code needs both letters and digits, so "29" and "d" match nothing.
  if (digits == 0 || digits == std::string::npos) return false;
  const std::string_view prefix = std::string_view(code).substr(0, digits);
  const int number = std::atoi(code.c_str() + digits);
  // An empty set matches no release here; where emptiness stands for every release, the caller has
  // to ask GetEmpty first.
  for (const TSuiteReleaseRange& range : FRanges)
    if (range.Prefix == prefix && number >= range.From && number <= range.To) return true;
  return false;
}

bool ExpandSuitePattern(std::string_view pattern, const TSuitePlaceholders& values, std::string& result,
                        std::string& unknown) {
  // On failure the result holds the part expanded so far, so it is of use only when the function
  // returns true.
  result.clear();
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    // Pairs are taken from the left: with the code d7, "{{{code}}}" reads as a brace, the
    // placeholder and a brace, and gives "{d7}".
    const bool doubled = i + 1 < pattern.size() && pattern[i + 1] == c;
    switch (c) {
      case '{': {
        if (doubled) {
          result += c;
          ++i;
          break;
        }
        const std::size_t close = pattern.find('}', i);
        // Without a closing brace the name is empty, which no placeholder has, so "{code" fails
        // the same way as "{}" does.
        const std::string_view name = close == std::string_view::npos ? std::string_view() : pattern.substr(i + 1, close - i - 1);
        const std::string* value = placeholderValue(name, values);
        if (!value) {
          // The text reported includes the braces, as in "{foo}", or runs to the end of the
          // pattern when the placeholder is not closed.
          unknown = std::string(pattern.substr(i, close == std::string_view::npos ? std::string_view::npos : close - i + 1));
          return false;
        }
        // The inserted value is not scanned again, so braces in it are kept as they are.
        result += *value;
        // Leaves the index on the closing brace and the loop steps past it, so the case below does
        // not see it as a lone brace.
        i = close;
        break;
      }
      case '}':
        if (!doubled) {
          unknown = "}";
          return false;
        }
        result += c;
        ++i;
        break;
      default: result += c;
    }
  }
  return true;
}

TSuiteManifest ParseSuiteManifest(std::string_view text, const std::string& fileName) {
  const ManifestError errors(fileName);
  // The readers hold references into this tree, so it has to live until read has returned the
  // manifest.
  const JsonNode root = parseTree(text, errors);
  return ManifestReader(errors).read(root, fileName);
}

}  // namespace qel
