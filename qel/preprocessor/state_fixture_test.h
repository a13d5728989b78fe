// What the preprocessor tests share: a state with published properties, as the template
// parameter classes have (a Boolean that is also a symbol, the loop variable and count, and
// a string), and the output a run without options gives for a text.
#pragma once

#include <cstdint>
#include <string>

#include "qel/platform/native.h"
#include "qel/platform/file_system.h"
#include "qel/preprocessor/state.h"

namespace qel::testing {

class TTestPppState : public TPppState {
 public:
  TTestPppState() : TPppState(*files_) {}
  TTestPppState(const TTestPppState&) = delete;
  TTestPppState& operator=(const TTestPppState&) = delete;

  const TPropertyTable& GetPropertyTable() const override {
    using S = TTestPppState;
    static const TPropertyTable table(
        "TTestPppState", &this->TPppState::GetPropertyTable(),
        {BooleanProperty<S>("ModalDialog", &S::GetModalDialog, &S::SetModalDialog),
         IntegerProperty<S>("I", &S::GetI, &S::SetI), IntegerProperty<S>("Count", &S::GetCount, &S::SetCount),
         StringProperty<S>("Name", &S::GetName, &S::SetName)});
    return table;
  }

  bool GetModalDialog() const { return modalDialog; }
  void SetModalDialog(bool value) { modalDialog = value; }
  std::int32_t GetI() const { return i; }
  void SetI(std::int32_t value) { i = value; }
  std::int32_t GetCount() const { return count; }
  void SetCount(std::int32_t value) { count = value; }
  std::string GetName() const { return name; }
  void SetName(std::string value) { name = std::move(value); }

  bool modalDialog = true;
  std::int32_t i = 0, count = 0;
  std::string name;

 private:
  // Made before the base class uses it.
  static inline std::unique_ptr<FileSystem> files_ = CreateNativeFileSystem();
};

// A text as a run without options gives it back: a first line of blanks goes, with its
// line break.
inline std::string WithoutBlankFirstLine(const std::string& text) {
  const std::size_t end = text.find_first_of("\r\n");
  if (text.substr(0, end).find_first_not_of(" \t") != std::string::npos) return text;
  if (end == std::string::npos) return "";
  return text.substr(end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1));
}

}  // namespace qel::testing
