unit algorithms;

{ The generic algorithms of the container library, declared and implemented for each true
  element type over the interfaces of the container_intf template. The routines without an
  implementation macro (the simple comparisons, the hash conversion and Sort) get their
  bodies from a second definition of their declaration macro; those bodies are stand-ins. }

{$DEFINE SUPPORTS_UNICODE_STRING}

interface

uses
  container_intf;

{ The comparer types come after TypeName among the parameters, and a parameter's name is
  replaced in the body wherever it appears, so those bodies name them by position. }

{$NOXDEFINEMACRO MOVEARRAYINT(Overload, MoveArrayProcedureName, DynArrayTypeName)
procedure MoveArrayProcedureName(var List: DynArrayTypeName; FromIndex, ToIndex, Count: Integer);Overload}
{$NOXDEFINEMACRO ITERATEINT(Overload, IterateProcedureName, ItrInterfaceName, IterateProcedureTypeName)
procedure IterateProcedureName(const First: ItrInterfaceName; Count: Integer; F: IterateProcedureTypeName);Overload}
{$NOXDEFINEMACRO APPLYINT(Overload, ApplyProcedureName, ItrInterfaceName, ApplyFunctionTypeName)
procedure ApplyProcedureName(const First: ItrInterfaceName; Count: Integer; F: ApplyFunctionTypeName);Overload}
{$NOXDEFINEMACRO SIMPLECOMPAREINT(SimpleCompareFunctionName, ConstKeyword, TypeName)
function SimpleCompareFunctionName(ConstKeyword Obj1, Obj2: TypeName): Integer;}
{$NOXDEFINEMACRO SIMPLEEQUALITYCOMPAREINT(SimpleEqualityCompareFunctionName, ConstKeyword, TypeName)
function SimpleEqualityCompareFunctionName(ConstKeyword Obj1, Obj2: TypeName): Boolean;}
{$NOXDEFINEMACRO SIMPLEHASHCONVERTINT(SimpleHashConvertFunctionName, ConstKeyword, ParameterName, TypeName)
function SimpleHashConvertFunctionName(ConstKeyword ParameterName: TypeName): Integer;}
{$NOXDEFINEMACRO FINDINT(FindFunctionName, ItrInterfaceName, ConstKeyword, ParameterName, TypeName, CompareFunctionTypeName)
function FindFunctionName(const First: ItrInterfaceName; Count: Integer; ConstKeyword ParameterName: TypeName;
  AComparator: %5:s): ItrInterfaceName; overload;}
{$NOXDEFINEMACRO FINDEQINT(FindFunctionName, ItrInterfaceName, ConstKeyword, ParameterName, TypeName, EqualityCompareFunctionTypeName)
function FindFunctionName(const First: ItrInterfaceName; Count: Integer; ConstKeyword ParameterName: TypeName;
  AEqualityComparator: %5:s): ItrInterfaceName; overload;}
{$NOXDEFINEMACRO COUNTOBJECTINT(CountObjectFunctionName, ItrInterfaceName, ConstKeyword, ParameterName, TypeName, CompareFunctionTypeName)
function CountObjectFunctionName(const First: ItrInterfaceName; Count: Integer; ConstKeyword ParameterName: TypeName;
  AComparator: %5:s): Integer; overload;}
{$NOXDEFINEMACRO COUNTOBJECTEQINT(CountObjectFunctionName, ItrInterfaceName, ConstKeyword, ParameterName, TypeName, EqualityCompareFunctionTypeName)
function CountObjectFunctionName(const First: ItrInterfaceName; Count: Integer; ConstKeyword ParameterName: TypeName;
  AEqualityComparator: %5:s): Integer; overload;}
{$NOXDEFINEMACRO COPYINT(CopyProcedureName, ItrInterfaceName)
procedure CopyProcedureName(const First: ItrInterfaceName; Count: Integer; const Output: ItrInterfaceName); overload;}
{$NOXDEFINEMACRO GENERATEINT(GenerateProcedureName, ListInterfaceName, ConstKeyword, ParameterName, TypeName)
procedure GenerateProcedureName(const List: ListInterfaceName; Count: Integer; ConstKeyword ParameterName: TypeName); overload;}
{$NOXDEFINEMACRO FILLINT(FillProcedureName, ItrInterfaceName, ConstKeyword, ParameterName, TypeName)
procedure FillProcedureName(const First: ItrInterfaceName; Count: Integer; ConstKeyword ParameterName: TypeName); overload;}
{$NOXDEFINEMACRO REVERSEINT(ReverseProcedureName, ItrInterfaceName)
procedure ReverseProcedureName(const First, Last: ItrInterfaceName); overload;}
{$NOXDEFINEMACRO SORTINT(SortProcedureName, ListInterfaceName, Left, Right, CompareFunctionTypeName)
procedure SortProcedureName(const AList: ListInterfaceName; Left, Right: Integer; AComparator: CompareFunctionTypeName); overload;}
{$NOXDEFINEMACRO QUICKSORTINT(QuickSortProcedureName, ListInterfaceName, Left, Right, CompareFunctionTypeName)
procedure QuickSortProcedureName(const AList: ListInterfaceName; Left, Right: Integer; AComparator: CompareFunctionTypeName); overload;}
{$NOXLOOP TrueTypeIndex TrueTypeCount
(*$NOXEXPANDMACRO MOVEARRAYINT( overload;,,)*)
(*$NOXEXPANDMACRO ITERATEINT( overload;,,,)*)
(*$NOXEXPANDMACRO APPLYINT( overload;,,,)*)
(*$NOXEXPANDMACRO SIMPLECOMPAREINT(,,)*)
(*$NOXEXPANDMACRO SIMPLEEQUALITYCOMPAREINT(,,)*)
(*$NOXEXPANDMACRO SIMPLEHASHCONVERTINT(,,,)*)
(*$NOXEXPANDMACRO FINDINT(,,,,,)*)
(*$NOXEXPANDMACRO FINDEQINT(,,,,,)*)
(*$NOXEXPANDMACRO COUNTOBJECTINT(,,,,,)*)
(*$NOXEXPANDMACRO COUNTOBJECTEQINT(,,,,,)*)
(*$NOXEXPANDMACRO COPYINT(,)*)
(*$NOXEXPANDMACRO GENERATEINT(,,,,)*)
(*$NOXEXPANDMACRO FILLINT(,,,,)*)
(*$NOXEXPANDMACRO REVERSEINT(,)*)
(*$NOXEXPANDMACRO SORTINT(,,,,)*)
(*$NOXEXPANDMACRO QUICKSORTINT(,,,,)*)
}

implementation

{$NOXUNDEFMACRO SIMPLECOMPAREINT(SimpleCompareFunctionName, ConstKeyword, TypeName)}
{$NOXUNDEFMACRO SIMPLEEQUALITYCOMPAREINT(SimpleEqualityCompareFunctionName, ConstKeyword, TypeName)}
{$NOXUNDEFMACRO SIMPLEHASHCONVERTINT(SimpleHashConvertFunctionName, ConstKeyword, ParameterName, TypeName)}
{$NOXUNDEFMACRO SORTINT(SortProcedureName, ListInterfaceName, Left, Right, CompareFunctionTypeName)}
{$NOXDEFINEMACRO SIMPLECOMPAREINT(SimpleCompareFunctionName, ConstKeyword, TypeName)
function SimpleCompareFunctionName(ConstKeyword Obj1, Obj2: TypeName): Integer;
begin
  if Obj1 = Obj2 then
    Result := 0
  else
    Result := 1;
end;
}
{$NOXDEFINEMACRO SIMPLEEQUALITYCOMPAREINT(SimpleEqualityCompareFunctionName, ConstKeyword, TypeName)
function SimpleEqualityCompareFunctionName(ConstKeyword Obj1, Obj2: TypeName): Boolean;
begin
  Result := Obj1 = Obj2;
end;
}
{$NOXDEFINEMACRO SIMPLEHASHCONVERTINT(SimpleHashConvertFunctionName, ConstKeyword, ParameterName, TypeName)
function SimpleHashConvertFunctionName(ConstKeyword ParameterName: TypeName): Integer;
begin
  Result := SizeOf(ParameterName);
end;
}
{$NOXDEFINEMACRO SORTINT(SortProcedureName, ListInterfaceName, Left, Right, CompareFunctionTypeName)
procedure SortProcedureName(const AList: ListInterfaceName; Left, Right: Integer; AComparator: CompareFunctionTypeName);
begin
  QuickSort(AList, Left, Right, AComparator);
end;
}
{$NOXDEFINEMACRO MOVEARRAYIMP(MoveArrayProcedureName, DynArrayTypeName, DefaultValue)
procedure MoveArrayProcedureName(var List: DynArrayTypeName; FromIndex, ToIndex, Count: Integer);
var
  I: Integer;
begin
  if FromIndex < ToIndex then
    for I := Count - 1 downto 0 do
      List[ToIndex + I] := List[FromIndex + I]
  else
    for I := 0 to Count - 1 do
      List[ToIndex + I] := List[FromIndex + I];
  if (Count > 0) and (FromIndex <> ToIndex) then
    List[FromIndex] := DefaultValue;
end;
}
{$NOXDEFINEMACRO ITERATEIMP(IterateProcedureName, ItrInterfaceName, IterateProcedureTypeName)
procedure IterateProcedureName(const First: ItrInterfaceName; Count: Integer; F: IterateProcedureTypeName);
var
  I: Integer;
begin
  for I := Count - 1 downto 0 do
    if First.HasNext then
      F(First.Next)
    else
      Exit;
end;
}
{$NOXDEFINEMACRO APPLYIMP(ApplyProcedureName, ItrInterfaceName, ApplyFunctionTypeName, SetterProcedureName)
procedure ApplyProcedureName(const First: ItrInterfaceName; Count: Integer; F: ApplyFunctionTypeName);
var
  I: Integer;
begin
  for I := Count - 1 downto 0 do
    if First.HasNext then
      First.SetterProcedureName(F(First.Next))
    else
      Exit;
end;
}
{$NOXDEFINEMACRO FINDIMP(FindFunctionName, ItrInterfaceName, ConstKeyword, ParameterName, TypeName, CompareFunctionTypeName)
function FindFunctionName(const First: ItrInterfaceName; Count: Integer; ConstKeyword ParameterName: TypeName;
  AComparator: %5:s): ItrInterfaceName;
var
  I: Integer;
begin
  Result := nil;
  for I := Count - 1 downto 0 do
    if not First.HasNext then
      Exit
    else
    if AComparator(First.Next, ParameterName) = 0 then
    begin
      Result := First;
      Exit;
    end;
end;
}
{$NOXDEFINEMACRO FINDEQIMP(FindFunctionName, ItrInterfaceName, ConstKeyword, ParameterName, TypeName, EqualityCompareFunctionTypeName)
function FindFunctionName(const First: ItrInterfaceName; Count: Integer; ConstKeyword ParameterName: TypeName;
  AEqualityComparator: %5:s): ItrInterfaceName;
var
  I: Integer;
begin
  Result := nil;
  for I := Count - 1 downto 0 do
    if not First.HasNext then
      Exit
    else
    if AEqualityComparator(First.Next, ParameterName) then
    begin
      Result := First;
      Exit;
    end;
end;
}
{$NOXDEFINEMACRO COUNTOBJECTIMP(CountObjectFunctionName, ItrInterfaceName, ConstKeyword, ParameterName, TypeName, CompareFunctionTypeName)
function CountObjectFunctionName(const First: ItrInterfaceName; Count: Integer; ConstKeyword ParameterName: TypeName;
  AComparator: %5:s): Integer;
var
  I: Integer;
begin
  Result := 0;
  for I := Count - 1 downto 0 do
    if not First.HasNext then
      Exit
    else
    if AComparator(First.Next, ParameterName) = 0 then
      Inc(Result);
end;
}
{$NOXDEFINEMACRO COUNTOBJECTEQIMP(CountObjectFunctionName, ItrInterfaceName, ConstKeyword, ParameterName, TypeName, EqualityCompareFunctionTypeName)
function CountObjectFunctionName(const First: ItrInterfaceName; Count: Integer; ConstKeyword ParameterName: TypeName;
  AEqualityComparator: %5:s): Integer;
var
  I: Integer;
begin
  Result := 0;
  for I := Count - 1 downto 0 do
    if not First.HasNext then
      Exit
    else
    if AEqualityComparator(First.Next, ParameterName) then
      Inc(Result);
end;
}
{$NOXDEFINEMACRO COPYIMP(CopyProcedureName, ItrInterfaceName, SetterProcedureName)
procedure CopyProcedureName(const First: ItrInterfaceName; Count: Integer; const Output: ItrInterfaceName);
var
  I: Integer;
begin
  for I := Count - 1 downto 0 do
    if Output.HasNext and First.HasNext then
    begin
      Output.Next;
      Output.SetterProcedureName(First.Next);
    end
    else
      Exit;
end;
}
{$NOXDEFINEMACRO GENERATEIMP(GenerateProcedureName, ListInterfaceName, ConstKeyword, ParameterName, TypeName)
procedure GenerateProcedureName(const List: ListInterfaceName; Count: Integer; ConstKeyword ParameterName: TypeName);
var
  I: Integer;
begin
  for I := 0 to Count - 1 do
    List.Add(ParameterName);
end;
}
{$NOXDEFINEMACRO FILLIMP(FillProcedureName, ItrInterfaceName, ConstKeyword, ParameterName, TypeName, SetterProcedureName)
procedure FillProcedureName(const First: ItrInterfaceName; Count: Integer; ConstKeyword ParameterName: TypeName);
var
  I: Integer;
begin
  for I := Count - 1 downto 0 do
    if First.HasNext then
    begin
      First.Next;
      First.SetterProcedureName(ParameterName);
    end
    else
      Exit;
end;
}
{$NOXDEFINEMACRO REVERSEIMP(ReverseProcedureName, ItrInterfaceName, TypeName, GetterFunctionName, SetterProcedureName)
procedure ReverseProcedureName(const First, Last: ItrInterfaceName);
var
  Obj: TypeName;
begin
  Obj := First.GetterFunctionName;
  First.SetterProcedureName(Last.GetterFunctionName);
  Last.SetterProcedureName(Obj);
end;
}
{$NOXDEFINEMACRO QUICKSORTIMP(QuickSortProcedureName, ListInterfaceName, Left, Right, CompareFunctionTypeName, TypeName, GetterFunctionName, SetterProcedureName)
procedure QuickSortProcedureName(const AList: ListInterfaceName; Left, Right: Integer; AComparator: CompareFunctionTypeName);
var
  I, J: Integer;
  P, T: TypeName;
begin
  repeat
    I := Left;
    J := Right;
    P := AList.GetterFunctionName((Left + Right) shr 1);
    repeat
      while AComparator(AList.GetterFunctionName(I), P) < 0 do
        Inc(I);
      while AComparator(AList.GetterFunctionName(J), P) > 0 do
        Dec(J);
      if I <= J then
      begin
        T := AList.GetterFunctionName(I);
        AList.SetterProcedureName(I, AList.GetterFunctionName(J));
        AList.SetterProcedureName(J, T);
        Inc(I);
        Dec(J);
      end;
    until I > J;
    if Left < J then
      QuickSortProcedureName(AList, Left, J, AComparator);
    Left := I;
  until I >= Right;
end;
}
{$NOXLOOP TrueTypeIndex TrueTypeCount
(*$NOXEXPANDMACRO MOVEARRAYIMP(,,)*)
(*$NOXEXPANDMACRO ITERATEIMP(,,)*)
(*$NOXEXPANDMACRO APPLYIMP(,,,)*)
(*$NOXEXPANDMACRO SIMPLECOMPAREINT(,,)*)
(*$NOXEXPANDMACRO SIMPLEEQUALITYCOMPAREINT(,,)*)
(*$NOXEXPANDMACRO SIMPLEHASHCONVERTINT(,,,)*)
(*$NOXEXPANDMACRO FINDIMP(,,,,,)*)
(*$NOXEXPANDMACRO FINDEQIMP(,,,,,)*)
(*$NOXEXPANDMACRO COUNTOBJECTIMP(,,,,,)*)
(*$NOXEXPANDMACRO COUNTOBJECTEQIMP(,,,,,)*)
(*$NOXEXPANDMACRO COPYIMP(,,)*)
(*$NOXEXPANDMACRO GENERATEIMP(,,,,)*)
(*$NOXEXPANDMACRO FILLIMP(,,,,,)*)
(*$NOXEXPANDMACRO REVERSEIMP(,,,,)*)
(*$NOXEXPANDMACRO QUICKSORTIMP(,,,,,,,)*)
(*$NOXEXPANDMACRO SORTINT(,,,,)*)
}

end.
