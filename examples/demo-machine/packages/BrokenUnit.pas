unit BrokenUnit;

interface

{$MESSAGE ERROR 'This package does not compile on purpose'}

implementation

end.
