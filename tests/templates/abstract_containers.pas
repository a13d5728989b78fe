unit abstract_containers;

{ The abstract container and collection classes that the container library keeps in a unit
  of its own, as far as the class templates need them: the base of every container with its
  CreateEmptyContainer, the container class of each true element type (TObject's owns its
  objects) and the collection classes of the string types, whose Add and Contains the
  collection classes override. }

interface

uses
  container_intf;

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

  TQelAnsiStrAbstractCollection = class(TQelAnsiStrAbstractContainer)
  public
    function Add(const AString: AnsiString): Boolean; virtual; abstract;
    function Contains(const AString: AnsiString): Boolean; virtual; abstract;
  end;

  TQelWideStrAbstractCollection = class(TQelWideStrAbstractContainer)
  public
    function Add(const AString: WideString): Boolean; virtual; abstract;
    function Contains(const AString: WideString): Boolean; virtual; abstract;
  end;

  TQelUnicodeStrAbstractCollection = class(TQelUnicodeStrAbstractContainer)
  public
    function Add(const AString: UnicodeString): Boolean; virtual; abstract;
    function Contains(const AString: UnicodeString): Boolean; virtual; abstract;
  end;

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

end.
