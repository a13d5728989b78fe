{ The beginning of a unit around the sample stack template, so that Free Pascal can compile
  what it generates: stand-ins for the interfaces and base classes the generated classes
  name, made for each real type by a stack-family macro of four parameters (which takes its
  arguments from the same parameters as the template's own). stacks_unit_end.pas ends it. }
unit GeneratedStacks;

{$mode delphi}

interface

type
  IQelIntfCloneable = interface end;
  IQelCloneable = interface end;
  IQelStrBaseContainer = interface end;
  IQelObjectOwner = interface end;
  TQelAbstractContainerBase = class(TInterfacedObject)
  protected
    function CreateEmptyContainer: TQelAbstractContainerBase; virtual; abstract;
    procedure AssignPropertiesTo(Dest: TQelAbstractContainerBase);
  public
    constructor Create; virtual;
  end;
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
{$NOXDEFINEMACRO QELSTACKINT(BaseContainerInterfaceName, StackInterfaceName, EqualityComparerInterfaceName, AncestorClassName)
  BaseContainerInterfaceName = interface end;
  StackInterfaceName = interface end;
  EqualityComparerInterfaceName = interface end;
  AncestorClassName = class(TQelAbstractContainerBase) end;}
{$NOXLOOP TrueTypeIndex TrueTypeCount
(*$NOXEXPANDMACRO QELSTACKINT(,,,)*)
}
{$NOXUNDEFMACRO QELSTACKINT(BaseContainerInterfaceName, StackInterfaceName, EqualityComparerInterfaceName, AncestorClassName)}
