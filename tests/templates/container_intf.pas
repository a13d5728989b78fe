unit container_intf;

{ The interface, procedure and function type declarations of the container library, one set
  for each true element type. The prologue stands in for the declarations that the container
  library keeps in units of its own: the base interfaces and the dynamic array types. }

{$DEFINE SUPPORTS_UNICODE_STRING}

interface

type
  IQelBaseContainer = interface
    ['{C517175A-028E-486A-BF27-5EF7FC3101D9}']
  end;
  IQelAbstractIterator = interface
    ['{1064D0B4-D9FC-475D-88BE-520490013B46}']
  end;
  IQelStrBaseContainer = interface(IQelBaseContainer)
    ['{9753E1D7-F093-4D5C-8B32-40403F6F700E}']
  end;

  IQelIntfContainer = interface(IQelBaseContainer) end;
  IQelAnsiStrContainer = interface(IQelStrBaseContainer) end;
  IQelWideStrContainer = interface(IQelStrBaseContainer) end;
  IQelUnicodeStrContainer = interface(IQelStrBaseContainer) end;
  IQelSingleContainer = interface(IQelBaseContainer) end;
  IQelDoubleContainer = interface(IQelBaseContainer) end;
  IQelExtendedContainer = interface(IQelBaseContainer) end;
  IQelIntegerContainer = interface(IQelBaseContainer) end;
  IQelCardinalContainer = interface(IQelBaseContainer) end;
  IQelInt64Container = interface(IQelBaseContainer) end;
  IQelPtrContainer = interface(IQelBaseContainer) end;
  IQelContainer = interface(IQelBaseContainer) end;

  IQelIntfFlatContainer = interface(IQelIntfContainer) end;
  IQelAnsiStrFlatContainer = interface(IQelAnsiStrContainer) end;
  IQelWideStrFlatContainer = interface(IQelWideStrContainer) end;
  IQelUnicodeStrFlatContainer = interface(IQelUnicodeStrContainer) end;
  IQelSingleFlatContainer = interface(IQelSingleContainer) end;
  IQelDoubleFlatContainer = interface(IQelDoubleContainer) end;
  IQelExtendedFlatContainer = interface(IQelExtendedContainer) end;
  IQelIntegerFlatContainer = interface(IQelIntegerContainer) end;
  IQelCardinalFlatContainer = interface(IQelCardinalContainer) end;
  IQelInt64FlatContainer = interface(IQelInt64Container) end;
  IQelPtrFlatContainer = interface(IQelPtrContainer) end;
  IQelFlatContainer = interface(IQelContainer) end;

  TDynIInterfaceArray = array of IInterface;
  TDynAnsiStringArray = array of AnsiString;
  TDynWideStringArray = array of WideString;
  TDynUnicodeStringArray = array of UnicodeString;
  TDynSingleArray = array of Single;
  TDynDoubleArray = array of Double;
  TDynExtendedArray = array of Extended;
  TDynIntegerArray = array of Integer;
  TDynCardinalArray = array of Cardinal;
  TDynInt64Array = array of Int64;
  TDynPointerArray = array of Pointer;
  TDynObjectArray = array of TObject;

{$NOXDEFINEMACRO ITERPROCEDURE(IterateProcedureTypeName, ConstKeyword, ParameterName, TypeName)
  IterateProcedureTypeName = procedure(ConstKeyword ParameterName: TypeName);}
{$NOXDEFINEMACRO APPLYFUNCTION(ApplyFunctionTypeName, ConstKeyword, ParameterName, TypeName)
  ApplyFunctionTypeName = function(ConstKeyword ParameterName: TypeName): TypeName;}
{$NOXDEFINEMACRO COMPAREFUNCTION(CompareFunctionTypeName, ConstKeyword, TypeName)
  CompareFunctionTypeName = function(ConstKeyword Obj1, Obj2: TypeName): Integer;}
{$NOXDEFINEMACRO EQUALITYCOMPAREFUNCTION(EqualityCompareFunctionTypeName, ConstKeyword, TypeName)
  EqualityCompareFunctionTypeName = function(ConstKeyword Obj1, Obj2: TypeName): Boolean;}
{$NOXDEFINEMACRO HASHFUNCTION(HashConvertFunctionTypeName, ConstKeyword, ParameterName, TypeName)
  HashConvertFunctionTypeName = function(ConstKeyword ParameterName: TypeName): Integer;}
{$NOXDEFINEMACRO EQUALITYCOMPARER(InterfaceName, GUID, EqualityCompareFunctionTypeName, ConstKeyword, TypeName)
  InterfaceName = interface
    ['GUID']
    function GetEqualityCompare: EqualityCompareFunctionTypeName;
    procedure SetEqualityCompare(Value: EqualityCompareFunctionTypeName);
    function ItemsEqual(ConstKeyword A, B: TypeName): Boolean;
  end;}
{$NOXDEFINEMACRO COMPARER(InterfaceName, GUID, CompareFunctionTypeName, ConstKeyword, TypeName)
  InterfaceName = interface
    ['GUID']
    function GetCompare: CompareFunctionTypeName;
    procedure SetCompare(Value: CompareFunctionTypeName);
    function ItemsCompare(ConstKeyword A, B: TypeName): Integer;
  end;}
{$NOXDEFINEMACRO HASHCONVERTER(InterfaceName, GUID, HashConvertFunctionTypeName, ConstKeyword, ParameterName, TypeName)
  InterfaceName = interface
    ['GUID']
    function GetHashConvert: HashConvertFunctionTypeName;
    procedure SetHashConvert(Value: HashConvertFunctionTypeName);
    function Hash(ConstKeyword ParameterName: TypeName): Integer;
  end;}
{$NOXDEFINEMACRO RELEASEEVENT(EventTypeName, ParameterName, TypeName)
  EventTypeName = procedure(Sender: TObject; var ParameterName: TypeName) of object;}
{$NOXDEFINEMACRO OWNER(InterfaceName, AncestorName, GUID, ReleaserFunctionName, ReleaseEventName, ReleaseEventTypeName, ParameterName, TypeName, OwnerAdditional)
  InterfaceName = interface(AncestorName)
    ['GUID']
    function ReleaserFunctionName(var ParameterName: TypeName): TypeName;
    function GetReleaseEventName: ReleaseEventTypeName;
    procedure SetReleaseEventName(Value: ReleaseEventTypeName);
    property ReleaseEventName: ReleaseEventTypeName read GetReleaseEventName write SetReleaseEventName;OwnerAdditional
  end;}
{$NOXDEFINEMACRO ITERATOR(InterfaceName, AncestorName, GUID, ConstKeyword, ParameterName, TypeName, GetterFunctionName, SetterProcedureName)
  InterfaceName = interface(AncestorName)
    ['GUID']
    function Add(ConstKeyword ParameterName: TypeName): Boolean;
    function HasNext: Boolean;
    function HasPrevious: Boolean;
    function GetterFunctionName: TypeName;
    procedure SetterProcedureName(ConstKeyword ParameterName: TypeName);
    function Next: TypeName;
    function Previous: TypeName;
  end;}
{$NOXDEFINEMACRO TREEITERATOR(InterfaceName, AncestorName, GUID, ConstKeyword, ParameterName, TypeName)
  InterfaceName = interface(AncestorName)
    ['GUID']
    function AddChild(ConstKeyword ParameterName: TypeName): Boolean;
    function Parent: TypeName;
  end;}
{$NOXDEFINEMACRO BINTREEITERATOR(InterfaceName, AncestorName, GUID, TypeName)
  InterfaceName = interface(AncestorName)
    ['GUID']
    function Left: TypeName;
    function Right: TypeName;
  end;}
{$NOXDEFINEMACRO COLLECTION(InterfaceName, AncestorName, GUID, ConstKeyword, ParameterName, TypeName, ItrName)
  InterfaceName = interface(AncestorName)
    ['GUID']
    function Add(ConstKeyword ParameterName: TypeName): Boolean;
    function AddAll(const ACollection: InterfaceName): Boolean;
    function Contains(ConstKeyword ParameterName: TypeName): Boolean;
    function First: ItrName;
    function Size: Integer;
  end;}
{$NOXDEFINEMACRO LIST(InterfaceName, ListInterfaceName, AncestorName, CollectionInterfaceName, GUID, ConstKeyword, ParameterName, TypeName, GetterFunctionName, SetterProcedureName, ArrayPropertyName)
  InterfaceName = interface(AncestorName)
    ['GUID']
    function GetterFunctionName(Index: Integer): TypeName;
    procedure SetterProcedureName(Index: Integer; ConstKeyword ParameterName: TypeName);
    function SubList(First, Count: Integer): InterfaceName;
    property ArrayPropertyName[Key: Integer]: TypeName read GetterFunctionName write SetterProcedureName;
  end;}
{$NOXDEFINEMACRO ARRAY(InterfaceName, AncestorName, GUID, ConstKeyword, ParameterName, TypeName, GetterFunctionName, SetterProcedureName, ArrayPropertyName)
  InterfaceName = interface(AncestorName)
    ['GUID']
    property ArrayPropertyName[Key: Integer]: TypeName read GetterFunctionName write SetterProcedureName; default;
  end;}
{$NOXDEFINEMACRO SET(InterfaceName, SetInterfaceName, AncestorName, CollectionInterfaceName, GUID)
  InterfaceName = interface(AncestorName)
    ['GUID']
    procedure Intersect(const ACollection: AncestorName);
  end;}
{$NOXDEFINEMACRO TREE(InterfaceName, AncestorName, GUID, ItrName)
  InterfaceName = interface(AncestorName)
    ['GUID']
    function GetRoot: ItrName;
  end;}
{$NOXDEFINEMACRO SORTPROC(SortProcedureTypeName, ListInterfaceName, CompareFunctionTypeName)
  SortProcedureTypeName = procedure(const AList: ListInterfaceName; L, R: Integer; AComparator: CompareFunctionTypeName);}
{$NOXDEFINEMACRO QUEUE(InterfaceName, AncestorName, GUID, ConstKeyword, ParameterName, TypeName)
  InterfaceName = interface(AncestorName)
    ['GUID']
    function Dequeue: TypeName;
    procedure Enqueue(ConstKeyword ParameterName: TypeName);
  end;}
{$NOXDEFINEMACRO SORTEDSET(InterfaceName, AncestorName, GUID, ConstKeyword, TypeName)
  InterfaceName = interface(AncestorName)
    ['GUID']
    function Last: TypeName;
  end;}
{$NOXDEFINEMACRO STACK(InterfaceName, AncestorName, GUID, ConstKeyword, ParameterName, TypeName)
  InterfaceName = interface(AncestorName)
    ['GUID']
    function Pop: TypeName;
    procedure Push(ConstKeyword ParameterName: TypeName);
  end;}
{$NOXLOOP TrueTypeIndex TrueTypeCount
(*$NOXEXPANDMACRO ITERPROCEDURE(,,,)*)
(*$NOXEXPANDMACRO APPLYFUNCTION(,,,)*)
(*$NOXEXPANDMACRO COMPAREFUNCTION(,,)*)
(*$NOXEXPANDMACRO EQUALITYCOMPAREFUNCTION(,,)*)
(*$NOXEXPANDMACRO HASHFUNCTION(,,,)*)
(*$NOXEXPANDMACRO EQUALITYCOMPARER(,,,,)*)
(*$NOXEXPANDMACRO COMPARER(,,,,)*)
(*$NOXEXPANDMACRO HASHCONVERTER(,,,,,)*)
(*$NOXEXPANDMACRO RELEASEEVENT(,,)*)
(*$NOXEXPANDMACRO OWNER(,,,,,,,,)*)
(*$NOXEXPANDMACRO ITERATOR(,,,,,,,)*)
(*$NOXEXPANDMACRO TREEITERATOR(,,,,,)*)
(*$NOXEXPANDMACRO BINTREEITERATOR(,,,)*)
(*$NOXEXPANDMACRO COLLECTION(,,,,,,)*)
(*$NOXEXPANDMACRO LIST(,,,,,,,,,,)*)
(*$NOXEXPANDMACRO ARRAY(,,,,,,,,)*)
(*$NOXEXPANDMACRO SET(,,,,)*)
(*$NOXEXPANDMACRO TREE(,,,)*)
(*$NOXEXPANDMACRO SORTPROC(,,)*)
(*$NOXEXPANDMACRO QUEUE(,,,,,)*)
(*$NOXEXPANDMACRO SORTEDSET(,,,,)*)
(*$NOXEXPANDMACRO STACK(,,,,,)*)
}

implementation

end.
