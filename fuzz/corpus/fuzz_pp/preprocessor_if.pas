unit u;
{$IF Defined(X) and not (CompilerVersion >= 33.0)}a{$ELSEIF Declared(Y) or SizeOf(Pointer) = 8}b{$ELSE}c{$IFEND}
(*$if defined(z) xor (1 + 2 * 3 <> 7)*)d(*$endif*)
{$IFDEF X}{$IF Defined(Y)}e{$ELSE}f{$IFEND}{$ENDIF}
{$IF ((True))}{$DEFINE Q}{$ELSEIF $FF > -1}g{$IFEND}
