unit array_sets;

{ The array set classes of the container library, declared and implemented for each true
  element type over the array lists of the array_lists template: an item is added only when
  the set does not hold it yet. }

{$DEFINE SUPPORTS_UNICODE_STRING}

interface

uses
  container_intf, abstract_containers, array_lists;

type
{$NOXDEFINEMACRO QELARRAYSETINT(SelfClassName, AncestorClassName, BaseContainerInterfaceName, InterfaceAdditional, SectionAdditional, CollectionFlags, ConstKeyword, ParameterName, TypeName)
  SelfClassName = class(AncestorClassName,InterfaceAdditional BaseContainerInterfaceName)SectionAdditional
  public
    function Add(ConstKeyword ParameterName: TypeName): Boolean;CollectionFlags
    function IndexOf(ConstKeyword ParameterName: TypeName): Integer;
    function Last: TypeName;
  end;
}
{$NOXLOOP TrueTypeIndex TrueTypeCount
(*$NOXEXPANDMACRO QELARRAYSETINT(,,,,,,,,)*)
}

implementation

{ The expansion appends the footer, the class's CreateEmptyContainer. }
{$NOXDEFINEMACRO QELARRAYSETIMP(SelfClassName, ConstKeyword, ParameterName, TypeName, DefaultValue, GetterFunctionName)
function SelfClassName.Add(ConstKeyword ParameterName: TypeName): Boolean;
begin
  Result := IndexOf(ParameterName) < 0;
  if Result then
    inherited Add(ParameterName);
end;

function SelfClassName.IndexOf(ConstKeyword ParameterName: TypeName): Integer;
begin
  for Result := 0 to Size - 1 do
    if GetterFunctionName(Result) = ParameterName then
      Exit;
  Result := -1;
end;

function SelfClassName.Last: TypeName;
begin
  if Size = 0 then
    Result := DefaultValue
  else
    Result := GetterFunctionName(Size - 1);
end;}
{$NOXLOOP TrueTypeIndex TrueTypeCount
(*$NOXEXPANDMACRO QELARRAYSETIMP(,,,,,)*)
}

end.
