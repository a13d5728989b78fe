unit DemoButton;

{ A button that counts its clicks and shows the count on its caption. }

interface

uses
  SysUtils, Classes, Controls, StdCtrls;

type
  TDemoButton = class(TButton)
  private
    FClickCount: Integer;
    procedure SetClickCount(Value: Integer);
  protected
    procedure Click; override;
  public
    constructor Create(AOwner: TComponent); override;
  published
    property ClickCount: Integer read FClickCount write SetClickCount default 0;
  end;

implementation

constructor TDemoButton.Create(AOwner: TComponent);
begin
  inherited Create(AOwner);
  Caption := 'Demo';
end;

procedure TDemoButton.SetClickCount(Value: Integer);
begin
  if Value < 0 then
    Value := 0;
  FClickCount := Value;
  Caption := Format('Clicked %d', [FClickCount]);
end;

procedure TDemoButton.Click;
begin
  SetClickCount(FClickCount + 1);
  inherited Click;
end;

end.
