unit trees;

{ The tree classes of the container library with their nodes and iterators, declared and
  implemented for each true element type. An item added to a tree becomes its root, or else
  a child of the root; the iterators walk the nodes in pre-order and post-order. }

{$DEFINE SUPPORTS_UNICODE_STRING}

interface

uses
  container_intf, abstract_containers;

type
{$NOXDEFINEMACRO QELTREETYPESINT(NodeTypeName, EqualityComparerInterfaceName, ConstKeyword, ParameterName, TypeName)
  NodeTypeName = class
  public
    Value: TypeName;
    Parent: NodeTypeName;
    Index: Integer;
    Children: array of NodeTypeName;
    destructor Destroy; override;
    function IndexOfChild(ConstKeyword ParameterName: TypeName; const AComparer: EqualityComparerInterfaceName): Integer;
  end;
}
{$NOXDEFINEMACRO QELTREEITRINT(BaseItrClassName, PreOrderItrClassName, PostOrderItrClassName, NodeTypeName, TreeClassName, TypeName)
  TreeClassName = class;
  BaseItrClassName = class(TInterfacedObject)
  protected
    FCursor: NodeTypeName;
    function NextNode: NodeTypeName; virtual; abstract;
  public
    constructor Create(AOwnTree: TreeClassName);
    function HasNext: Boolean;
    function Next: TypeName;
  end;
  PreOrderItrClassName = class(BaseItrClassName)
  protected
    function NextNode: NodeTypeName; override;
  end;
  PostOrderItrClassName = class(BaseItrClassName)
  protected
    function NextNode: NodeTypeName; override;
  public
    constructor Create(AOwnTree: TreeClassName);
  end;
}
{$NOXDEFINEMACRO QELTREEINT(NodeTypeName, SelfClassName, AncestorClassName, BaseContainerInterfaceName, FlatContainerInterfaceName, InterfaceAdditional, SectionAdditional, OwnershipDeclaration, CollectionFlags, ConstKeyword, ParameterName, TypeName)
  SelfClassName = class(AncestorClassName, BaseContainerInterfaceName,InterfaceAdditional FlatContainerInterfaceName)
  private
    FRoot: NodeTypeName;
    FSize: Integer;SectionAdditional
  public
    constructor Create(*$IFDEF OWNABLE*)(OwnershipDeclaration)(*$ENDIF*);
    destructor Destroy; override;
    function Add(ConstKeyword ParameterName: TypeName): Boolean;CollectionFlags
    function Contains(ConstKeyword ParameterName: TypeName): Boolean;CollectionFlags
    function Root: TypeName;
    function Size: Integer;
  end;
}
{$NOXLOOP TrueTypeIndex TrueTypeCount
(*$NOXEXPANDMACRO QELTREETYPESINT(,,,,)*)
(*$NOXEXPANDMACRO QELTREEITRINT(,,,,,)*)
(*$NOXEXPANDMACRO QELTREEINT(,,,,,,,,,,,)*)
}

implementation

{$NOXDEFINEMACRO QELTREETYPESIMP(NodeTypeName, EqualityComparerInterfaceName, ConstKeyword, ParameterName, TypeName)
destructor NodeTypeName.Destroy;
var
  I: Integer;
begin
  for I := 0 to High(Children) do
    Children[I].Free;
  inherited Destroy;
end;

function NodeTypeName.IndexOfChild(ConstKeyword ParameterName: TypeName; const AComparer: EqualityComparerInterfaceName): Integer;
begin
  for Result := 0 to High(Children) do
    if (AComparer = nil) and (Children[Result].Value = ParameterName) or
      (AComparer <> nil) and AComparer.ItemsEqual(Children[Result].Value, ParameterName) then
      Exit;
  Result := -1;
end;
}
{ The expansion appends the footer, the class's CreateEmptyContainer. }
{$NOXDEFINEMACRO QELTREEIMP(SelfClassName, NodeTypeName, PreOrderItrClassName, OwnershipDeclaration, OwnershipParameterName, ConstKeyword, ParameterName, TypeName, DefaultValue)
constructor SelfClassName.Create(*$IFDEF OWNABLE*)(OwnershipDeclaration)(*$ENDIF*);
begin
  inherited Create(*$IFDEF OWNABLE*)(OwnershipParameterName)(*$ENDIF*);
end;

destructor SelfClassName.Destroy;
begin
  FRoot.Free;
  inherited Destroy;
end;

function SelfClassName.Add(ConstKeyword ParameterName: TypeName): Boolean;
var
  Node: NodeTypeName;
begin
  Node := NodeTypeName.Create;
  Node.Value := ParameterName;
  if FRoot = nil then
    FRoot := Node
  else
  begin
    Node.Parent := FRoot;
    Node.Index := Length(FRoot.Children);
    SetLength(FRoot.Children, Node.Index + 1);
    FRoot.Children[Node.Index] := Node;
  end;
  Inc(FSize);
  Result := True;
end;

function SelfClassName.Contains(ConstKeyword ParameterName: TypeName): Boolean;
var
  It: PreOrderItrClassName;
begin
  It := PreOrderItrClassName.Create(Self);
  try
    Result := False;
    while not Result and It.HasNext do
      Result := It.Next = ParameterName;
  finally
    It.Free;
  end;
end;

function SelfClassName.Root: TypeName;
begin
  if FRoot = nil then
    Result := DefaultValue
  else
    Result := FRoot.Value;
end;

function SelfClassName.Size: Integer;
begin
  Result := FSize;
end;}
{$NOXDEFINEMACRO QELTREEITRIMP(BaseItrClassName, PreOrderItrClassName, PostOrderItrClassName, NodeTypeName, TreeClassName, TypeName, DefaultValue)
constructor BaseItrClassName.Create(AOwnTree: TreeClassName);
begin
  inherited Create;
  FCursor := AOwnTree.FRoot;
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
  Result := FCursor;
  if Length(Result.Children) > 0 then
    Exit(Result.Children[0]);
  while (Result.Parent <> nil) and (Result.Index = High(Result.Parent.Children)) do
    Result := Result.Parent;
  if Result.Parent = nil then
    Result := nil
  else
    Result := Result.Parent.Children[Result.Index + 1];
end;

constructor PostOrderItrClassName.Create(AOwnTree: TreeClassName);
begin
  inherited Create(AOwnTree);
  while (FCursor <> nil) and (Length(FCursor.Children) > 0) do
    FCursor := FCursor.Children[0];
end;

function PostOrderItrClassName.NextNode: NodeTypeName;
begin
  Result := FCursor.Parent;
  if (Result <> nil) and (FCursor.Index < High(Result.Children)) then
  begin
    Result := Result.Children[FCursor.Index + 1];
    while Length(Result.Children) > 0 do
      Result := Result.Children[0];
  end;
end;
}
{$NOXLOOP TrueTypeIndex TrueTypeCount
(*$NOXEXPANDMACRO QELTREETYPESIMP(,,,,)*)
(*$NOXEXPANDMACRO QELTREEIMP(,,,,,,,,)*)
(*$NOXEXPANDMACRO QELTREEITRIMP(,,,,,,)*)
}

end.
