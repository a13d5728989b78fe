// Template code generation: a template is Pascal (or C++ header) prototype text with
// preprocessor directives, and a parameter object is the preprocessor state whose published
// properties are the values and symbols the template reads. ApplyTemplate runs the
// preprocessor over a template; the GetFinal operations fill the placeholders of a
// generated form, header or source.
#pragma once

#include <string>

#include "qel/preprocessor/state.h"

namespace qel {

// A preprocessor state that processes defines, macros and values (not includes), and keeps
// comments.
class TQelTemplateParams : public TPppState {
 public:
  TQelTemplateParams();
  explicit TQelTemplateParams(FileSystem& fileSystem);
};

// The template processed with the parameters. What the template defines (symbols, macros)
// is gone afterwards; the published properties its value directives wrote keep their values.
std::string ApplyTemplate(const std::string& Template, TQelTemplateParams& Params);

// %FORMNAME% and then %ANCESTORNAME% replaced, in any letter case.
std::string GetFinalFormContent(const std::string& Content, const std::string& FormName, const std::string& AncestorName);
// %FORMNAME%, %ANCESTORNAME% and then %MODULENAME% replaced, in any letter case.
std::string GetFinalHeaderContent(const std::string& Content, const std::string& ModuleName, const std::string& FormName,
                                  const std::string& AncestorName);
std::string GetFinalSourceContent(const std::string& Content, const std::string& ModuleName, const std::string& FormName,
                                  const std::string& AncestorName);

}  // namespace qel
