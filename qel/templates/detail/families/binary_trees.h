// The parameter classes of the BinaryTrees family: binary trees: node type, tree class, iterator classes.
#pragma once

#include <string>

#include "qel/templates/detail/container_registry.h"
#include "qel/templates/detail/element_params.h"
#include "qel/templates/detail/families/family_params.h"

namespace qel {

class TQelBinaryTreeTypeIntParams
    : public FamilyInterfaceParams<TQelBinaryTreeTypeIntParams, TQelContainerInterfaceParams,
                                   TAllTypeAttributeID::taBinaryTreeNodeTypeName> {
 public:
  static constexpr const char* kClassName = "TQelBinaryTreeTypeIntParams";
  static const TPropertyTable& Properties();
};

class TQelBinaryTreeIntParams : public FamilyInterfaceParams<TQelBinaryTreeIntParams, TQelCollectionInterfaceParams,
                                                             TAllTypeAttributeID::taBinaryTreeClassName> {
 public:
  static constexpr const char* kClassName = "TQelBinaryTreeIntParams";
  static const TPropertyTable& Properties();
  // The field, else the comparer parameter of the type's constructor.
  std::string GetConstructorDeclarations() const;
  void SetConstructorDeclarations(const std::string& Value) { FConstructorDeclarations = Value; }
  void ResetDefault(bool Value) override;

 private:
  std::string FConstructorDeclarations;
};

class TQelBinaryTreeItrIntParams
    : public FamilyInterfaceParams<TQelBinaryTreeItrIntParams, TQelContainerInterfaceParams,
                                   TAllTypeAttributeID::taBinaryTreeBaseIteratorClassName,
                                   TAllTypeAttributeID::taBinaryTreePreOrderIteratorClassName,
                                   TAllTypeAttributeID::taBinaryTreeInOrderIteratorClassName,
                                   TAllTypeAttributeID::taBinaryTreePostOrderIteratorClassName> {
 public:
  static constexpr const char* kClassName = "TQelBinaryTreeItrIntParams";
  static const TPropertyTable& Properties();
};

class TQelBinaryTreeImpParams
    : public FamilyClassImplementationParams<TQelBinaryTreeImpParams, TQelCollectionImplementationParams,
                                             TAllTypeAttributeID::taBinaryTreeClassName> {
 public:
  static constexpr const char* kClassName = "TQelBinaryTreeImpParams";
  static constexpr const char* kConstructorParameters = "Compare";
  static const TPropertyTable& Properties();
  using FamilyClassImplementationParams::FamilyClassImplementationParams;
  // The fields, else the comparer parameter of the constructor and its assignment.
  std::string GetConstructorDeclarations() const;
  void SetConstructorDeclarations(const std::string& Value) { FConstructorDeclarations = Value; }
  std::string GetConstructorAssignments() const;
  void SetConstructorAssignments(const std::string& Value) { FConstructorAssignments = Value; }
  void ResetDefault(bool Value) override;

 private:
  std::string FConstructorDeclarations;
  std::string FConstructorAssignments;
};

class TQelBinaryTreeItrImpParams
    : public WithPublishedProperties<TQelBinaryTreeItrImpParams, TQelContainerImplementationParams> {
 public:
  static constexpr const char* kClassName = "TQelBinaryTreeItrImpParams";
  static const TPropertyTable& Properties();
  using WithPublishedProperties::WithPublishedProperties;
};

void RegisterBinaryTreesTemplates(TQelContainerRegistry& registry);

}  // namespace qel
