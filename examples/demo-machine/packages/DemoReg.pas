unit DemoReg;

{ Puts the demo components on the IDE's component palette. }

interface

procedure Register;

implementation

uses
  Classes, DemoButton;

procedure Register;
begin
  RegisterComponents('QelDevTools', [TDemoButton]);
end;

end.
