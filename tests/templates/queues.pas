unit queues;

{ The queue classes of the container library, declared and implemented for each true element
  type over the interfaces of the container_intf template, moving items with the algorithms
  template's MoveArray, deriving from the classes of abstract_containers. }

{$DEFINE SUPPORTS_UNICODE_STRING}

interface

uses
  container_intf, algorithms, abstract_containers;

type
{ The class implements the queue and the type's container interface; the owner interface of
  TObject and the string interface come with InterfaceAdditional. }
{$NOXDEFINEMACRO QELQUEUEINT(SelfClassName, BaseContainerInterfaceName, QueueInterfaceName, AncestorClassName, DynArrayTypeName, EqualityComparerInterfaceName, InterfaceAdditional, SectionAdditional, OwnershipDeclaration, ConstKeyword, ParameterName, TypeName)
  SelfClassName = class(AncestorClassName, BaseContainerInterfaceName,InterfaceAdditional QueueInterfaceName)
  private
    FElements: DynArrayTypeName;
    FHead: Integer;
    FTail: Integer;SectionAdditional
  public
    constructor Create(ASize: IntegerOwnershipDeclaration);
    function Size: Integer;
    function Dequeue: TypeName;
    procedure Enqueue(ConstKeyword ParameterName: TypeName);
  end;
}
{$NOXLOOP TrueTypeIndex TrueTypeCount
(*$NOXEXPANDMACRO QELQUEUEINT(,,,,,,,,,,,)*)
}

implementation

{ The expansion appends the footer, the class's CreateEmptyContainer. }
{$NOXDEFINEMACRO QELQUEUEIMP(SelfClassName, OwnershipDeclaration, OwnershipParameterName, MoveArrayProcedureName, ConstKeyword, ParameterName, TypeName, DefaultValue, ReleaserFunctionName, MacroFooter)
constructor SelfClassName.Create(ASize: IntegerOwnershipDeclaration);
begin
  inherited Create(*$IFDEF OWNABLE*)(OwnershipParameterName)(*$ENDIF*);
  SetLength(FElements, ASize);
  FHead := 0;
  FTail := 0;
end;

function SelfClassName.Size: Integer;
begin
  Result := Length(FElements) - 1;
end;

function SelfClassName.Dequeue: TypeName;
begin
  Result := DefaultValue;
  if FTail <> FHead then
  begin
    Result := FElements[FHead];
    FElements[FHead] := DefaultValue;
    FHead := (FHead + 1) mod Length(FElements);
  end;
end;

procedure SelfClassName.Enqueue(ConstKeyword ParameterName: TypeName);
begin
  if (FTail + 1) mod Length(FElements) = FHead then
    MoveArrayProcedureName(FElements, 0, 0, 0);
  FElements[FTail] := ParameterName;
  FTail := (FTail + 1) mod Length(FElements);
end;}
{$NOXLOOP TrueTypeIndex TrueTypeCount
(*$NOXEXPANDMACRO QELQUEUEIMP(,,,,,,,,,)*)
}

end.
