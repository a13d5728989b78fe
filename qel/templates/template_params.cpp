/*
 * Runs a template through the preprocessor and fills the name placeholders of generated form,
 * header and source text. Both constructors switch on the same processing options, and
 * ApplyTemplate parses with that object inside a pushed state. The source function calls the
 * header one, which calls the form one, so all three share one replacement order.
 */
#include "qel/templates/template_params.h"

#include "qel/core/scope_exit.h"
#include "qel/core/text.h"
#include "qel/preprocessor/parser.h"

namespace qel {

namespace {

void addTemplateOptions(TPppState& state) {
  TPppOptions options = state.GetOptions();
  options.Include(TPppOption::poProcessDefines).Include(TPppOption::poProcessMacros).Include(TPppOption::poProcessValues);
  state.SetOptions(options);
}

const TReplaceFlags kEveryPlaceholder{TReplaceFlag::rfReplaceAll, TReplaceFlag::rfIgnoreCase};

}  // namespace

TQelTemplateParams::TQelTemplateParams() { addTemplateOptions(*this); }
TQelTemplateParams::TQelTemplateParams(FileSystem& fileSystem) : TPppState(fileSystem) { addTemplateOptions(*this); }

std::string ApplyTemplate(const std::string& Template, TQelTemplateParams& Params) {
  Params.PushState();
  // Pops on a parser exception too; the parser, declared later, is destroyed before the pop.
  ScopeExit pop([&] { Params.PopState(); });
  TNoxParser parser(Template, Params);
  return parser.Parse();
}

std::string GetFinalFormContent(const std::string& Content, const std::string& FormName, const std::string& AncestorName) {
  std::string result = StringReplace(Content, "%FORMNAME%", FormName, kEveryPlaceholder);
  return StringReplace(result, "%ANCESTORNAME%", AncestorName, kEveryPlaceholder);
}

std::string GetFinalHeaderContent(const std::string& Content, const std::string& ModuleName, const std::string& FormName,
                                  const std::string& AncestorName) {
  // The module name goes last, so a %MODULENAME% inside the form or ancestor name is filled as
  // well.
  return StringReplace(GetFinalFormContent(Content, FormName, AncestorName), "%MODULENAME%", ModuleName, kEveryPlaceholder);
}

std::string GetFinalSourceContent(const std::string& Content, const std::string& ModuleName, const std::string& FormName,
                                  const std::string& AncestorName) {
  return GetFinalHeaderContent(Content, ModuleName, FormName, AncestorName);
}

}  // namespace qel
