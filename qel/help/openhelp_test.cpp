#include "qel/help/openhelp.h"

#include <gtest/gtest.h>

namespace qel {
namespace {

TEST(OpenHelp, FileNamesFromRootAndPrefix) {
  TQelBorlandOpenHelp help("C:\\Delphi7", "d7");
  EXPECT_EQ(help.GetContentFileName(), "C:\\Delphi7\\Help\\d7.ohc");
  EXPECT_EQ(help.GetGidFileName(), "C:\\Delphi7\\Help\\d7.gid");
  EXPECT_EQ(help.GetIndexFileName(), "C:\\Delphi7\\Help\\d7.ohi");
  EXPECT_EQ(help.GetLinkFileName(), "C:\\Delphi7\\Help\\d7.ohl");
  EXPECT_EQ(help.GetProjectFileName(), "C:\\Delphi7\\Help\\d7.ohp");
  // An IDE without OpenHelp (BDS) has an empty prefix: every file name is an error.
  TQelBorlandOpenHelp none("C:\\BDS", "");
  try {
    none.GetProjectFileName();
    FAIL();
  } catch (const EQelHelpUtilsException& e) {
    EXPECT_STREQ(e.what(), "open help not present in Borland Developer Studio");
  }
}

}  // namespace
}  // namespace qel
