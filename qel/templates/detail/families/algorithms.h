// The parameter classes of the Algorithms family: generic algorithms over iterators, lists and arrays.
#pragma once

#include <string>

#include "qel/templates/detail/container_registry.h"
#include "qel/templates/detail/element_params.h"
#include "qel/templates/detail/families/family_params.h"

namespace qel {

// The bases of the algorithm macros: a routine over the current type, one that may be
// declared " overload;", and its implementation.
class TQelAlgorithmsIntParams : public TQelContainerInterfaceParams {};

class TQelAlgorithmsIntProcParams : public TQelAlgorithmsIntParams {
 public:
  std::string GetOverload() const { return FOverload; }
  void SetOverload(const std::string& Value) { FOverload = Value; }

 private:
  std::string FOverload;
};

class TQelAlgorithmsImpProcParams : public TQelContainerImplementationParams {
 public:
  using TQelContainerImplementationParams::TQelContainerImplementationParams;
};

// The bounds of a sort call, which the SORTINT and QUICKSORTINT classes add.
class SortBoundsIntParams : public TQelAlgorithmsIntProcParams {
 public:
  // The fields, else "L" and "R"; a bound is stored when set by hand.
  std::string GetLeft() const { return FLeft.empty() ? "L" : FLeft; }
  void SetLeft(const std::string& Value) { FLeft = Value; }
  bool IsLeftStored() const { return !FLeft.empty(); }
  std::string GetRight() const { return FRight.empty() ? "R" : FRight; }
  void SetRight(const std::string& Value) { FRight = Value; }
  bool IsRightStored() const { return !FRight.empty(); }

 private:
  std::string FLeft;
  std::string FRight;
};

class TQelMoveArrayIntParams : public WithPublishedProperties<TQelMoveArrayIntParams, TQelAlgorithmsIntProcParams> {
 public:
  static constexpr const char* kClassName = "TQelMoveArrayIntParams";
  static const TPropertyTable& Properties();
};

class TQelIterateIntParams : public WithPublishedProperties<TQelIterateIntParams, TQelAlgorithmsIntProcParams> {
 public:
  static constexpr const char* kClassName = "TQelIterateIntParams";
  static const TPropertyTable& Properties();
};

class TQelApplyIntParams : public WithPublishedProperties<TQelApplyIntParams, TQelAlgorithmsIntProcParams> {
 public:
  static constexpr const char* kClassName = "TQelApplyIntParams";
  static const TPropertyTable& Properties();
};

class TQelSimpleCompareIntParams : public WithPublishedProperties<TQelSimpleCompareIntParams, TQelAlgorithmsIntParams> {
 public:
  static constexpr const char* kClassName = "TQelSimpleCompareIntParams";
  static const TPropertyTable& Properties();
};

class TQelSimpleEqualityCompareIntParams
    : public WithPublishedProperties<TQelSimpleEqualityCompareIntParams, TQelAlgorithmsIntParams> {
 public:
  static constexpr const char* kClassName = "TQelSimpleEqualityCompareIntParams";
  static const TPropertyTable& Properties();
};

class TQelSimpleHashConvertIntParams
    : public WithPublishedProperties<TQelSimpleHashConvertIntParams, TQelAlgorithmsIntParams> {
 public:
  static constexpr const char* kClassName = "TQelSimpleHashConvertIntParams";
  static const TPropertyTable& Properties();
};

class TQelFindIntParams : public WithPublishedProperties<TQelFindIntParams, TQelAlgorithmsIntProcParams> {
 public:
  static constexpr const char* kClassName = "TQelFindIntParams";
  static const TPropertyTable& Properties();
};

class TQelFindEqIntParams : public WithPublishedProperties<TQelFindEqIntParams, TQelAlgorithmsIntProcParams> {
 public:
  static constexpr const char* kClassName = "TQelFindEqIntParams";
  static const TPropertyTable& Properties();
};

class TQelCountObjectIntParams : public WithPublishedProperties<TQelCountObjectIntParams, TQelAlgorithmsIntProcParams> {
 public:
  static constexpr const char* kClassName = "TQelCountObjectIntParams";
  static const TPropertyTable& Properties();
};

class TQelCountObjectEqIntParams
    : public WithPublishedProperties<TQelCountObjectEqIntParams, TQelAlgorithmsIntProcParams> {
 public:
  static constexpr const char* kClassName = "TQelCountObjectEqIntParams";
  static const TPropertyTable& Properties();
};

class TQelCopyIntParams : public WithPublishedProperties<TQelCopyIntParams, TQelAlgorithmsIntProcParams> {
 public:
  static constexpr const char* kClassName = "TQelCopyIntParams";
  static const TPropertyTable& Properties();
};

class TQelGenerateIntParams : public WithPublishedProperties<TQelGenerateIntParams, TQelAlgorithmsIntProcParams> {
 public:
  static constexpr const char* kClassName = "TQelGenerateIntParams";
  static const TPropertyTable& Properties();
};

class TQelFillIntParams : public WithPublishedProperties<TQelFillIntParams, TQelAlgorithmsIntProcParams> {
 public:
  static constexpr const char* kClassName = "TQelFillIntParams";
  static const TPropertyTable& Properties();
};

class TQelReverseIntParams : public WithPublishedProperties<TQelReverseIntParams, TQelAlgorithmsIntProcParams> {
 public:
  static constexpr const char* kClassName = "TQelReverseIntParams";
  static const TPropertyTable& Properties();
};

class TQelSortIntParams : public WithPublishedProperties<TQelSortIntParams, SortBoundsIntParams> {
 public:
  static constexpr const char* kClassName = "TQelSortIntParams";
  static const TPropertyTable& Properties();
};

class TQelQuickSortIntParams : public WithPublishedProperties<TQelQuickSortIntParams, SortBoundsIntParams> {
 public:
  static constexpr const char* kClassName = "TQelQuickSortIntParams";
  static const TPropertyTable& Properties();
};

class TQelMoveArrayImpParams : public WithPublishedProperties<TQelMoveArrayImpParams, TQelAlgorithmsImpProcParams> {
 public:
  static constexpr const char* kClassName = "TQelMoveArrayImpParams";
  static const TPropertyTable& Properties();
  using WithPublishedProperties::WithPublishedProperties;
};

class TQelIterateImpParams : public WithPublishedProperties<TQelIterateImpParams, TQelAlgorithmsImpProcParams> {
 public:
  static constexpr const char* kClassName = "TQelIterateImpParams";
  static const TPropertyTable& Properties();
  using WithPublishedProperties::WithPublishedProperties;
};

class TQelApplyImpParams : public WithPublishedProperties<TQelApplyImpParams, TQelAlgorithmsImpProcParams> {
 public:
  static constexpr const char* kClassName = "TQelApplyImpParams";
  static const TPropertyTable& Properties();
  using WithPublishedProperties::WithPublishedProperties;
};

class TQelFindImpParams : public WithPublishedProperties<TQelFindImpParams, TQelAlgorithmsImpProcParams> {
 public:
  static constexpr const char* kClassName = "TQelFindImpParams";
  static const TPropertyTable& Properties();
  using WithPublishedProperties::WithPublishedProperties;
};

class TQelFindEqImpParams : public WithPublishedProperties<TQelFindEqImpParams, TQelAlgorithmsImpProcParams> {
 public:
  static constexpr const char* kClassName = "TQelFindEqImpParams";
  static const TPropertyTable& Properties();
  using WithPublishedProperties::WithPublishedProperties;
};

class TQelCountObjectImpParams : public WithPublishedProperties<TQelCountObjectImpParams, TQelAlgorithmsImpProcParams> {
 public:
  static constexpr const char* kClassName = "TQelCountObjectImpParams";
  static const TPropertyTable& Properties();
  using WithPublishedProperties::WithPublishedProperties;
};

class TQelCountObjectEqImpParams
    : public WithPublishedProperties<TQelCountObjectEqImpParams, TQelAlgorithmsImpProcParams> {
 public:
  static constexpr const char* kClassName = "TQelCountObjectEqImpParams";
  static const TPropertyTable& Properties();
  using WithPublishedProperties::WithPublishedProperties;
};

class TQelCopyImpParams : public WithPublishedProperties<TQelCopyImpParams, TQelAlgorithmsImpProcParams> {
 public:
  static constexpr const char* kClassName = "TQelCopyImpParams";
  static const TPropertyTable& Properties();
  using WithPublishedProperties::WithPublishedProperties;
};

class TQelGenerateImpParams : public WithPublishedProperties<TQelGenerateImpParams, TQelAlgorithmsImpProcParams> {
 public:
  static constexpr const char* kClassName = "TQelGenerateImpParams";
  static const TPropertyTable& Properties();
  using WithPublishedProperties::WithPublishedProperties;
};

class TQelFillImpParams : public WithPublishedProperties<TQelFillImpParams, TQelAlgorithmsImpProcParams> {
 public:
  static constexpr const char* kClassName = "TQelFillImpParams";
  static const TPropertyTable& Properties();
  using WithPublishedProperties::WithPublishedProperties;
};

class TQelReverseImpParams : public WithPublishedProperties<TQelReverseImpParams, TQelAlgorithmsImpProcParams> {
 public:
  static constexpr const char* kClassName = "TQelReverseImpParams";
  static const TPropertyTable& Properties();
  using WithPublishedProperties::WithPublishedProperties;
};

class TQelQuickSortImpParams : public WithPublishedProperties<TQelQuickSortImpParams, TQelAlgorithmsImpProcParams> {
 public:
  static constexpr const char* kClassName = "TQelQuickSortImpParams";
  static const TPropertyTable& Properties();
  using WithPublishedProperties::WithPublishedProperties;
  // The bounds of the QUICKSORTINT object of the same expansion.
  std::string GetLeft() const { return quickSortInterface().GetLeft(); }
  void SetLeft(const std::string& Value) { quickSortInterface().SetLeft(Value); }
  std::string GetRight() const { return quickSortInterface().GetRight(); }
  void SetRight(const std::string& Value) { quickSortInterface().SetRight(Value); }

 private:
  // The interface object as a quick-sort one; EInvalidCast otherwise.
  TQelQuickSortIntParams& quickSortInterface() const;
};

void RegisterAlgorithmsTemplates(TQelContainerRegistry& registry);

}  // namespace qel
