// The Microsoft Help 2 registration services as the help registration uses them: a
// registration session, which opens and commits transactions and hands out the
// registration objects, the register of namespaces and help files, and the plug-in object
// that joins one namespace's contents into another's. They mirror the COM interfaces
// IHxRegisterSession, IHxRegister and IHxPlugIn; each call tells whether the service
// reported success. Where the services are not installed no session can be created.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace qel {

// The arguments of IHxRegister::RegisterHelpFileSet, in its order.
struct Help2FileSet {
  std::string nameSpace;
  std::string identifier;
  int languageId = 0;
  std::string hxsFile;  // the compiled help
  std::string hxiFile;  // its index
  std::string hxqFile;  // the full-text query index
  std::string hxrFile;  // the attribute index
  std::int32_t hxsMediaLocation = 0;
  std::int32_t hxqMediaLocation = 0;
  std::int32_t hxrMediaLocation = 0;
  std::int32_t hxiMediaLocation = 0;

  bool operator==(const Help2FileSet&) const = default;
};

class IHxRegister {
 public:
  virtual ~IHxRegister() = default;
  virtual bool RegisterNamespace(std::string_view nameSpace, std::string_view collection, std::string_view description) = 0;
  virtual bool RemoveNamespace(std::string_view nameSpace) = 0;
  virtual bool RegisterHelpFileSet(const Help2FileSet& files) = 0;
  virtual bool RemoveHelpFile(std::string_view nameSpace, std::string_view identifier, int languageId) = 0;
};

// A table of contents is named by its .HxT file; "_DEFAULT" is a namespace's default one.
class IHxPlugIn {
 public:
  virtual ~IHxPlugIn() = default;
  virtual bool RegisterHelpPlugIn(std::string_view productNamespace, std::string_view productToc, std::string_view nameSpace,
                                  std::string_view toc, std::string_view attributeFile, std::int32_t options) = 0;
  virtual bool RemoveHelpPlugIn(std::string_view productNamespace, std::string_view productToc, std::string_view nameSpace,
                                std::string_view toc, std::string_view attributeFile) = 0;
};

// The kinds of registration object a session hands out (HxRegisterSession_InterfaceType).
enum class THxRegistrationKind : std::int32_t { hxRegister = 0, hxFilters = 1, hxPlugIn = 2 };

// What a session hands out: an object that may support either interface; each query
// gives nothing when it does not.
class IHxRegistrationObject {
 public:
  virtual ~IHxRegistrationObject() = default;
  virtual std::shared_ptr<IHxRegister> QueryRegister() = 0;
  virtual std::shared_ptr<IHxPlugIn> QueryPlugIn() = 0;
};

class IHxRegisterSession {
 public:
  virtual ~IHxRegisterSession() = default;
  virtual bool CreateTransaction(std::string_view transactionId) = 0;
  virtual bool CommitTransaction() = 0;
  // Nothing when the request fails.
  virtual std::shared_ptr<IHxRegistrationObject> GetRegistrationObject(THxRegistrationKind kind) = 0;
};

class Help2Services {
 public:
  virtual ~Help2Services() = default;
  // A new registration session on this machine; nothing when the services are not there.
  virtual std::shared_ptr<IHxRegisterSession> CreateRegisterSession() = 0;
};

// The services where they are not installed.
class AbsentHelp2Services final : public Help2Services {
 public:
  std::shared_ptr<IHxRegisterSession> CreateRegisterSession() override { return nullptr; }
};

// Windows: the registration services over COM (absent when their classes are not
// registered, as on most machines and on Wine). Elsewhere: the absent services.
std::unique_ptr<Help2Services> CreateNativeHelp2Services();

}  // namespace qel
