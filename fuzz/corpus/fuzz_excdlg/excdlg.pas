{$IFDEF SendEMail}mail{$ENDIF}{$NOXSTRVALUE FormName}
{$NOXSETSTRVALUE Languages [bpDelphi32, bpUnknown]}{$NOXSETSTRVALUE IgnoredExceptions EAbort,"a, b"}
{$NOXLOOP IgnoredExceptionsIndex IgnoredExceptionsCount(*$NOXSTRVALUE IgnoredException*);}
