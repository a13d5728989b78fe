unit vectors;

{ The vector classes of the container library and their iterators, declared and implemented
  for each true element type, making room for an inserted item with the algorithms
  template's MoveArray. The iterator comes first with a forward declaration of its vector
  and walks it from the end. }

{$DEFINE SUPPORTS_UNICODE_STRING}

interface

uses
  container_intf, algorithms, abstract_containers;

type
{$NOXDEFINEMACRO QELVECTORITRINT(SelfClassName, ListClassName, TypeName)
  ListClassName = class;
  SelfClassName = class(TInterfacedObject)
  private
    FOwnList: ListClassName;
    FCursor: Integer;
  public
    constructor Create(AOwnList: ListClassName);
    function HasPrevious: Boolean;
    function Previous: TypeName;
  end;
}
{$NOXDEFINEMACRO QELVECTORINT(SelfClassName, AncestorClassName, BaseContainerInterfaceName, FlatContainerInterfaceName, InterfaceAdditional, SectionAdditional, CollectionFlags, OwnershipDeclaration, ConstKeyword, ParameterName, TypeName, DynArrayType, GetterFunctionName)
  SelfClassName = class(AncestorClassName, BaseContainerInterfaceName,InterfaceAdditional FlatContainerInterfaceName)
  private
    FItems: DynArrayType;
    FSize: Integer;SectionAdditional
  public
    constructor Create(ACapacity: IntegerOwnershipDeclaration);
    function Add(ConstKeyword ParameterName: TypeName): Boolean;CollectionFlags
    function Contains(ConstKeyword ParameterName: TypeName): Boolean;CollectionFlags
    procedure Insert(Index: Integer; ConstKeyword ParameterName: TypeName);
    function GetterFunctionName(Index: Integer): TypeName;
    function Size: Integer;
  end;
}
{$NOXLOOP TrueTypeIndex TrueTypeCount
(*$NOXEXPANDMACRO QELVECTORITRINT(,,)*)
(*$NOXEXPANDMACRO QELVECTORINT(,,,,,,,,,,,,)*)
}

implementation

{ The expansion appends the footer, the class's CreateEmptyContainer. }
{$NOXDEFINEMACRO QELVECTORIMP(SelfClassName, OwnershipDeclaration, OwnershipParameterName, MoveArrayProcedureName, ConstKeyword, ParameterName, TypeName, GetterFunctionName)
constructor SelfClassName.Create(ACapacity: IntegerOwnershipDeclaration);
begin
  inherited Create(*$IFDEF OWNABLE*)(OwnershipParameterName)(*$ENDIF*);
  SetLength(FItems, ACapacity);
  FSize := 0;
end;

function SelfClassName.Add(ConstKeyword ParameterName: TypeName): Boolean;
begin
  Insert(FSize, ParameterName);
  Result := True;
end;

function SelfClassName.Contains(ConstKeyword ParameterName: TypeName): Boolean;
var
  I: Integer;
begin
  Result := False;
  for I := 0 to FSize - 1 do
    Result := Result or (FItems[I] = ParameterName);
end;

procedure SelfClassName.Insert(Index: Integer; ConstKeyword ParameterName: TypeName);
begin
  if FSize = Length(FItems) then
    SetLength(FItems, 2 * FSize + 1);
  MoveArrayProcedureName(FItems, Index, Index + 1, FSize - Index);
  FItems[Index] := ParameterName;
  Inc(FSize);
end;

function SelfClassName.GetterFunctionName(Index: Integer): TypeName;
begin
  Result := FItems[Index];
end;

function SelfClassName.Size: Integer;
begin
  Result := FSize;
end;}
{$NOXDEFINEMACRO QELVECTORITRIMP(SelfClassName, ListClassName, TypeName, GetterFunctionName)
constructor SelfClassName.Create(AOwnList: ListClassName);
begin
  inherited Create;
  FOwnList := AOwnList;
  FCursor := AOwnList.Size;
end;

function SelfClassName.HasPrevious: Boolean;
begin
  Result := FCursor > 0;
end;

function SelfClassName.Previous: TypeName;
begin
  Dec(FCursor);
  Result := FOwnList.GetterFunctionName(FCursor);
end;
}
{$NOXLOOP TrueTypeIndex TrueTypeCount
(*$NOXEXPANDMACRO QELVECTORIMP(,,,,,,,)*)
(*$NOXEXPANDMACRO QELVECTORITRIMP(,,,)*)
}

end.
