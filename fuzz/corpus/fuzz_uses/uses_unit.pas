unit Seed;

interface

uses
  System.SysUtils, // the RTL
  Classes {comment}, (* other *) Types;

implementation

uses Math, Main in 'Main.pas' {Form1};

end.
