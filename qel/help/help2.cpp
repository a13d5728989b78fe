/*
 * Carries out each help registration in two steps: RequireObject obtains the service object the
 * operation needs, then the service call runs inside absorbingErrors, which turns an exception
 * into false. Objects obtained are kept in members and used again; a failed attempt leaves its
 * member empty, so the next operation tries once more. The registering operations open no
 * transaction themselves: grouping them between CreateTransaction and CommitTransaction is up to
 * the caller.
 */
#include "qel/help/help2.h"

#include "qel/core/format.h"

namespace qel {

namespace {

// Passed for both namespaces when plugging in and again when unplugging, so that the removal names
// the same entry as the registration.
constexpr const char* kDefaultToc = "_DEFAULT";

// One step of the registration; an error it raises is a failure like a false result, as
// the manager raises nothing.
template <class Step>
bool absorbingErrors(Step step) noexcept {
  // The handler must catch everything: the function is noexcept, so an exception that got out
  // would end the program.
  try {
    return step();
  } catch (...) {
    return false;
  }
}

// Asks the session for the registration object of `kind` and keeps it in `slot` when it
// supports the interface `query` asks for.
template <class Interface>
bool obtainRegistrationObject(IHxRegisterSession& session, THxRegistrationKind kind,
                              std::shared_ptr<Interface> (IHxRegistrationObject::*query)(),
                              std::shared_ptr<Interface>& slot) {
  // The registration object is held only for this call, while slot keeps the interface. No object,
  // an unsupported interface and an exception all give false.
  return absorbingErrors([&] {
    const std::shared_ptr<IHxRegistrationObject> object = session.GetRegistrationObject(kind);
    if (object) slot = ((*object).*query)();
    return slot != nullptr;
  });
}

// The Help 2 namespace of an IDE's own help by its BDS version number.
std::string ideNamespaceOf(int ideVersionNumber) {
  // The empty string stands for "no IDE namespace"; the two BorlandHelp methods test for it.
  if (ideVersionNumber <= 0) return std::string();
  // Versions 6 to 12 have fixed names; another positive number goes into the pattern, so 5 gives
  // Borland.BDS5.
  switch (ideVersionNumber) {
    case 6: return "embarcadero.rs2009";
    case 7: return "embarcadero.rs2010";
    case 8: return "embarcadero.rs_xe";
    case 9: return "embarcadero.rs_xe2";
    case 10: return "embarcadero.rs_xe3";
    case 11: return "embarcadero.rs_xe4";
    case 12: return "embarcadero.rs_xe5";
    default: return Format("Borland.BDS%d", {ideVersionNumber});
  }
}

}  // namespace

// Touches no service yet. The platform is kept by reference and must outlive the manager.
TQelHelp2Manager::TQelHelp2Manager(int ideVersionNumber, Platform& platform)
    : FPlatform(platform), FIdeNameSpace(ideNamespaceOf(ideVersionNumber)) {}

TQelHelp2Manager::~TQelHelp2Manager() = default;

// True only when every object asked for is present; those obtained before a failure are kept.
bool TQelHelp2Manager::RequireObject(TQelHelp2Objects objects) {
  using enum TQelHelp2Object;
  // The other two objects come from the session, so asking for either asks for it too. The set is
  // a copy, so the caller's is unchanged.
  if (objects.Contains(hoRegister) || objects.Contains(hoPlugin)) objects.Include(hoRegisterSession);
  if (objects.Contains(hoRegisterSession) && !FHxRegisterSession) {
    // The step's own result is ignored: the test of the member below covers both an exception and
    // a null session.
    absorbingErrors([&] {
      FHxRegisterSession = FPlatform.GetHelp2Services().CreateRegisterSession();
      return true;
    });
    if (!FHxRegisterSession) return false;
  }
  bool result = true;
  if (objects.Contains(hoRegister) && !FHxRegister)
    result = obtainRegistrationObject(*FHxRegisterSession, THxRegistrationKind::hxRegister, &IHxRegistrationObject::QueryRegister,
                                      FHxRegister);
  // Not tried when the register object has just failed.
  if (result && objects.Contains(hoPlugin) && !FHxPlugin)
    result = obtainRegistrationObject(*FHxRegisterSession, THxRegistrationKind::hxPlugIn, &IHxRegistrationObject::QueryPlugIn,
                                      FHxPlugin);
  return result;
}

// The result can be ignored: on failure the member is still empty, and the caller gets that null
// pointer.
std::shared_ptr<IHxRegisterSession> TQelHelp2Manager::GetHxRegisterSession() {
  RequireObject({TQelHelp2Object::hoRegisterSession});
  return FHxRegisterSession;
}

std::shared_ptr<IHxRegister> TQelHelp2Manager::GetHxRegister() {
  RequireObject({TQelHelp2Object::hoRegister});
  return FHxRegister;
}

std::shared_ptr<IHxPlugIn> TQelHelp2Manager::GetHxPlugin() {
  RequireObject({TQelHelp2Object::hoPlugin});
  return FHxPlugin;
}

bool TQelHelp2Manager::CreateTransaction() {
  // The order matters here and in the methods below: && keeps the lambda from using a null object.
  return RequireObject({TQelHelp2Object::hoRegisterSession}) &&
         absorbingErrors([&] { return FHxRegisterSession->CreateTransaction(""); });
}

// Goes to the kept session that CreateTransaction used, so both calls belong on the same manager.
bool TQelHelp2Manager::CommitTransaction() {
  return RequireObject({TQelHelp2Object::hoRegisterSession}) &&
         absorbingErrors([&] { return FHxRegisterSession->CommitTransaction(); });
}

bool TQelHelp2Manager::RegisterNameSpace(const std::string& name, const std::string& collection, const std::string& description) {
  return RequireObject({TQelHelp2Object::hoRegister}) &&
         absorbingErrors([&] { return FHxRegister->RegisterNamespace(name, collection, description); });
}

bool TQelHelp2Manager::UnregisterNameSpace(const std::string& name) {
  return RequireObject({TQelHelp2Object::hoRegister}) && absorbingErrors([&] { return FHxRegister->RemoveNamespace(name); });
}

bool TQelHelp2Manager::RegisterHelpFile(const std::string& nameSpace, const std::string& identifier, int langId,
                                        const std::string& hxsFile, const std::string& hxiFile) {
  return RequireObject({TQelHelp2Object::hoRegister}) && absorbingErrors([&] {
           // Filled inside the lambda, so that a failed string copy also ends as false.
           Help2FileSet files;
           files.nameSpace = nameSpace;
           files.identifier = identifier;
           files.languageId = langId;
           files.hxsFile = hxsFile;
           files.hxiFile = hxiFile;
           return FHxRegister->RegisterHelpFileSet(files);
         });
}

// Namespace, identifier and language pick the entry; the file names given at registration are not
// needed.
bool TQelHelp2Manager::UnregisterHelpFile(const std::string& nameSpace, const std::string& identifier, int langId) {
  return RequireObject({TQelHelp2Object::hoRegister}) &&
         absorbingErrors([&] { return FHxRegister->RemoveHelpFile(nameSpace, identifier, langId); });
}

bool TQelHelp2Manager::PlugNameSpaceIn(const std::string& sourceNameSpace, const std::string& targetNameSpace) {
  return RequireObject({TQelHelp2Object::hoPlugin}) && absorbingErrors([&] {
           // The service takes the target first, the reverse of this method's parameters.
           return FHxPlugin->RegisterHelpPlugIn(targetNameSpace, kDefaultToc, sourceNameSpace, kDefaultToc, "", 0);
         });
}

bool TQelHelp2Manager::UnPlugNameSpace(const std::string& sourceNameSpace, const std::string& targetNameSpace) {
  return RequireObject({TQelHelp2Object::hoPlugin}) && absorbingErrors([&] {
           // Same order and names as in PlugNameSpaceIn.
           return FHxPlugin->RemoveHelpPlugIn(targetNameSpace, kDefaultToc, sourceNameSpace, kDefaultToc, "");
         });
}

// With an empty IDE namespace this returns before any service object is requested. For version 7
// the target is embarcadero.rs2010.
bool TQelHelp2Manager::PlugNameSpaceInBorlandHelp(const std::string& nameSpace) {
  return !FIdeNameSpace.empty() && PlugNameSpaceIn(nameSpace, FIdeNameSpace);
}

// The manager must have the IDE version used for plugging in, or another target is named.
bool TQelHelp2Manager::UnPlugNameSpaceFromBorlandHelp(const std::string& nameSpace) {
  return !FIdeNameSpace.empty() && UnPlugNameSpace(nameSpace, FIdeNameSpace);
}

}  // namespace qel
