/*
 * Drives the Help 2 manager against a fake set of registration services and checks which calls
 * reach them, in what order and with what arguments. The fake writes each call as one line of text
 * into a shared log before it decides whether to succeed, fail or raise. Sessions, registration
 * objects, registers and plug-ins handed out by the fake hold a reference back to it, so the whole
 * chain from session to final call ends up in that one log. The fake is declared before the
 * machine and the manager in each test, because both reach it by reference. The last test replaces
 * the fake with services that are absent.
 */
#include "qel/help/help2.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "qel/core/errors.h"
#include "qel/core/format.h"

namespace qel {
namespace {

// Help 2 services that write every call into one log, and report failure for (or raise
// from) the calls named in `failing` (or `raising`).
class RecordingHelp2 final : public Help2Services {
 public:
  // One entry for each call in the order made: the name, then a blank and the arguments if there
  // are any. Failed and raising calls are in it too.
  std::vector<std::string> log;
  // Holds bare call names without arguments, so one entry affects each call of that name until it
  // is taken out again.
  std::set<std::string> failing;
  // Looked at before `failing`, so a name in both sets raises.
  std::set<std::string> raising;

  // The one place where the fake decides an outcome. The entry is logged first, so a test can see
  // that a call was attempted even when it then raises or returns false.
  bool Call(const std::string& name, const std::string& arguments = std::string()) {
    log.push_back(arguments.empty() ? name : name + " " + arguments);
    if (raising.count(name)) throw EQelError(name + " raised");
    return !failing.count(name);
  }

  // A failure is a null session, not an exception. The session keeps a reference to this object,
  // so the fake has to outlive every session and whatever is obtained through it.
  std::shared_ptr<IHxRegisterSession> CreateRegisterSession() override {
    return Call("CreateRegisterSession") ? std::make_shared<Session>(*this) : nullptr;
  }

 private:
  class Register final : public IHxRegister {
   public:
    explicit Register(RecordingHelp2& log) : log_(log) {}
    bool RegisterNamespace(std::string_view nameSpace, std::string_view collection, std::string_view description) override {
      return log_.Call("RegisterNamespace", Format("%s|%s|%s", {nameSpace, collection, description}));
    }
    bool RemoveNamespace(std::string_view nameSpace) override { return log_.Call("RemoveNamespace", std::string(nameSpace)); }
    bool RegisterHelpFileSet(const Help2FileSet& f) override {
      // The file names go in the order HxS, HxI, HxQ, HxR, but the media locations in the order
      // HxS, HxQ, HxR, HxI. With no HxQ and HxR file and all locations 0, the line ends in
      // "|||0|0|0|0".
      return log_.Call("RegisterHelpFileSet",
                       Format("%s|%s|%d|%s|%s|%s|%s|%d|%d|%d|%d", {f.nameSpace, f.identifier, f.languageId, f.hxsFile, f.hxiFile, f.hxqFile,
                                                                 f.hxrFile, f.hxsMediaLocation, f.hxqMediaLocation, f.hxrMediaLocation,
                                                                 f.hxiMediaLocation}));
    }
    bool RemoveHelpFile(std::string_view nameSpace, std::string_view identifier, int languageId) override {
      return log_.Call("RemoveHelpFile", Format("%s|%s|%d", {nameSpace, identifier, languageId}));
    }

   private:
    RecordingHelp2& log_;
  };

  class PlugIn final : public IHxPlugIn {
   public:
    explicit PlugIn(RecordingHelp2& log) : log_(log) {}
    bool RegisterHelpPlugIn(std::string_view productNamespace, std::string_view productToc, std::string_view nameSpace,
                            std::string_view toc, std::string_view attributeFile, std::int32_t options) override {
      return log_.Call("RegisterHelpPlugIn",
                       Format("%s|%s|%s|%s|%s|%d", {productNamespace, productToc, nameSpace, toc, attributeFile, options}));
    }
    bool RemoveHelpPlugIn(std::string_view productNamespace, std::string_view productToc, std::string_view nameSpace,
                          std::string_view toc, std::string_view attributeFile) override {
      return log_.Call("RemoveHelpPlugIn", Format("%s|%s|%s|%s|%s", {productNamespace, productToc, nameSpace, toc, attributeFile}));
    }

   private:
    RecordingHelp2& log_;
  };

  // A kind-0 object supports only the register, a kind-2 object only the plug-in.
  class Object final : public IHxRegistrationObject {
   public:
    Object(RecordingHelp2& log, THxRegistrationKind kind) : log_(log), kind_(kind) {}
    std::shared_ptr<IHxRegister> QueryRegister() override {
      // The call stands left of &&, so it is logged even when the object is of the wrong kind.
      // Null therefore has two causes: the call was told to fail, or the kind does not match.
      const bool supported = log_.Call("QueryRegister") && kind_ == THxRegistrationKind::hxRegister;
      return supported ? std::make_shared<Register>(log_) : nullptr;
    }
    std::shared_ptr<IHxPlugIn> QueryPlugIn() override {
      // The same order as in QueryRegister: logged first, then the kind is tested.
      const bool supported = log_.Call("QueryPlugIn") && kind_ == THxRegistrationKind::hxPlugIn;
      return supported ? std::make_shared<PlugIn>(log_) : nullptr;
    }

   private:
    RecordingHelp2& log_;
    THxRegistrationKind kind_;
  };

  class Session final : public IHxRegisterSession {
   public:
    explicit Session(RecordingHelp2& log) : log_(log) {}
    // The quotes make an empty id visible. Call leaves out empty arguments, so without them a
    // transaction with an empty id would be logged as the bare name.
    bool CreateTransaction(std::string_view id) override { return log_.Call("CreateTransaction", "'" + std::string(id) + "'"); }
    bool CommitTransaction() override { return log_.Call("CommitTransaction"); }
    std::shared_ptr<IHxRegistrationObject> GetRegistrationObject(THxRegistrationKind kind) override {
      // The kind is logged as its number, which is how the expected logs tell a request for the
      // register (0) from one for the plug-in (2).
      const bool given = log_.Call("GetRegistrationObject", std::to_string(static_cast<int>(kind)));
      return given ? std::make_shared<Object>(log_, kind) : nullptr;
    }

   private:
    RecordingHelp2& log_;
  };
};

// A memory machine whose Help 2 services are the given ones.
struct Help2Machine {
  // The platform is built from parts of the machine, all but the Help 2 services, which are the
  // caller's and must outlive this object.
  explicit Help2Machine(Help2Services& help2)
      : machine(CreateMemoryMachine({})),
        platform(machine->GetRegistry(), machine->GetFileSystem(), machine->GetProcesses(), machine->GetEnvironment(),
                 machine->GetShellFolders(), machine->GetModuleResources(), help2) {}

  // Has to stay declared before `platform`: members are built in the order of declaration and
  // destroyed in reverse, and the platform is built from what this machine owns.
  std::unique_ptr<Machine> machine;
  Platform platform;
};

// Runs a full round of operations on one manager and compares the entire log, so an extra call, a
// missing one or a changed order fails the test as surely as a wrong argument.
TEST(Help2Manager, ObtainsEachObjectWhenFirstNeededAndKeepsIt) {
  RecordingHelp2 help2;
  Help2Machine machine(help2);
  {
    // Version 8 is what makes the IDE namespace "embarcadero.rs_xe" in the expected log. The inner
    // block destroys the manager before the log is compared, so that calls made on destruction
    // would show up.
    TQelHelp2Manager manager(8, machine.platform);
    // Constructing the manager asks the services for nothing; the session is created by the first
    // operation that needs it.
    EXPECT_TRUE(help2.log.empty());
    EXPECT_TRUE(manager.CreateTransaction());
    EXPECT_TRUE(manager.RegisterNameSpace("Qel.Help", "C:\\Help\\Qel.HxC", "Qel help"));
    EXPECT_TRUE(manager.RegisterHelpFile("Qel.Help", "QelHelp", 1033, "C:\\Help\\Qel.HxS", "C:\\Help\\Qel.HxI"));
    EXPECT_TRUE(manager.PlugNameSpaceInBorlandHelp("Qel.Help"));
    // The target namespace is the second argument here but comes first in the logged call:
    // "Other|_DEFAULT|Qel.Help|_DEFAULT|".
    EXPECT_TRUE(manager.UnPlugNameSpace("Qel.Help", "Other"));
    EXPECT_TRUE(manager.UnregisterHelpFile("Qel.Help", "QelHelp", 1033));
    EXPECT_TRUE(manager.UnregisterNameSpace("Qel.Help"));
    EXPECT_TRUE(manager.CommitTransaction());
    // A second transaction goes through the session already held: the log gains one more
    // CreateTransaction line and no second CreateRegisterSession.
    EXPECT_TRUE(manager.CreateTransaction());
  }
  // Destroying the manager commits nothing, even with a transaction open.
  const std::vector<std::string> expected = {
      "CreateRegisterSession",
      "CreateTransaction ''",
      "GetRegistrationObject 0",
      "QueryRegister",
      "RegisterNamespace Qel.Help|C:\\Help\\Qel.HxC|Qel help",
      "RegisterHelpFileSet Qel.Help|QelHelp|1033|C:\\Help\\Qel.HxS|C:\\Help\\Qel.HxI|||0|0|0|0",
      "GetRegistrationObject 2",
      "QueryPlugIn",
      "RegisterHelpPlugIn embarcadero.rs_xe|_DEFAULT|Qel.Help|_DEFAULT||0",
      "RemoveHelpPlugIn Other|_DEFAULT|Qel.Help|_DEFAULT|",
      "RemoveHelpFile Qel.Help|QelHelp|1033",
      "RemoveNamespace Qel.Help",
      "CommitTransaction",
      "CreateTransaction ''",
  };
  EXPECT_EQ(help2.log, expected);
}

// Breaks one call at a time along the path from the session to the final operation. Whether the
// service reports failure or raises, the manager must turn it into a false result, and an
// exception that got out would fail the test.
TEST(Help2Manager, EveryFailureIsFalse) {
  using Operation = std::function<bool(TQelHelp2Manager&)>;
  // Needs the session, a kind-0 object, its register and then RegisterNamespace, so it serves the
  // cases that break any of those four steps.
  const Operation registerNameSpace = [](TQelHelp2Manager& m) { return m.RegisterNameSpace("N", "C.HxC", "D"); };
  // The counterpart for the plug-in, which goes through a kind-2 object and QueryPlugIn.
  const Operation plug = [](TQelHelp2Manager& m) { return m.PlugNameSpaceIn("N", "T"); };
  // `call` names the service call to break, `raises` picks the way it breaks, and `operation` is a
  // manager call whose path leads through it.
  struct FailureCase {
    const char* call;
    bool raises;
    Operation operation;
  };
  const FailureCase cases[] = {
      {"CreateRegisterSession", false, [](TQelHelp2Manager& m) { return m.CreateTransaction(); }},
      {"CreateRegisterSession", true, registerNameSpace},
      {"CreateTransaction", true, [](TQelHelp2Manager& m) { return m.CreateTransaction(); }},
      {"CommitTransaction", false, [](TQelHelp2Manager& m) { return m.CommitTransaction(); }},
      {"GetRegistrationObject", false, registerNameSpace},
      {"GetRegistrationObject", true, plug},
      {"QueryRegister", false, registerNameSpace},
      {"QueryPlugIn", true, plug},
      {"RegisterNamespace", false, registerNameSpace},
      {"RegisterNamespace", true, registerNameSpace},
      {"RemoveNamespace", false, [](TQelHelp2Manager& m) { return m.UnregisterNameSpace("N"); }},
      {"RegisterHelpFileSet", true, [](TQelHelp2Manager& m) { return m.RegisterHelpFile("N", "I", 1033, "a.HxS", "a.HxI"); }},
      {"RemoveHelpFile", false, [](TQelHelp2Manager& m) { return m.UnregisterHelpFile("N", "I", 1033); }},
      {"RegisterHelpPlugIn", true, plug},
      {"RemoveHelpPlugIn", false, [](TQelHelp2Manager& m) { return m.UnPlugNameSpaceFromBorlandHelp("N"); }},
  };
  for (const FailureCase& c : cases) {
    // A new fake for each case, so that the call broken in one case works again in the next and no
    // object kept by an earlier manager hides the failure.
    RecordingHelp2 help2;
    (c.raises ? help2.raising : help2.failing).insert(c.call);
    Help2Machine machine(help2);
    TQelHelp2Manager manager(9, machine.platform);
    EXPECT_FALSE(c.operation(manager)) << c.call << (c.raises ? " raising" : " failing");
  }
}

TEST(Help2Manager, ObjectOfTheWrongKindIsNotKept) {
  // A session whose kind-0 object does not support the register gives no register, and
  // asking again asks the session again.
  RecordingHelp2 help2;
  // Makes the kind-0 object return a null register, which to the manager looks the same as an
  // object that does not support it.
  help2.failing.insert("QueryRegister");
  Help2Machine machine(help2);
  TQelHelp2Manager manager(9, machine.platform);
  EXPECT_EQ(manager.GetHxRegister(), nullptr);
  // The session obtained on the way to the failed register is kept: the expected log has a single
  // CreateRegisterSession.
  EXPECT_NE(manager.GetHxRegisterSession(), nullptr);
  help2.failing.clear();
  // The retry fetches a new registration object instead of querying the old one again, hence the
  // second "GetRegistrationObject 0" before the second QueryRegister.
  EXPECT_NE(manager.GetHxRegister(), nullptr);
  EXPECT_NE(manager.GetHxPlugin(), nullptr);
  const std::vector<std::string> expected = {"CreateRegisterSession", "GetRegistrationObject 0", "QueryRegister",
                                             "GetRegistrationObject 0", "QueryRegister", "GetRegistrationObject 2",
                                             "QueryPlugIn"};
  EXPECT_EQ(help2.log, expected);
}

// Checks the namespace chosen for each version, and that plugging in and out both use it as their
// target.
TEST(Help2Manager, PlugsIntoTheIdeNamespaceOfItsVersion) {
  struct NamespaceCase {
    int version;
    const char* nameSpace;
  };
  // Versions 6 to 12 have names of their own, while 5 and 13 on either side show the general form
  // "Borland.BDS" followed by the number. Zero and a negative version have no namespace.
  const NamespaceCase cases[] = {
      {-1, ""}, {0, ""}, {5, "Borland.BDS5"}, {6, "embarcadero.rs2009"}, {7, "embarcadero.rs2010"},
      {8, "embarcadero.rs_xe"}, {9, "embarcadero.rs_xe2"}, {10, "embarcadero.rs_xe3"}, {11, "embarcadero.rs_xe4"},
      {12, "embarcadero.rs_xe5"}, {13, "Borland.BDS13"},
  };
  for (const NamespaceCase& c : cases) {
    RecordingHelp2 help2;
    Help2Machine machine(help2);
    TQelHelp2Manager manager(c.version, machine.platform);
    EXPECT_EQ(manager.GetIdeNamespace(), c.nameSpace) << c.version;
    const bool hasNamespace = *c.nameSpace != '\0';
    EXPECT_EQ(manager.PlugNameSpaceInBorlandHelp("Qel"), hasNamespace) << c.version;
    EXPECT_EQ(manager.UnPlugNameSpaceFromBorlandHelp("Qel"), hasNamespace) << c.version;
    if (!hasNamespace) {
      // Without a namespace both operations return false before the services are touched, so not
      // even a session is created.
      EXPECT_TRUE(help2.log.empty()) << c.version;
      continue;
    }
    // The five entries are the session, the kind-2 object, QueryPlugIn, the registration and the
    // removal. The assertion protects the two index accesses below, as it leaves the test when the
    // size differs.
    ASSERT_EQ(help2.log.size(), 5u) << c.version;
    EXPECT_EQ(help2.log[3], std::string("RegisterHelpPlugIn ") + c.nameSpace + "|_DEFAULT|Qel|_DEFAULT||0");
    EXPECT_EQ(help2.log[4], std::string("RemoveHelpPlugIn ") + c.nameSpace + "|_DEFAULT|Qel|_DEFAULT|");
  }
}

// Without the registration services (the absent ones, and the native ones where their
// classes are not registered, as under Wine) every operation is false and nothing raises.
TEST(Help2Manager, WithoutTheServicesEveryOperationIsFalse) {
  AbsentHelp2Services absent;
  // Owns the native services for the length of the test, because the list below holds plain
  // pointers.
  const std::unique_ptr<Help2Services> native = CreateNativeHelp2Services();
  std::vector<Help2Services*> absentServices = {&absent};
  // A Windows machine that has the services is left alone: the test would register there.
  if (!native->CreateRegisterSession()) absentServices.push_back(native.get());
  // Each set of services gets its own machine and manager, and the same operations must give false
  // for both.
  for (Help2Services* services : absentServices) {
    Help2Machine machine(*services);
    TQelHelp2Manager manager(8, machine.platform);
    EXPECT_FALSE(manager.CreateTransaction());
    EXPECT_FALSE(manager.RegisterNameSpace("Qel.Help", "C:\\Qel.HxC", "Qel"));
    EXPECT_FALSE(manager.UnregisterNameSpace("Qel.Help"));
    EXPECT_FALSE(manager.RegisterHelpFile("Qel.Help", "Qel", 1033, "C:\\Qel.HxS", "C:\\Qel.HxI"));
    EXPECT_FALSE(manager.UnregisterHelpFile("Qel.Help", "Qel", 1033));
    EXPECT_FALSE(manager.PlugNameSpaceIn("Qel.Help", "Target"));
    EXPECT_FALSE(manager.UnPlugNameSpace("Qel.Help", "Target"));
    EXPECT_FALSE(manager.PlugNameSpaceInBorlandHelp("Qel.Help"));
    EXPECT_FALSE(manager.UnPlugNameSpaceFromBorlandHelp("Qel.Help"));
    // Comes last, after a CreateTransaction that returned false, and must be false like the
    // others.
    EXPECT_FALSE(manager.CommitTransaction());
    // The getters report the missing services as null pointers instead of raising.
    EXPECT_EQ(manager.GetHxRegisterSession(), nullptr);
    EXPECT_EQ(manager.GetHxPlugin(), nullptr);
  }
}

}  // namespace
}  // namespace qel
