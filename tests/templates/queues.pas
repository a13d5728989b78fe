unit queues;

{ The queue classes of the container library, declared and implemented for each true element
  type over the interfaces of the container_intf template, moving items with the algorithms
  template's MoveArray. The prologue stands in for the abstract container classes that the
  library keeps in a unit of its own. }

{$DEFINE SUPPORTS_UNICODE_STRING}

interface

uses
  container_intf, algorithms;

type
  TQelAbstractContainerBase = class(TInterfacedObject)
  protected
    function CreateEmptyContainer: TQelAbstractContainerBase; virtual; abstract;
    procedure AssignPropertiesTo(Dest: TQelAbstractContainerBase);
  end;

  TQelIntfAbstractContainer = class(TQelAbstractContainerBase);
  TQelAnsiStrAbstractContainer = class(TQelAbstractContainerBase);
  TQelWideStrAbstractContainer = class(TQelAbstractContainerBase);
  TQelUnicodeStrAbstractContainer = class(TQelAbstractContainerBase);
  TQelSingleAbstractContainer = class(TQelAbstractContainerBase);
  TQelDoubleAbstractContainer = class(TQelAbstractContainerBase);
  TQelExtendedAbstractContainer = class(TQelAbstractContainerBase);
  TQelIntegerAbstractContainer = class(TQelAbstractContainerBase);
  TQelCardinalAbstractContainer = class(TQelAbstractContainerBase);
  TQelInt64AbstractContainer = class(TQelAbstractContainerBase);
  TQelPtrAbstractContainer = class(TQelAbstractContainerBase);

  TQelAbstractContainer = class(TQelAbstractContainerBase)
  private
    FOwnsObjects: Boolean;
    FOnFreeObject: TFreeObjectEvent;
  public
    constructor Create(AOwnsObjects: Boolean);
    { IQelObjectOwner }
    function FreeObject(var AObject: TObject): TObject;
    function GetOnFreeObject: TFreeObjectEvent;
    procedure SetOnFreeObject(Value: TFreeObjectEvent);
    function GetOwnsObjects: Boolean;
  end;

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

procedure TQelAbstractContainerBase.AssignPropertiesTo(Dest: TQelAbstractContainerBase);
begin
end;

constructor TQelAbstractContainer.Create(AOwnsObjects: Boolean);
begin
  inherited Create;
  FOwnsObjects := AOwnsObjects;
end;

function TQelAbstractContainer.FreeObject(var AObject: TObject): TObject;
begin
  Result := nil;
  if FOwnsObjects then
    AObject.Free
  else
    Result := AObject;
  AObject := nil;
end;

function TQelAbstractContainer.GetOnFreeObject: TFreeObjectEvent;
begin
  Result := FOnFreeObject;
end;

procedure TQelAbstractContainer.SetOnFreeObject(Value: TFreeObjectEvent);
begin
  FOnFreeObject := Value;
end;

function TQelAbstractContainer.GetOwnsObjects: Boolean;
begin
  Result := FOwnsObjects;
end;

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
