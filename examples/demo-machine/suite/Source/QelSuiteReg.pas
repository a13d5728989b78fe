unit QelSuiteReg;

{ Puts the suite's components on the IDE's component palette. }

interface

procedure Register;

implementation

uses
  Classes, QelSuiteLabel;

procedure Register;
begin
  RegisterComponents('Qel Suite', [TQelSuiteLabel]);
end;

end.
