unit linked_lists;

{ The linked list classes of the container library with their items and iterators, declared
  and implemented for each true element type. A list starts with the items of the collection
  it is given (none for nil); an owning list frees its objects with the items. }

{$DEFINE SUPPORTS_UNICODE_STRING}

interface

uses
  container_intf, abstract_containers;

type
{$NOXDEFINEMACRO QELLINKEDLISTTYPESINT(ItemClassName, TypeName)
  ItemClassName = class
  public
    Value: TypeName;
    Next: ItemClassName;
  end;
}
{$NOXDEFINEMACRO QELLINKEDLISTITRINT(SelfClassName, ListClassName, ItemClassName, TypeName)
  ListClassName = class;
  SelfClassName = class(TInterfacedObject)
  private
    FOwnList: ListClassName;
    FCursor: ItemClassName;
  public
    constructor Create(AOwnList: ListClassName; AStart: ItemClassName);
    function HasNext: Boolean;
    function Next: TypeName;
    procedure ReleaseCurrent;
  end;
}
{$NOXDEFINEMACRO QELLINKEDLISTINT(ItemClassName, SelfClassName, AncestorClassName, BaseContainerInterfaceName, FlatContainerInterfaceName, CollectionInterfaceName, InterfaceAdditional, SectionAdditional, CollectionFlags, OwnershipDeclaration, ConstKeyword, ParameterName, TypeName, GetterFunctionName)
  SelfClassName = class(AncestorClassName, BaseContainerInterfaceName,InterfaceAdditional FlatContainerInterfaceName)
  private
    FStart: ItemClassName;
    FEnd: ItemClassName;
    FSize: Integer;SectionAdditional
  public
    constructor Create(const ACollection: CollectionInterfaceNameOwnershipDeclaration);
    destructor Destroy; override;
    function Add(ConstKeyword ParameterName: TypeName): Boolean;CollectionFlags
    function Contains(ConstKeyword ParameterName: TypeName): Boolean;CollectionFlags
    function GetterFunctionName(Index: Integer): TypeName;
    function Size: Integer;
  end;
}
{$NOXLOOP TrueTypeIndex TrueTypeCount
(*$NOXEXPANDMACRO QELLINKEDLISTTYPESINT(,)*)
(*$NOXEXPANDMACRO QELLINKEDLISTITRINT(,,,)*)
(*$NOXEXPANDMACRO QELLINKEDLISTINT(,,,,,,,,,,,,,)*)
}

implementation

{ The expansion appends the footer, the class's CreateEmptyContainer. }
{$NOXDEFINEMACRO QELLINKEDLISTIMP(SelfClassName, ItemClassName, CollectionInterfaceName, ItrInterfaceName, OwnershipDeclaration, OwnershipParameterName, ConstKeyword, ParameterName, TypeName, GetterFunctionName, ReleaserFunctionName)
constructor SelfClassName.Create(const ACollection: CollectionInterfaceNameOwnershipDeclaration);
var
  It: ItrInterfaceName;
begin
  inherited Create(*$IFDEF OWNABLE*)(OwnershipParameterName)(*$ENDIF*);
  if ACollection <> nil then
  begin
    It := ACollection.First;
    while It.HasNext do
      Add(It.Next);
  end;
end;

destructor SelfClassName.Destroy;
var
  Item: ItemClassName;
begin
  while FStart <> nil do
  begin
    Item := FStart;
    FStart := Item.Next;(*$IFDEF OWNABLE*)
    ReleaserFunctionName(Item.Value);(*$ENDIF*)
    Item.Free;
  end;
  inherited Destroy;
end;

function SelfClassName.Add(ConstKeyword ParameterName: TypeName): Boolean;
var
  Item: ItemClassName;
begin
  Item := ItemClassName.Create;
  Item.Value := ParameterName;
  if FEnd = nil then
    FStart := Item
  else
    FEnd.Next := Item;
  FEnd := Item;
  Inc(FSize);
  Result := True;
end;

function SelfClassName.Contains(ConstKeyword ParameterName: TypeName): Boolean;
var
  Item: ItemClassName;
begin
  Item := FStart;
  while (Item <> nil) and (Item.Value <> ParameterName) do
    Item := Item.Next;
  Result := Item <> nil;
end;

function SelfClassName.GetterFunctionName(Index: Integer): TypeName;
var
  Item: ItemClassName;
begin
  Item := FStart;
  while Index > 0 do
  begin
    Item := Item.Next;
    Dec(Index);
  end;
  Result := Item.Value;
end;

function SelfClassName.Size: Integer;
begin
  Result := FSize;
end;}
{$NOXDEFINEMACRO QELLINKEDLISTITRIMP(SelfClassName, ListClassName, ItemClassName, TypeName, DefaultValue, ReleaserCall)
constructor SelfClassName.Create(AOwnList: ListClassName; AStart: ItemClassName);
begin
  inherited Create;
  FOwnList := AOwnList;
  FCursor := AStart;
end;

function SelfClassName.HasNext: Boolean;
begin
  Result := FCursor <> nil;
end;

function SelfClassName.Next: TypeName;
begin
  Result := DefaultValue;
  if FCursor <> nil then
  begin
    Result := FCursor.Value;
    FCursor := FCursor.Next;
  end;
end;

procedure SelfClassName.ReleaseCurrent;
begin
  if FCursor <> nil then
    ReleaserCall
end;
}
{$NOXLOOP TrueTypeIndex TrueTypeCount
(*$NOXEXPANDMACRO QELLINKEDLISTIMP(,,,,,,,,,,)*)
(*$NOXEXPANDMACRO QELLINKEDLISTITRIMP(,,,,,)*)
}

end.
