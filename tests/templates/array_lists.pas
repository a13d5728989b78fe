unit array_lists;

{ The array list classes of the container library and their iterators, declared and
  implemented for each true element type, deleting items with the algorithms template's
  MoveArray. The iterator comes first with a forward declaration of its list. }

{$DEFINE SUPPORTS_UNICODE_STRING}

interface

uses
  container_intf, algorithms, abstract_containers;

type
{$NOXDEFINEMACRO QELARRAYLISTITRINT(SelfClassName, ListClassName, ConstKeyword, ParameterName, TypeName, GetterFunctionName, SetterProcedureName)
  ListClassName = class;
  SelfClassName = class(TInterfacedObject)
  private
    FOwnList: ListClassName;
    FCursor: Integer;
  public
    constructor Create(AOwnList: ListClassName);
    function HasNext: Boolean;
    function Next: TypeName;
    procedure SetterProcedureName(ConstKeyword ParameterName: TypeName);
  end;
}
{$NOXDEFINEMACRO QELARRAYLISTINT(SelfClassName, AncestorClassName, BaseContainerInterfaceName, FlatContainerInterfaceName, DynArrayType, InterfaceAdditional, SectionAdditional, CollectionFlags, OwnershipDeclaration, ConstKeyword, ParameterName, TypeName, GetterFunctionName, SetterProcedureName)
  SelfClassName = class(AncestorClassName, BaseContainerInterfaceName,InterfaceAdditional FlatContainerInterfaceName)
  private
    FElements: DynArrayType;
    FSize: Integer;SectionAdditional
  public
    constructor Create(ACapacity: IntegerOwnershipDeclaration);
    function Add(ConstKeyword ParameterName: TypeName): Boolean;CollectionFlags
    function Contains(ConstKeyword ParameterName: TypeName): Boolean;CollectionFlags
    procedure Delete(Index: Integer);
    function GetterFunctionName(Index: Integer): TypeName;
    procedure SetterProcedureName(Index: Integer; ConstKeyword ParameterName: TypeName);
    function Size: Integer;
  end;
}
{$NOXLOOP TrueTypeIndex TrueTypeCount
(*$NOXEXPANDMACRO QELARRAYLISTITRINT(,,,,,,)*)
(*$NOXEXPANDMACRO QELARRAYLISTINT(,,,,,,,,,,,,,)*)
}

implementation

{ The expansion appends the footer, the class's CreateEmptyContainer. }
{$NOXDEFINEMACRO QELARRAYLISTIMP(SelfClassName, OwnershipDeclaration, OwnershipParameterName, MoveArrayProcedureName, ConstKeyword, ParameterName, GetterFunctionName, SetterProcedureName, TypeName, DefaultValue)
constructor SelfClassName.Create(ACapacity: IntegerOwnershipDeclaration);
begin
  inherited Create(*$IFDEF OWNABLE*)(OwnershipParameterName)(*$ENDIF*);
  SetLength(FElements, ACapacity);
  FSize := 0;
end;

function SelfClassName.Add(ConstKeyword ParameterName: TypeName): Boolean;
begin
  if FSize = Length(FElements) then
    SetLength(FElements, FSize + 16);
  FElements[FSize] := ParameterName;
  Inc(FSize);
  Result := True;
end;

function SelfClassName.Contains(ConstKeyword ParameterName: TypeName): Boolean;
var
  I: Integer;
begin
  for I := 0 to FSize - 1 do
    if FElements[I] = ParameterName then
      Exit(True);
  Result := False;
end;

procedure SelfClassName.Delete(Index: Integer);
begin
  MoveArrayProcedureName(FElements, Index + 1, Index, FSize - Index - 1);
  Dec(FSize);
  FElements[FSize] := DefaultValue;
end;

function SelfClassName.GetterFunctionName(Index: Integer): TypeName;
begin
  Result := FElements[Index];
end;

procedure SelfClassName.SetterProcedureName(Index: Integer; ConstKeyword ParameterName: TypeName);
begin
  FElements[Index] := ParameterName;
end;

function SelfClassName.Size: Integer;
begin
  Result := FSize;
end;}
{$NOXDEFINEMACRO QELARRAYLISTITRIMP(SelfClassName, ListClassName, ConstKeyword, ParameterName, TypeName, GetterFunctionName, SetterProcedureName)
constructor SelfClassName.Create(AOwnList: ListClassName);
begin
  inherited Create;
  FOwnList := AOwnList;
  FCursor := 0;
end;

function SelfClassName.HasNext: Boolean;
begin
  Result := FCursor < FOwnList.Size;
end;

function SelfClassName.Next: TypeName;
begin
  Result := FOwnList.GetterFunctionName(FCursor);
  Inc(FCursor);
end;

procedure SelfClassName.SetterProcedureName(ConstKeyword ParameterName: TypeName);
begin
  FOwnList.SetterProcedureName(FCursor - 1, ParameterName);
end;
}
{$NOXLOOP TrueTypeIndex TrueTypeCount
(*$NOXEXPANDMACRO QELARRAYLISTIMP(,,,,,,,,,)*)
(*$NOXEXPANDMACRO QELARRAYLISTITRIMP(,,,,,,)*)
}

end.
