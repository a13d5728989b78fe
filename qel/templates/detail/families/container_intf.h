// The parameter classes of the ContainerIntf family: the interface, procedure and function type declarations shared by
// all families.
#pragma once

#include <string>

#include "qel/templates/detail/container_registry.h"
#include "qel/templates/detail/element_params.h"
#include "qel/templates/detail/families/family_params.h"
#include "qel/templates/detail/map_params.h"

namespace qel {

// The bases of the interface declarations: of one element type, of one with an ancestor
// interface (the container's, or the flat container's), and of a map.
class TQelContainerIntf1DParams : public TQelContainerInterfaceParams {};

class TQelContainerIntfAncestorParams : public TQelContainerIntf1DParams {
 public:
  // The field, else the type's container interface, else "IQelBaseContainer".
  virtual std::string GetAncestorName() const;
  void SetAncestorName(const std::string& Value) { FAncestorName = Value; }
  bool IsAncestorNameStored() const { return !FAncestorName.empty(); }

 private:
  std::string FAncestorName;
};

class TQelContainerIntfFlatAncestorParams : public TQelContainerIntfAncestorParams {
 public:
  // The field, else the type's flat container interface, else as the base.
  std::string GetAncestorName() const override;
};

class TQelContainerIntf2DParams : public TQelMapInterfaceParams {};

class TQelIterProcedureParams : public FamilyInterfaceParams<TQelIterProcedureParams, TQelContainerIntf1DParams,
                                                             TAllTypeAttributeID::taIterateProcedureTypeName> {
 public:
  static constexpr const char* kClassName = "TQelIterProcedureParams";
  static const TPropertyTable& Properties();
};

class TQelApplyFunctionParams : public FamilyInterfaceParams<TQelApplyFunctionParams, TQelContainerIntf1DParams,
                                                             TAllTypeAttributeID::taApplyFunctionTypeName> {
 public:
  static constexpr const char* kClassName = "TQelApplyFunctionParams";
  static const TPropertyTable& Properties();
};

class TQelCompareFunctionParams : public FamilyInterfaceParams<TQelCompareFunctionParams, TQelContainerIntf1DParams,
                                                               TAllTypeAttributeID::taCompareFunctionTypeName> {
 public:
  static constexpr const char* kClassName = "TQelCompareFunctionParams";
  static const TPropertyTable& Properties();
};

class TQelEqualityCompareFunctionParams
    : public FamilyInterfaceParams<TQelEqualityCompareFunctionParams, TQelContainerIntf1DParams,
                                   TAllTypeAttributeID::taEqualityCompareFunctionTypeName> {
 public:
  static constexpr const char* kClassName = "TQelEqualityCompareFunctionParams";
  static const TPropertyTable& Properties();
};

class TQelHashFunctionParams : public FamilyInterfaceParams<TQelHashFunctionParams, TQelContainerIntf1DParams,
                                                            TAllTypeAttributeID::taHashConvertFunctionTypeName> {
 public:
  static constexpr const char* kClassName = "TQelHashFunctionParams";
  static const TPropertyTable& Properties();
};

class TQelSortFunctionParams : public FamilyInterfaceParams<TQelSortFunctionParams, TQelContainerIntf1DParams,
                                                            TAllTypeAttributeID::taSortProcedureTypeName> {
 public:
  static constexpr const char* kClassName = "TQelSortFunctionParams";
  static const TPropertyTable& Properties();
};

class TQelEqualityComparerParams : public FamilyInterfaceParams<TQelEqualityComparerParams, TQelContainerIntf1DParams,
                                                                TAllTypeAttributeID::taEqualityComparerInterfaceName> {
 public:
  static constexpr const char* kClassName = "TQelEqualityComparerParams";
  static const TPropertyTable& Properties();
};

class TQelComparerParams : public FamilyInterfaceParams<TQelComparerParams, TQelContainerIntf1DParams,
                                                        TAllTypeAttributeID::taComparerInterfaceName> {
 public:
  static constexpr const char* kClassName = "TQelComparerParams";
  static const TPropertyTable& Properties();
};

class TQelHashConverterParams : public FamilyInterfaceParams<TQelHashConverterParams, TQelContainerIntf1DParams,
                                                             TAllTypeAttributeID::taHashConverterInterfaceName> {
 public:
  static constexpr const char* kClassName = "TQelHashConverterParams";
  static const TPropertyTable& Properties();
};

class TQelReleaseEventParams : public FamilyInterfaceParams<TQelReleaseEventParams, TQelContainerIntf1DParams,
                                                            TAllTypeAttributeID::taReleaseEventTypeName> {
 public:
  static constexpr const char* kClassName = "TQelReleaseEventParams";
  static const TPropertyTable& Properties();
};

class TQelOwnerParams : public FamilyInterfaceParams<TQelOwnerParams, TQelContainerIntfAncestorParams,
                                                     TAllTypeAttributeID::taOwnershipInterfaceName> {
 public:
  static constexpr const char* kClassName = "TQelOwnerParams";
  static const TPropertyTable& Properties();
  // The field, else "IInterface".
  std::string GetAncestorName() const override;
  // The field, else the OwnsObjects members of a TObject owner.
  std::string GetOwnerAdditional() const;
  void SetOwnerAdditional(const std::string& Value) { FOwnerAdditional = Value; }

 private:
  std::string FOwnerAdditional;
};

class TQelIteratorParams : public FamilyInterfaceParams<TQelIteratorParams, TQelContainerIntfAncestorParams,
                                                        TAllTypeAttributeID::taIteratorInterfaceName> {
 public:
  static constexpr const char* kClassName = "TQelIteratorParams";
  static const TPropertyTable& Properties();
  // The field, else "IQelAbstractIterator".
  std::string GetAncestorName() const override;
};

class TQelTreeIteratorParams : public FamilyInterfaceParams<TQelTreeIteratorParams, TQelContainerIntf1DParams,
                                                            TAllTypeAttributeID::taTreeIteratorInterfaceName> {
 public:
  static constexpr const char* kClassName = "TQelTreeIteratorParams";
  static const TPropertyTable& Properties();
};

class TQelBinaryTreeIteratorParams
    : public FamilyInterfaceParams<TQelBinaryTreeIteratorParams, TQelContainerIntf1DParams,
                                   TAllTypeAttributeID::taBinaryTreeIteratorInterfaceName> {
 public:
  static constexpr const char* kClassName = "TQelBinaryTreeIteratorParams";
  static const TPropertyTable& Properties();
};

class TQelCollectionParams : public FamilyInterfaceParams<TQelCollectionParams, TQelContainerIntfFlatAncestorParams,
                                                          TAllTypeAttributeID::taCollectionInterfaceName> {
 public:
  static constexpr const char* kClassName = "TQelCollectionParams";
  static const TPropertyTable& Properties();
};

class TQelListParams : public FamilyInterfaceParams<TQelListParams, TQelContainerIntf1DParams,
                                                    TAllTypeAttributeID::taListInterfaceName> {
 public:
  static constexpr const char* kClassName = "TQelListParams";
  static const TPropertyTable& Properties();
};

class TQelArrayParams : public FamilyInterfaceParams<TQelArrayParams, TQelContainerIntf1DParams,
                                                     TAllTypeAttributeID::taArrayInterfaceName> {
 public:
  static constexpr const char* kClassName = "TQelArrayParams";
  static const TPropertyTable& Properties();
};

class TQelSetParams
    : public FamilyInterfaceParams<TQelSetParams, TQelContainerIntf1DParams, TAllTypeAttributeID::taSetInterfaceName> {
 public:
  static constexpr const char* kClassName = "TQelSetParams";
  static const TPropertyTable& Properties();
};

class TQelTreeParams : public FamilyInterfaceParams<TQelTreeParams, TQelContainerIntf1DParams,
                                                    TAllTypeAttributeID::taTreeInterfaceName> {
 public:
  static constexpr const char* kClassName = "TQelTreeParams";
  static const TPropertyTable& Properties();
};

class TQelMapParams
    : public FamilyInterfaceParams<TQelMapParams, TQelContainerIntf2DParams, TAllTypeAttributeID::maMapInterfaceName> {
 public:
  static constexpr const char* kClassName = "TQelMapParams";
  static const TPropertyTable& Properties();
};

class TQelQueueParams : public FamilyInterfaceParams<TQelQueueParams, TQelContainerIntfAncestorParams,
                                                     TAllTypeAttributeID::taQueueInterfaceName> {
 public:
  static constexpr const char* kClassName = "TQelQueueParams";
  static const TPropertyTable& Properties();
};

class TQelSortedMapParams : public FamilyInterfaceParams<TQelSortedMapParams, TQelContainerIntf2DParams,
                                                         TAllTypeAttributeID::maSortedMapInterfaceName> {
 public:
  static constexpr const char* kClassName = "TQelSortedMapParams";
  static const TPropertyTable& Properties();
};

class TQelSortedSetParams : public FamilyInterfaceParams<TQelSortedSetParams, TQelContainerIntf1DParams,
                                                         TAllTypeAttributeID::taSortedSetInterfaceName> {
 public:
  static constexpr const char* kClassName = "TQelSortedSetParams";
  static const TPropertyTable& Properties();
};

class TQelStackParams : public FamilyInterfaceParams<TQelStackParams, TQelContainerIntfAncestorParams,
                                                     TAllTypeAttributeID::taStackInterfaceName> {
 public:
  static constexpr const char* kClassName = "TQelStackParams";
  static const TPropertyTable& Properties();
};

void RegisterContainerIntfTemplates(TQelContainerRegistry& registry);

}  // namespace qel
