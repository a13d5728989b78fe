library L;
uses A,