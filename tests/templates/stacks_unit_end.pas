{ The end of the unit around the sample stack template: the stand-in base class's methods. }

procedure TQelAbstractContainerBase.AssignPropertiesTo(Dest: TQelAbstractContainerBase);
begin
end;

constructor TQelAbstractContainerBase.Create;
begin
  inherited Create;
end;

end.
