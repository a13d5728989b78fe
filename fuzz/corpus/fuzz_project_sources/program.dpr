program Tool;
{$APPTYPE CONSOLE}
{$E exe}
uses
  SysUtils,
  Main in 'src\Main.pas' {Form1};
begin
end.
