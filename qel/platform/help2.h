// The Microsoft Help 2 registration services (the IHxRegisterSession, IHxRegister and
// IHxPlugIn objects) as the help registration uses them. Every operation returns false
// on failure; where the services are not installed every operation fails.
#pragma once

#include <string_view>

namespace qel {

class Help2Services {
 public:
  virtual ~Help2Services() = default;
  virtual bool CreateTransaction() = 0;
  virtual bool CommitTransaction() = 0;
  virtual bool RegisterNameSpace(std::string_view name, std::string_view collection, std::string_view description) = 0;
  virtual bool UnregisterNameSpace(std::string_view name) = 0;
  virtual bool RegisterHelpFile(std::string_view nameSpace, std::string_view identifier, int languageId,
                                std::string_view helpFile, std::string_view indexFile) = 0;
  virtual bool UnregisterHelpFile(std::string_view nameSpace, std::string_view identifier, int languageId) = 0;
  virtual bool PlugNameSpaceIn(std::string_view target, std::string_view source) = 0;
  virtual bool UnPlugNameSpace(std::string_view target, std::string_view source) = 0;
};

// The services where they are not installed: every call fails.
class AbsentHelp2Services final : public Help2Services {
 public:
  bool CreateTransaction() override { return false; }
  bool CommitTransaction() override { return false; }
  bool RegisterNameSpace(std::string_view, std::string_view, std::string_view) override { return false; }
  bool UnregisterNameSpace(std::string_view) override { return false; }
  bool RegisterHelpFile(std::string_view, std::string_view, int, std::string_view, std::string_view) override { return false; }
  bool UnregisterHelpFile(std::string_view, std::string_view, int) override { return false; }
  bool PlugNameSpaceIn(std::string_view, std::string_view) override { return false; }
  bool UnPlugNameSpace(std::string_view, std::string_view) override { return false; }
};

}  // namespace qel
