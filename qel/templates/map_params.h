// The parameter bases of the map families: the interface side reads the key, value and map
// attributes of the current map, the implementation side reads them through its interface
// object.
#pragma once

#include <string>

#include "qel/templates/container_type_info.h"
#include "qel/templates/macro_params.h"

namespace qel {

class TQelMapInterfaceParams : public TQelInterfaceParams {
 public:
  TQelContainerMapInfo& GetMapInfo() const;  // EQelContainerException when none is set
  void SetMapInfo(TQelContainerMapInfo* Value) { FMapInfo = Value; }

  std::string GetKeyAttribute(TAllTypeAttributeID Index) const { return GetMapInfo().GetKeyAttribute(Index); }
  void SetKeyAttribute(TAllTypeAttributeID Index, const std::string& Value) { GetMapInfo().SetKeyAttribute(Index, Value); }
  std::string GetValueAttribute(TAllTypeAttributeID Index) const { return GetMapInfo().GetValueAttribute(Index); }
  void SetValueAttribute(TAllTypeAttributeID Index, const std::string& Value) { GetMapInfo().SetValueAttribute(Index, Value); }
  std::string GetMapAttribute(TAllTypeAttributeID Index) const { return GetMapInfo().GetMapAttribute(Index); }
  void SetMapAttribute(TAllTypeAttributeID Index, const std::string& Value) { GetMapInfo().SetMapAttribute(Index, Value); }
  bool IsMapAttributeStored(TAllTypeAttributeID Index) const { return GetMapInfo().IsMapAttributeStored(Index); }
  // "; " and the map's declaration of that side, when it has one.
  std::string GetKeyOwnershipDeclaration() const;
  std::string GetValueOwnershipDeclaration() const;

  // Key attributes 97 to 110, value attributes 111 to 119, map attributes 120 to 132.
  std::string GetAttribute(TAllTypeAttributeID id) const override;
  void SetAttribute(TAllTypeAttributeID id, const std::string& value) override;
  bool IsAttributeStored(TAllTypeAttributeID id) const override;

 private:
  TQelContainerMapInfo* FMapInfo = nullptr;  // not owned
};

class TQelMapImplementationParams : public TQelImplementationParams {
 public:
  using TQelImplementationParams::TQelImplementationParams;
  TQelContainerMapInfo& GetMapInfo() const { return mapInterface().GetMapInfo(); }
  std::string GetKeyOwnershipDeclaration() const { return mapInterface().GetKeyOwnershipDeclaration(); }
  std::string GetValueOwnershipDeclaration() const { return mapInterface().GetValueOwnershipDeclaration(); }

  std::string GetAttribute(TAllTypeAttributeID id) const override { return mapInterface().GetAttribute(id); }
  void SetAttribute(TAllTypeAttributeID id, const std::string& value) override { mapInterface().SetAttribute(id, value); }

 protected:
  // The interface object as a map one; EInvalidCast otherwise.
  TQelMapInterfaceParams& mapInterface() const;
};

}  // namespace qel
