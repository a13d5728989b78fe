{ A container template: the stack class of each element type. The macros are defined
  first; the loops below expand them for each known type (AllTypeIndex: the alias types
  "string" and "Float" declare their classes as aliases of the real ones) and for each real
  type (TrueTypeIndex), and every empty argument takes the stack family's parameter of the
  current type. }
{$NOXDEFINEMACRO QELSTACKINT(SelfClassName, BaseContainerInterfaceName, StackInterfaceName,
  EqualityComparerInterfaceName, AncestorClassName, DynArrayTypeName, InterfaceAdditional,
  SectionAdditional, OwnershipDeclaration, ConstKeyword, ParameterName, TypeName)SelfClassName = class(AncestorClassName, IQelIntfCloneable, IQelCloneable,InterfaceAdditional
    BaseContainerInterfaceName, StackInterfaceName, EqualityComparerInterfaceName)
  private
    FElements: DynArrayTypeName;
    FCount: Integer;
    FSize: Integer;SectionAdditional
  public
    constructor Create(ASize: IntegerOwnershipDeclaration);
    function Contains(ConstKeywordParameterName: TypeName): Boolean;
    function Pop: TypeName;
    function Push(ConstKeywordParameterName: TypeName): Boolean;
  end;
}
{$NOXDEFINEMACRO QELSTACKIMP(SelfClassName, OwnershipDeclaration, OwnershipParameterName,
  ConstKeyword, ParameterName, TypeName, DefaultValue, ReleaserFunctionName, MacroFooter)constructor SelfClassName.Create(ASize: IntegerOwnershipDeclaration);
begin
  inherited Create;
  FSize := ASize;
end;

function SelfClassName.Pop: TypeName;
begin
  Dec(FCount);
  Result := FElements[FCount];(*$IFDEF REFCOUNTED*)
  FElements[FCount] := DefaultValue;(*$ENDIF*)
end;

function SelfClassName.Push(ConstKeywordParameterName: TypeName): Boolean;
begin
  Result := FCount < FSize;
  if Result then
  begin
    if FCount = Length(FElements) then
      SetLength(FElements, FSize);
    FElements[FCount] := ParameterName;
    Inc(FCount);
  end;
end;

function SelfClassName.Contains(ConstKeywordParameterName: TypeName): Boolean;
var
  I: Integer;
begin
  Result := False;
  for I := 0 to FCount - 1 do
    if FElements[I] = ParameterName then
      Exit(True);
end;}

type
{$NOXLOOP AllTypeIndex AllTypeCount
  (*$NOXEXPANDMACRO QELSTACKINT(,,,,,,,,,,,)*)
}
implementation
{$NOXLOOP TrueTypeIndex TrueTypeCount
(*$NOXEXPANDMACRO QELSTACKIMP(,,,,,,,,)*)

}
