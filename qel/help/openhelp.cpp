#include "qel/help/openhelp.h"

#include "qel/core/format.h"
#include "qel/resources/help.h"

namespace qel {

std::string TQelBorlandOpenHelp::readFileName(const char* format) const {
  if (FHelpPrefix.empty()) throw EQelHelpUtilsException(RsENoOpenHelp);
  return Format(format, {FRootDirectory, FHelpPrefix});
}

}  // namespace qel
