unit QelSuiteLabel;

{ A label that shows the time it was last refreshed. }

interface

uses
  SysUtils, Classes;

type
  TQelSuiteLabel = class(TComponent)
  private
    FCaption: string;
  public
    procedure Refresh;
  published
    property Caption: string read FCaption write FCaption;
  end;

implementation

procedure TQelSuiteLabel.Refresh;
begin
  FCaption := TimeToStr(Now);
end;

end.
