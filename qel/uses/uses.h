// Uses clauses of Pascal sources: reading a clause, and editing it in place so that
// every character outside the edited entries stays as it was. A small scanner knows just
// enough of the language (blanks, three comment forms, dotted unit names, the "in 'file'"
// suffix, commas and the semicolon); goals split a program, library or unit into the text
// around its clauses, and joining the pieces in order gives the source back.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "qel/core/errors.h"

namespace qel {

QEL_DECLARE_ERROR(EUsesListError, EQelError);

class TUsesList {
 public:
  // Reads the clause that begins exactly at the start of `text` (through its ";", or to
  // the end of the text); a text that does not begin with "uses" is an empty list. A NUL
  // is a character like any other, as it is to the goals: nothing is cut there.
  explicit TUsesList(std::string_view text = {});

  const std::string& GetText() const { return FText; }
  int GetCount() const;
  std::string GetItems(int index) const;  // the unit name as written, without a file suffix
  // Every unit name as GetItems gives it, in one walk of the clause.
  std::vector<std::string> unitNames() const;
  int IndexOf(std::string_view unitName) const;  // without regard to case; -1 when absent
  // Appends the unit before the closing ";" (an empty list gets a new clause); the position
  // of the new entry, or -1 when the clause has no ";" to add before.
  int Add(std::string_view unitName);
  // Inserts the unit before the entry at `index` (0 <= index < Count).
  void Insert(int index, std::string_view unitName);
  void Remove(int index);

  // The line break of a new clause ("\r\n" unless the source uses another).
  void SetLineBreak(std::string lineBreak) { FLineBreak = std::move(lineBreak); }

 private:
  bool isEmpty() const;
  std::size_t firstEntry() const;  // after the keyword, which must open the text

  std::string FText;
  std::string FLineBreak = "\r\n";
};

class TCustomGoal {
 public:
  virtual ~TCustomGoal() = default;
  // The source again, from its pieces.
  virtual std::string GetText() const = 0;
};

class TProgramGoal : public TCustomGoal {
 public:
  explicit TProgramGoal(std::string_view text);
  const std::string& GetTextBeforeUses() const { return FTextBeforeUses; }
  TUsesList& GetUsesList() { return *FUsesList; }
  const std::string& GetTextAfterUses() const { return FTextAfterUses; }
  std::string GetText() const override { return FTextBeforeUses + FUsesList->GetText() + FTextAfterUses; }

 protected:
  TProgramGoal(std::string_view text, std::string_view keyword, const char* error);

 private:
  std::string FTextAfterUses;
  std::string FTextBeforeUses;
  std::unique_ptr<TUsesList> FUsesList;
};

class TLibraryGoal : public TProgramGoal {
 public:
  explicit TLibraryGoal(std::string_view text);
};

class TUnitGoal : public TCustomGoal {
 public:
  explicit TUnitGoal(std::string_view text);
  const std::string& GetTextBeforeIntf() const { return FTextBeforeIntf; }
  TUsesList& GetUsesIntf() { return *FUsesIntf; }
  const std::string& GetTextAfterIntf() const { return FTextAfterIntf; }
  TUsesList& GetUsesImpl() { return *FUsesImpl; }
  const std::string& GetTextAfterImpl() const { return FTextAfterImpl; }
  std::string GetText() const override {
    return FTextBeforeIntf + FUsesIntf->GetText() + FTextAfterIntf + FUsesImpl->GetText() + FTextAfterImpl;
  }

 private:
  std::string FTextAfterImpl;
  std::string FTextAfterIntf;
  std::string FTextBeforeIntf;
  std::unique_ptr<TUsesList> FUsesImpl;
  std::unique_ptr<TUsesList> FUsesIntf;
};

// A unit of a package's contains clause, with the file its "in 'file'" names (empty when
// it names none).
struct ContainedUnit {
  std::string name;
  std::string fileName;
};

// What a Delphi package source ("package NAME; requires ...; contains ...; end.") lists.
struct PackageClauses {
  std::string packageName;
  std::vector<std::string> requiredPackages;
  std::vector<ContainedUnit> containedUnits;
};

// Reads the header and the clauses of a package source, each clause optional, with
// comments and compiler directives between and inside them skipped. A text that is no
// package, or a clause that is malformed, raises EUsesListError naming the line.
PackageClauses readPackageClauses(std::string_view text);

// The goal for the first keyword of the text (program, library or unit); nullptr for any
// other text.
std::unique_ptr<TCustomGoal> CreateGoal(std::string_view text);

}  // namespace qel
