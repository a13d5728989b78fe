{ A hash-map template for the tests: it defines the four hash-map macros as a container
  template does and expands them for every map without an alias type (TrueMapIndex 0 to 42),
  then the alias declarations of the pairs with "string" or "Float" (AllMapIndex 0 to 50).
  With the stand-ins of map_stand_ins.inc the output compiles on its own:
  fpc -Mdelphi -Fi<this folder> -dSUPPORTS_UNICODE_STRING -dCONTAINER_ANSISTR -dMATH_SINGLE_PRECISION }
program HashMaps;

uses
  SysUtils;

(*$NOXDEFINEMACRO QELHASHMAPTYPESINT(EntryTypeName, EntryArrayTypeName, BucketTypeName, KeyTypeName, ValueTypeName)
  EntryTypeName = record
    Key: KeyTypeName;
    Value: ValueTypeName;
  end;
  EntryArrayTypeName = array of EntryTypeName;
  BucketTypeName = class
  public
    Count: Integer;
    Entries: EntryArrayTypeName;
    procedure Clear;
  end;*)

(*$NOXDEFINEMACRO QELHASHMAPTYPESIMP(EntryArrayTypeName, BucketTypeName, KeyDefault, ValueDefault)
procedure BucketTypeName.Clear;
var
  I: Integer;
begin
  for I := 0 to Count - 1 do
  begin
    Entries[I].Key := KeyDefault;
    Entries[I].Value := ValueDefault;
  end;
  Count := 0;
end;*)

(*$NOXDEFINEMACRO QELHASHMAPINT(BucketTypeName, SelfClassName, AncestorName, MapInterfaceName, KeySetInterfaceName,
  KeyCollectionInterfaceName, ValueCollectionInterfaceName, InterfaceAdditional, SectionAdditional,
  KeyOwnershipDeclaration, ValueOwnershipDeclaration, KeyConstKeyword, KeyTypeName, ValueConstKeyword, ValueTypeName)
  SelfClassName = class(AncestorName,InterfaceAdditional MapInterfaceName)
  private
    FCapacity: Integer;
    FSize: Integer;
    FBuckets: array of BucketTypeName;
    function FindBucket(KeyConstKeyword Key: KeyTypeName): BucketTypeName;
    function IndexInBucket(Bucket: BucketTypeName; KeyConstKeyword Key: KeyTypeName): Integer;SectionAdditional
  public
    constructor Create(ACapacity: Integer KeyOwnershipDeclaration ValueOwnershipDeclaration);
    destructor Destroy; override;
    procedure Clear;
    function ContainsKey(KeyConstKeyword Key: KeyTypeName): Boolean;
    function ContainsValue(ValueConstKeyword Value: ValueTypeName): Boolean;
    function GetValue(KeyConstKeyword Key: KeyTypeName): ValueTypeName;
    function KeySet: KeySetInterfaceName;
    function Keys: KeyCollectionInterfaceName;
    function Values: ValueCollectionInterfaceName;
  end;*)

(*$NOXDEFINEMACRO QELHASHMAPIMP(SelfClassName, AncestorClassName, BucketTypeName, MapInterfaceName, KeySetInterfaceName,
  KeyCollectionInterfaceName, KeyArraySetClassName, KeyItrInterfaceName, ValueCollectionInterfaceName,
  ValueArrayListClassName, KeyOwnershipDeclaration, ValueOwnershipDeclaration, OwnershipAssignments, KeyConstKeyword,
  KeyParameterName, KeyTypeName, KeyDefault, KeySimpleEqualityCompareFunctionName, KeySimpleHashConvertFunctionName,
  KeyBaseContainer, ValueConstKeyword, ValueTypeName, ValueDefault, ValueSimpleEqualityCompareFunctionName,
  ValueBaseContainerClassName, CreateKeySet, CreateKeyCollection, CreateValueCollection, MacroFooter)
constructor SelfClassName.Create(ACapacity: Integer KeyOwnershipDeclaration ValueOwnershipDeclaration);
var
  I: Integer;
begin
  inherited Create;
  FCapacity := ACapacity;
  FSize := ACapacity;
  SetLength(FBuckets, ACapacity);
  for I := 0 to ACapacity - 1 do
    FBuckets[I] := BucketTypeName.Create;OwnershipAssignments
end;

destructor SelfClassName.Destroy;
var
  I: Integer;
begin
  Clear;
  for I := 0 to FCapacity - 1 do
    FBuckets[I].Free;
  inherited Destroy;
end;

function SelfClassName.FindBucket(KeyConstKeyword Key: KeyTypeName): BucketTypeName;
begin
  Result := FBuckets[Abs(Hash(Key)) mod FCapacity];
end;

procedure SelfClassName.Clear;
var
  I, J: Integer;
begin
  for I := 0 to FCapacity - 1 do
  begin
    for J := 0 to FBuckets[I].Count - 1 do
    begin
      FreeKey(FBuckets[I].Entries[J].Key);
      FreeValue(FBuckets[I].Entries[J].Value);
    end;
    FBuckets[I].Count := 0;
  end;
end;

function SelfClassName.IndexInBucket(Bucket: BucketTypeName; KeyConstKeyword Key: KeyTypeName): Integer;
var
  I: Integer;
begin
  for I := 0 to Bucket.Count - 1 do
    if KeysEqual(Bucket.Entries[I].Key, Key) then
      Exit(I);
  Result := -1;
end;

function SelfClassName.ContainsKey(KeyConstKeyword Key: KeyTypeName): Boolean;
begin
  Result := IndexInBucket(FindBucket(Key), Key) >= 0;
end;

function SelfClassName.ContainsValue(ValueConstKeyword Value: ValueTypeName): Boolean;
var
  I, J: Integer;
begin
  for I := 0 to FCapacity - 1 do
    for J := 0 to FBuckets[I].Count - 1 do
      if ValuesEqual(FBuckets[I].Entries[J].Value, Value) then
        Exit(True);
  Result := False;
end;

function SelfClassName.GetValue(KeyConstKeyword Key: KeyTypeName): ValueTypeName;
var
  Bucket: BucketTypeName;
  I: Integer;
begin
  Bucket := FindBucket(Key);
  I := IndexInBucket(Bucket, Key);
  if I >= 0 then
    Result := Bucket.Entries[I].Value
  else
    Result := ValueDefault;
end;

function SelfClassName.KeySet: KeySetInterfaceName;
begin
  Result := CreateKeySet;
end;

function SelfClassName.Keys: KeyCollectionInterfaceName;
begin
  Result := CreateKeyCollection;
end;

function SelfClassName.Values: ValueCollectionInterfaceName;
begin
  Result := CreateValueCollection;
end;*)

(* An alias-only form of the declaration macros: for a real pair it yields nothing, so a
   loop over all the pairs declares just the aliases of the pairs with an alias type. *)
(*$NOXDEFINEMACRO QELHASHMAPTYPESINT(Alias)*)
(*$NOXDEFINEMACRO QELHASHMAPINT(Alias)*)

{$I map_stand_ins.inc}

type
{$NOXLOOP TrueMapIndex TrueMapCount
(*$NOXEXPANDMACRO QELHASHMAPTYPESINT(,,,,)*)
(*$NOXEXPANDMACRO QELHASHMAPINT(,,,,,,,,,,,,,,)*)
}
{$NOXLOOP AllMapIndex AllMapCount
(*$NOXEXPANDMACRO QELHASHMAPTYPESINT()*)
(*$NOXEXPANDMACRO QELHASHMAPINT()*)
}

{$NOXLOOP TrueMapIndex TrueMapCount
(*$NOXEXPANDMACRO QELHASHMAPTYPESIMP(,,,)*)
(*$NOXEXPANDMACRO QELHASHMAPIMP(,,,,,,,,,,,,,,,,,,,,,,,,,,,,)*)
}

begin
end.
