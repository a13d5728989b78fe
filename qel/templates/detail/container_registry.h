// The registry of container macros: the families register each macro name with its
// parameter classes, and each attribute with the one interface parameter class that handles
// it. Filled once, on first use, in the families' order; read-only afterwards.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "qel/templates/detail/macro_params.h"

namespace qel {

struct TInterfaceParamsRec {
  std::string ParamsName;
  int ParamsCount;  // the number of published string properties of the class
  TQelInterfaceParamsClass ParamsClass;
};

struct TImplementationParamsRec {
  std::string ParamsName;
  int ParamsCount;
  TQelImplementationParamsClass ParamsClass;
  TQelInterfaceParamsClass InterfaceParamsClass;  // the class it reads the type through
};

class TQelContainerRegistry {
 public:
  // An interface parameter class under a macro name (an empty name registers its handled
  // attributes only); a name already registered is ignored, handlers included.
  // EQelContainerException when another class handles one of its attributes.
  void RegisterContainerParams(const std::string& MacroName, TQelInterfaceParamsClass ParamClass);
  // An implementation parameter class with the interface class it reads through; it may
  // handle no attribute (EQelContainerException).
  void RegisterContainerParams(const std::string& MacroName, TQelImplementationParamsClass ParamClass,
                               TQelInterfaceParamsClass InterfaceParamClass);
  // "NAME" or "NAME`COUNT": the interface registrations first, then the implementation
  // ones; names compare without regard to case, the count against ParamsCount.
  void FindContainerParams(const std::string& Key, TQelInterfaceParamsClass& InterfaceParamsClass,
                           TQelImplementationParamsClass& ImplementationParamsClass) const;
  // EQelContainerException naming the first attribute that needs a handler and has none.
  void CheckQelContainers() const;

  const std::vector<TInterfaceParamsRec>& GetInterfaceRegistrations() const { return FInterfaces; }
  const std::vector<TImplementationParamsRec>& GetImplementationRegistrations() const { return FImplementations; }
  TQelInterfaceParamsClass GetAttributeHandler(TAllTypeAttributeID id) const { return FHandlers[Ord(id)]; }

 private:
  std::vector<TInterfaceParamsRec> FInterfaces;
  std::vector<TImplementationParamsRec> FImplementations;
  std::array<TQelInterfaceParamsClass, kAttributeCount> FHandlers{};
};

// The registry with every family's macros.
const TQelContainerRegistry& ContainerRegistry();

void FindContainerParams(const std::string& Key, TQelInterfaceParamsClass& InterfaceParamsClass,
                         TQelImplementationParamsClass& ImplementationParamsClass);
void CheckQelContainers();

// Registers the macros of every family, in the families' order.
void RegisterContainerFamilies(TQelContainerRegistry& registry);

}  // namespace qel
