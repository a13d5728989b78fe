// Microsoft Help 2, the help system of the BDS / RAD Studio IDEs: help collections are
// registered through the Help 2 registration services and plugged into the IDE's own
// help namespace. The manager obtains the services' objects when an operation first needs
// them and keeps them until it is destroyed; every operation returns false on any failure
// and raises nothing.
#pragma once

#include <memory>
#include <string>

#include "qel/core/set.h"
#include "qel/platform/help2.h"
#include "qel/platform/platform.h"

namespace qel {

enum class TQelHelp2Object { hoRegisterSession, hoRegister, hoPlugin };
using TQelHelp2Objects = Set<TQelHelp2Object>;

class TQelHelp2Manager {
 public:
  explicit TQelHelp2Manager(int ideVersionNumber, Platform& platform);
  // Releases the objects; a transaction left open is not committed.
  ~TQelHelp2Manager();
  TQelHelp2Manager(const TQelHelp2Manager&) = delete;
  TQelHelp2Manager& operator=(const TQelHelp2Manager&) = delete;

  bool CreateTransaction();
  bool CommitTransaction();
  bool RegisterNameSpace(const std::string& name, const std::string& collection, const std::string& description);
  bool UnregisterNameSpace(const std::string& name);
  bool RegisterHelpFile(const std::string& nameSpace, const std::string& identifier, int langId, const std::string& hxsFile,
                        const std::string& hxiFile);
  bool UnregisterHelpFile(const std::string& nameSpace, const std::string& identifier, int langId);
  bool PlugNameSpaceIn(const std::string& sourceNameSpace, const std::string& targetNameSpace);
  bool UnPlugNameSpace(const std::string& sourceNameSpace, const std::string& targetNameSpace);
  // False when the IDE has no namespace (version 0 or less).
  bool PlugNameSpaceInBorlandHelp(const std::string& nameSpace);
  bool UnPlugNameSpaceFromBorlandHelp(const std::string& nameSpace);

  // Each obtains its object first; nothing when that fails.
  std::shared_ptr<IHxRegisterSession> GetHxRegisterSession();
  std::shared_ptr<IHxRegister> GetHxRegister();
  std::shared_ptr<IHxPlugIn> GetHxPlugin();
  const std::string& GetIdeNamespace() const { return FIdeNameSpace; }

 private:
  bool RequireObject(TQelHelp2Objects objects);

  Platform& FPlatform;
  // In the order they are obtained, so that they are released the other way round.
  std::shared_ptr<IHxRegisterSession> FHxRegisterSession;
  std::shared_ptr<IHxRegister> FHxRegister;
  std::shared_ptr<IHxPlugIn> FHxPlugin;
  std::string FIdeNameSpace;
};

}  // namespace qel
