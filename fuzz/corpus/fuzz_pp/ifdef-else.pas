program Demo;
{$IFDEF DEBUG}
uses Debug;
{$ELSE}
uses Release;
{$ENDIF}
{$DEFINE X}{$IFNDEF X}gone{$ENDIF}
begin end.
