{ A sorted-map template for the tests: it defines the three sorted-map macros as a container
  template does and expands them for every map without an alias type (TrueMapIndex 0 to 42),
  then the alias declarations of the pairs with "string" or "Float" (AllMapIndex 0 to 50).
  With the stand-ins of map_stand_ins.inc the output compiles on its own:
  fpc -Mdelphi -Fi<this folder> -dSUPPORTS_UNICODE_STRING -dCONTAINER_ANSISTR -dMATH_SINGLE_PRECISION }
program SortedMaps;

uses
  SysUtils;

(*$NOXDEFINEMACRO QELSORTEDMAPTYPESINT(EntryTypeName, EntryArrayTypeName, KeyTypeName, ValueTypeName)
  EntryTypeName = record
    Key: KeyTypeName;
    Value: ValueTypeName;
  end;
  EntryArrayTypeName = array of EntryTypeName;*)

(*$NOXDEFINEMACRO QELSORTEDMAPINT(EntryTypeName, EntryArrayTypeName, SelfClassName, AncestorName, StdMapInterfaceName,
  SortedMapInterfaceName, KeySetInterfaceName, ValueCollectionInterfaceName, InterfaceAdditional, SectionAdditional,
  KeyOwnershipDeclaration, ValueOwnershipDeclaration, KeyConstKeyword, KeyTypeName, ValueConstKeyword, ValueTypeName)
  SelfClassName = class(AncestorName,InterfaceAdditional SortedMapInterfaceName)
  private
    FSize: Integer;
    FCount: Integer;
    FEntries: EntryArrayTypeName;
    function BinarySearch(KeyConstKeyword Key: KeyTypeName): Integer;SectionAdditional
  public
    constructor Create(ACapacity: Integer KeyOwnershipDeclaration ValueOwnershipDeclaration);
    destructor Destroy; override;
    procedure Clear;
    function ContainsKey(KeyConstKeyword Key: KeyTypeName): Boolean;
    function ContainsValue(ValueConstKeyword Value: ValueTypeName): Boolean;
    function FirstKey: KeyTypeName;
    function GetValue(KeyConstKeyword Key: KeyTypeName): ValueTypeName;
    function KeySet: KeySetInterfaceName;
    function Values: ValueCollectionInterfaceName;
  end;*)

(*$NOXDEFINEMACRO QELSORTEDMAPIMP(EntryTypeName, EntryArrayTypeName, SelfClassName, AncestorClassName, StdMapInterfaceName,
  SortedMapInterfaceName, KeySetInterfaceName, KeyItrInterfaceName, ValueCollectionInterfaceName,
  KeyOwnershipDeclaration, ValueOwnershipDeclaration, OwnershipAssignments, KeyConstKeyword, KeyTypeName, KeyDefault,
  KeySimpleCompareFunctionName, KeyBaseContainer, ValueConstKeyword, ValueTypeName, ValueDefault,
  ValueSimpleCompareFunctionName, ValueBaseContainerClassName, CreateKeySet, CreateValueCollection, MacroFooter)
constructor SelfClassName.Create(ACapacity: Integer KeyOwnershipDeclaration ValueOwnershipDeclaration);
begin
  inherited Create;
  FSize := ACapacity;
  SetLength(FEntries, ACapacity);OwnershipAssignments
end;

destructor SelfClassName.Destroy;
begin
  Clear;
  inherited Destroy;
end;

function SelfClassName.BinarySearch(KeyConstKeyword Key: KeyTypeName): Integer;
var
  Low, High, Middle, Comparison: Integer;
begin
  Low := 0;
  High := FCount - 1;
  while Low <= High do
  begin
    Middle := (Low + High) div 2;
    Comparison := KeysCompare(FEntries[Middle].Key, Key);
    if Comparison = 0 then
      Exit(Middle);
    if Comparison < 0 then
      Low := Middle + 1
    else
      High := Middle - 1;
  end;
  Result := -1;
end;

procedure SelfClassName.Clear;
var
  I: Integer;
begin
  for I := 0 to FCount - 1 do
  begin
    FreeKey(FEntries[I].Key);
    FreeValue(FEntries[I].Value);
  end;
  FCount := 0;
end;

function SelfClassName.ContainsKey(KeyConstKeyword Key: KeyTypeName): Boolean;
begin
  Result := BinarySearch(Key) >= 0;
end;

function SelfClassName.ContainsValue(ValueConstKeyword Value: ValueTypeName): Boolean;
var
  I: Integer;
begin
  for I := 0 to FCount - 1 do
    if ValuesCompare(FEntries[I].Value, Value) = 0 then
      Exit(True);
  Result := False;
end;

function SelfClassName.FirstKey: KeyTypeName;
begin
  if FCount > 0 then
    Result := FEntries[0].Key
  else
    Result := KeyDefault;
end;

function SelfClassName.GetValue(KeyConstKeyword Key: KeyTypeName): ValueTypeName;
var
  Index: Integer;
begin
  Index := BinarySearch(Key);
  if Index >= 0 then
    Result := FEntries[Index].Value
  else
    Result := ValueDefault;
end;

function SelfClassName.KeySet: KeySetInterfaceName;
begin
  Result := CreateKeySet;
end;

function SelfClassName.Values: ValueCollectionInterfaceName;
begin
  Result := CreateValueCollection;
end;*)

(* An alias-only form of the declaration macros: for a real pair it yields nothing, so a
   loop over all the pairs declares just the aliases of the pairs with an alias type. *)
(*$NOXDEFINEMACRO QELSORTEDMAPTYPESINT(Alias)*)
(*$NOXDEFINEMACRO QELSORTEDMAPINT(Alias)*)

{$I map_stand_ins.inc}

type
{$NOXLOOP TrueMapIndex TrueMapCount
(*$NOXEXPANDMACRO QELSORTEDMAPTYPESINT(,,,)*)
(*$NOXEXPANDMACRO QELSORTEDMAPINT(,,,,,,,,,,,,,,,)*)
}
{$NOXLOOP AllMapIndex AllMapCount
(*$NOXEXPANDMACRO QELSORTEDMAPTYPESINT()*)
(*$NOXEXPANDMACRO QELSORTEDMAPINT()*)
}

{$NOXLOOP TrueMapIndex TrueMapCount
(*$NOXEXPANDMACRO QELSORTEDMAPIMP(,,,,,,,,,,,,,,,,,,,,,,,,)*)
}

begin
end.
