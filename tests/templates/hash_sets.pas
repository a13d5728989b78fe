unit hash_sets;

{ The hash set classes of the container library with their buckets and iterators, declared
  and implemented for each true element type. An item's bucket comes from the hash converter
  when one is set, else every item shares the first bucket; removing an item closes the gap
  with the algorithms template's MoveArray. }

{$DEFINE SUPPORTS_UNICODE_STRING}

interface

uses
  container_intf, algorithms, abstract_containers;

type
{$NOXDEFINEMACRO QELHASHSETTYPEINT(BucketTypeName, DynArrayTypeName)
  BucketTypeName = class
  public
    Count: Integer;
    Entries: DynArrayTypeName;
  end;
}
{$NOXDEFINEMACRO QELHASHSETITRINT(SelfClassName, HashSetClassName, TypeName)
  HashSetClassName = class;
  SelfClassName = class(TInterfacedObject)
  private
    FOwnSet: HashSetClassName;
    FBucket: Integer;
    FEntry: Integer;
  public
    constructor Create(AOwnSet: HashSetClassName);
    function HasNext: Boolean;
    function Next: TypeName;
  end;
}
{$NOXDEFINEMACRO QELHASHSETINT(SelfClassName, AncestorClassName, BaseContainerInterfaceName, FlatContainerInterfaceName, BucketTypeName, HashConverterInterfaceName, InterfaceAdditional, SectionAdditional, CollectionFlags, ConstKeyword, ParameterName, TypeName, OwnershipDeclaration)
  SelfClassName = class(AncestorClassName, BaseContainerInterfaceName,InterfaceAdditional FlatContainerInterfaceName)
  private
    FBuckets: array of BucketTypeName;
    FSize: Integer;
    FHashConverter: HashConverterInterfaceName;
    function BucketOf(ConstKeyword ParameterName: TypeName): BucketTypeName;
    function IndexInBucket(Bucket: BucketTypeName; ConstKeyword ParameterName: TypeName): Integer;SectionAdditional
  public
    constructor Create(ACapacity: IntegerOwnershipDeclaration);
    destructor Destroy; override;
    function Add(ConstKeyword ParameterName: TypeName): Boolean;CollectionFlags
    function Contains(ConstKeyword ParameterName: TypeName): Boolean;CollectionFlags
    function Remove(ConstKeyword ParameterName: TypeName): Boolean;
    function Size: Integer;
    property HashConverter: HashConverterInterfaceName read FHashConverter write FHashConverter;
  end;
}
{$NOXLOOP TrueTypeIndex TrueTypeCount
(*$NOXEXPANDMACRO QELHASHSETTYPEINT(,)*)
(*$NOXEXPANDMACRO QELHASHSETITRINT(,,)*)
(*$NOXEXPANDMACRO QELHASHSETINT(,,,,,,,,,,,,)*)
}

implementation

{ The expansion appends the footer, the class's CreateEmptyContainer. }
{$NOXDEFINEMACRO QELHASHSETIMP(SelfClassName, BucketTypeName, OwnershipDeclaration, OwnershipParameterName, MoveArrayProcedureName, ConstKeyword, ParameterName, TypeName, DefaultValue)
constructor SelfClassName.Create(ACapacity: IntegerOwnershipDeclaration);
var
  I: Integer;
begin
  inherited Create(*$IFDEF OWNABLE*)(OwnershipParameterName)(*$ENDIF*);
  if ACapacity < 1 then
    ACapacity := 1;
  SetLength(FBuckets, ACapacity);
  for I := 0 to ACapacity - 1 do
    FBuckets[I] := BucketTypeName.Create;
  FSize := 0;
end;

destructor SelfClassName.Destroy;
var
  I: Integer;
begin
  for I := 0 to High(FBuckets) do
    FBuckets[I].Free;
  inherited Destroy;
end;

function SelfClassName.BucketOf(ConstKeyword ParameterName: TypeName): BucketTypeName;
var
  Hash: Integer;
begin
  Hash := 0;
  if FHashConverter <> nil then
    Hash := FHashConverter.Hash(ParameterName) and MaxInt;
  Result := FBuckets[Hash mod Length(FBuckets)];
end;

function SelfClassName.Add(ConstKeyword ParameterName: TypeName): Boolean;
var
  Bucket: BucketTypeName;
begin
  Result := not Contains(ParameterName);
  if Result then
  begin
    Bucket := BucketOf(ParameterName);
    if Bucket.Count = Length(Bucket.Entries) then
      SetLength(Bucket.Entries, Bucket.Count + 4);
    Bucket.Entries[Bucket.Count] := ParameterName;
    Inc(Bucket.Count);
    Inc(FSize);
  end;
end;

function SelfClassName.IndexInBucket(Bucket: BucketTypeName; ConstKeyword ParameterName: TypeName): Integer;
begin
  for Result := 0 to Bucket.Count - 1 do
    if Bucket.Entries[Result] = ParameterName then
      Exit;
  Result := -1;
end;

function SelfClassName.Contains(ConstKeyword ParameterName: TypeName): Boolean;
begin
  Result := IndexInBucket(BucketOf(ParameterName), ParameterName) >= 0;
end;

function SelfClassName.Remove(ConstKeyword ParameterName: TypeName): Boolean;
var
  Bucket: BucketTypeName;
  I: Integer;
begin
  Bucket := BucketOf(ParameterName);
  I := IndexInBucket(Bucket, ParameterName);
  Result := I >= 0;
  if Result then
  begin
    MoveArrayProcedureName(Bucket.Entries, I + 1, I, Bucket.Count - I - 1);
    Dec(Bucket.Count);
    Bucket.Entries[Bucket.Count] := DefaultValue;
    Dec(FSize);
  end;
end;

function SelfClassName.Size: Integer;
begin
  Result := FSize;
end;}
{$NOXDEFINEMACRO QELHASHSETITRIMP(SelfClassName, HashSetClassName, TypeName, DefaultValue)
constructor SelfClassName.Create(AOwnSet: HashSetClassName);
begin
  inherited Create;
  FOwnSet := AOwnSet;
  FBucket := 0;
  FEntry := 0;
end;

function SelfClassName.HasNext: Boolean;
begin
  while FBucket < Length(FOwnSet.FBuckets) do
  begin
    if FEntry < FOwnSet.FBuckets[FBucket].Count then
      Exit(True);
    Inc(FBucket);
    FEntry := 0;
  end;
  Result := False;
end;

function SelfClassName.Next: TypeName;
begin
  Result := DefaultValue;
  if HasNext then
  begin
    Result := FOwnSet.FBuckets[FBucket].Entries[FEntry];
    Inc(FEntry);
  end;
end;
}
{$NOXLOOP TrueTypeIndex TrueTypeCount
(*$NOXEXPANDMACRO QELHASHSETIMP(,,,,,,,,)*)
(*$NOXEXPANDMACRO QELHASHSETITRIMP(,,,)*)
}

end.
