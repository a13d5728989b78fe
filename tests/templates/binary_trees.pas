unit binary_trees;

{ The binary search tree classes of the container library with their nodes and iterators,
  declared and implemented for each true element type. A tree orders its items with its
  compare function (the comparer interface); the iterators walk it in pre-order and in
  order. }

{$DEFINE SUPPORTS_UNICODE_STRING}

interface

uses
  container_intf, abstract_containers;

type
{$NOXDEFINEMACRO QELBINARYTREETYPESINT(NodeTypeName, TypeName)
  NodeTypeName = class
  public
    Value: TypeName;
    Left: NodeTypeName;
    Right: NodeTypeName;
    Parent: NodeTypeName;
  end;
}
{$NOXDEFINEMACRO QELBINARYTREEITRINT(BaseItrClassName, PreOrderItrClassName, InOrderItrClassName, NodeTypeName, TypeName)
  BaseItrClassName = class(TInterfacedObject)
  protected
    FCursor: NodeTypeName;
    function NextNode: NodeTypeName; virtual; abstract;
  public
    constructor Create(ARoot: NodeTypeName);
    function HasNext: Boolean;
    function Next: TypeName;
  end;
  PreOrderItrClassName = class(BaseItrClassName)
  protected
    function NextNode: NodeTypeName; override;
  end;
  InOrderItrClassName = class(BaseItrClassName)
  protected
    function NextNode: NodeTypeName; override;
  public
    constructor Create(ARoot: NodeTypeName);
  end;
}
{$NOXDEFINEMACRO QELBINARYTREEINT(NodeTypeName, SelfClassName, AncestorClassName, BaseContainerInterfaceName, CompareFunctionTypeName, ComparerInterfaceName, InterfaceAdditional, SectionAdditional, ConstructorDeclarations, OwnershipDeclaration, CollectionFlags, ConstKeyword, ParameterName, TypeName)
  SelfClassName = class(AncestorClassName, BaseContainerInterfaceName,InterfaceAdditional ComparerInterfaceName)
  private
    FRoot: NodeTypeName;
    FSize: Integer;
    FCompare: CompareFunctionTypeName;
    procedure FreeNode(Node: NodeTypeName);SectionAdditional
  public
    constructor Create(ConstructorDeclarationsOwnershipDeclaration);
    destructor Destroy; override;
    function GetCompare: CompareFunctionTypeName;
    procedure SetCompare(Value: CompareFunctionTypeName);
    function ItemsCompare(ConstKeyword A, B: TypeName): Integer;
    function Add(ConstKeyword ParameterName: TypeName): Boolean;CollectionFlags
    function Contains(ConstKeyword ParameterName: TypeName): Boolean;CollectionFlags
    function Size: Integer;
    property Compare: CompareFunctionTypeName read GetCompare write SetCompare;
  end;
}
{$NOXLOOP TrueTypeIndex TrueTypeCount
(*$NOXEXPANDMACRO QELBINARYTREETYPESINT(,)*)
(*$NOXEXPANDMACRO QELBINARYTREEITRINT(,,,,)*)
(*$NOXEXPANDMACRO QELBINARYTREEINT(,,,,,,,,,,,,,)*)
}

implementation

{ The expansion appends the footer, the class's CreateEmptyContainer. }
{$NOXDEFINEMACRO QELBINARYTREEIMP(SelfClassName, NodeTypeName, ConstructorDeclarations, ConstructorAssignments, CompareFunctionTypeName, OwnershipDeclaration, OwnershipParameterName, ConstKeyword, ParameterName, ReleaserFunctionName, TypeName)
constructor SelfClassName.Create(ConstructorDeclarationsOwnershipDeclaration);
begin
  inherited Create(*$IFDEF OWNABLE*)(OwnershipParameterName)(*$ENDIF*);ConstructorAssignments
end;

destructor SelfClassName.Destroy;
begin
  FreeNode(FRoot);
  inherited Destroy;
end;

procedure SelfClassName.FreeNode(Node: NodeTypeName);
begin
  if Node <> nil then
  begin
    FreeNode(Node.Left);
    FreeNode(Node.Right);(*$IFDEF OWNABLE*)
    ReleaserFunctionName(Node.Value);(*$ENDIF*)
    Node.Free;
  end;
end;

function SelfClassName.GetCompare: CompareFunctionTypeName;
begin
  Result := FCompare;
end;

procedure SelfClassName.SetCompare(Value: CompareFunctionTypeName);
begin
  FCompare := Value;
end;

function SelfClassName.ItemsCompare(ConstKeyword A, B: TypeName): Integer;
begin
  Result := FCompare(A, B);
end;

function SelfClassName.Add(ConstKeyword ParameterName: TypeName): Boolean;
var
  Parent, Node: NodeTypeName;
  Comparison: Integer;
begin
  Parent := nil;
  Node := FRoot;
  Comparison := 0;
  while Node <> nil do
  begin
    Comparison := ItemsCompare(ParameterName, Node.Value);
    if Comparison = 0 then
      Exit(False);
    Parent := Node;
    if Comparison < 0 then
      Node := Node.Left
    else
      Node := Node.Right;
  end;
  Node := NodeTypeName.Create;
  Node.Value := ParameterName;
  Node.Parent := Parent;
  if Parent = nil then
    FRoot := Node
  else if Comparison < 0 then
    Parent.Left := Node
  else
    Parent.Right := Node;
  Inc(FSize);
  Result := True;
end;

function SelfClassName.Contains(ConstKeyword ParameterName: TypeName): Boolean;
var
  Node: NodeTypeName;
  Comparison: Integer;
begin
  Node := FRoot;
  while Node <> nil do
  begin
    Comparison := ItemsCompare(ParameterName, Node.Value);
    if Comparison = 0 then
      Exit(True);
    if Comparison < 0 then
      Node := Node.Left
    else
      Node := Node.Right;
  end;
  Result := False;
end;

function SelfClassName.Size: Integer;
begin
  Result := FSize;
end;}
{$NOXDEFINEMACRO QELBINARYTREEITRIMP(BaseItrClassName, PreOrderItrClassName, InOrderItrClassName, NodeTypeName, TypeName, DefaultValue)
constructor BaseItrClassName.Create(ARoot: NodeTypeName);
begin
  inherited Create;
  FCursor := ARoot;
end;

function BaseItrClassName.HasNext: Boolean;
begin
  Result := FCursor <> nil;
end;

function BaseItrClassName.Next: TypeName;
begin
  Result := DefaultValue;
  if FCursor <> nil then
  begin
    Result := FCursor.Value;
    FCursor := NextNode;
  end;
end;

function PreOrderItrClassName.NextNode: NodeTypeName;
begin
  if FCursor.Left <> nil then
    Exit(FCursor.Left);
  if FCursor.Right <> nil then
    Exit(FCursor.Right);
  Result := FCursor;
  while (Result.Parent <> nil) and ((Result.Parent.Right = Result) or (Result.Parent.Right = nil)) do
    Result := Result.Parent;
  if Result.Parent <> nil then
    Result := Result.Parent.Right
  else
    Result := nil;
end;

constructor InOrderItrClassName.Create(ARoot: NodeTypeName);
begin
  inherited Create(ARoot);
  while (FCursor <> nil) and (FCursor.Left <> nil) do
    FCursor := FCursor.Left;
end;

function InOrderItrClassName.NextNode: NodeTypeName;
begin
  if FCursor.Right <> nil then
  begin
    Result := FCursor.Right;
    while Result.Left <> nil do
      Result := Result.Left;
    Exit;
  end;
  Result := FCursor;
  while (Result.Parent <> nil) and (Result.Parent.Right = Result) do
    Result := Result.Parent;
  Result := Result.Parent;
end;
}
{$NOXLOOP TrueTypeIndex TrueTypeCount
(*$NOXEXPANDMACRO QELBINARYTREEIMP(,,,,,,,,,,)*)
(*$NOXEXPANDMACRO QELBINARYTREEITRIMP(,,,,,)*)
}

end.
